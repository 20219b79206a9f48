#include "gui/year/year_window.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "case/case.h"
#include "engine/engine.h"
#include "gui/charts/chart_export.h"
#include "gui/session.h"
#include "gui/year/year_picture.h"

namespace zelbar::gui::year {

namespace zy = zelbar::year;

namespace {
constexpr int kPollMs = 100;
constexpr zy::Control kControls[] = {zy::Control::None, zy::Control::Bypass, zy::Control::ReactivationTemperature,
                                     zy::Control::Speed};
const char* const kControlCaptions[] = {"None (the case every hour)", "Bypass", "Heater set point", "Rotor speed"};
}  // namespace

YearWindow::YearWindow(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), session_(session) {
  setObjectName("yearWindow");
  setWindowTitle("Year");
  resize(1180, 1080);
  weather_ = new QLineEdit;
  weather_->setObjectName("yearWeather");
  auto* browse = new QPushButton("Browse...");
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, "Weather file", weather_->text(),
                                                      "Hourly weather (*.epw *.csv *.CSV);;All files (*)");
    if (!file.isEmpty()) weather_->setText(file);
  });
  control_ = new QComboBox;
  control_->setObjectName("yearControl");
  for (const char* caption : kControlCaptions) control_->addItem(caption);
  setPoint_ = new QDoubleSpinBox;
  setPoint_->setObjectName("yearSetPoint");
  setPoint_->setRange(0, 1000);
  setPoint_->setDecimals(2);
  setPoint_->setValue(45);
  setPointUnit_ = new QLabel;
  minimum_ = new QDoubleSpinBox;
  minimum_->setObjectName("yearMinimum");
  minimum_->setRange(0, 1000);
  minimum_->setSpecialValueText("the window's lowest");
  auto* form = new QFormLayout;
  auto* weatherRow = new QHBoxLayout;
  weatherRow->addWidget(weather_);
  weatherRow->addWidget(browse);
  form->addRow("Weather file (EPW or TMY3 CSV):", weatherRow);
  form->addRow("Control:", control_);
  auto* setPointRow = new QHBoxLayout;
  setPointRow->addWidget(setPoint_);
  setPointRow->addWidget(setPointUnit_);
  form->addRow("Supply set point:", setPointRow);
  form->addRow("Heater set point or speed at least:", minimum_);
  auto updateControls = [this] {
    const zy::Control c = kControls[std::max(0, control_->currentIndex())];
    setPoint_->setEnabled(c != zy::Control::None);
    minimum_->setEnabled(c == zy::Control::ReactivationTemperature || c == zy::Control::Speed);
  };
  connect(control_, &QComboBox::currentIndexChanged, this, updateControls);
  updateControls();

  runButton_ = new QPushButton("Run");
  runButton_->setObjectName("yearRun");
  cancelButton_ = new QPushButton("Cancel");
  cancelButton_->setObjectName("yearCancel");
  csvButton_ = new QPushButton("Export CSV...");
  imageButton_ = new QPushButton("Export Image...");
  progress_ = new QProgressBar;
  progress_->setObjectName("yearProgress");
  status_ = new QLabel;
  status_->setObjectName("yearStatus");
  status_->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{runButton_, cancelButton_, progress_, csvButton_, imageButton_})
    buttons->addWidget(w);
  view_ = new QGraphicsView;
  view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  layout->addWidget(view_, 1);

  connect(runButton_, &QPushButton::clicked, this, [this] { run(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
  connect(csvButton_, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, "Export the hourly table", "year.csv", "CSV (*.csv)");
    QString error;
    if (!file.isEmpty() && !exportCsv(file, &error)) status_->setText(error);
  });
  connect(imageButton_, &QPushButton::clicked, this, [this] {
    const QString file =
        QFileDialog::getSaveFileName(this, "Export the picture", "year.png", "PNG (*.png);;SVG (*.svg)");
    QString error;
    if (!file.isEmpty() && !exportImage(file, &error)) status_->setText(error);
  });
  timer_ = new QTimer(this);
  timer_->setInterval(kPollMs);
  connect(timer_, &QTimer::timeout, this, [this] { poll(); });
  setRunning(false);
}

YearWindow::~YearWindow() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void YearWindow::addTo(QMenu& view) {
  QAction* action = view.addAction("&Year...");
  action->setObjectName("viewYear");
  connect(action, &QAction::triggered, this, [this] {
    const bool si = session_.engine().frmMain.chkSI->value() != 0;
    setPointUnit_->setText(si ? "g/kg" : "gr/lb");
    show();
    raise();
    activateWindow();
  });
}

void YearWindow::setRunning(bool on) {
  runButton_->setEnabled(!on);
  cancelButton_->setEnabled(on);
  csvButton_->setEnabled(!on && result_.has_value());
  imageButton_->setEnabled(!on && result_.has_value());
}

bool YearWindow::run() {
  if (running()) return false;
  zy::YearCase y;
  weather::Weather w;
  try {
    y.base = cases::readCase(session_.engine());
    y.year.control = kControls[std::max(0, control_->currentIndex())];
    if (y.year.control != zy::Control::None) y.year.setPoint = setPoint_->value();
    if (minimum_->isEnabled() && minimum_->value() > minimum_->minimum()) y.year.minimum = minimum_->value();
    zy::checkYearCase(y);
    w = weather::readWeatherFile(weather_->text().toStdString());
  } catch (const std::exception& e) {
    status_->setText(QString::fromStdString(e.what()));
    return false;
  }
  ranControl_ = y.year.control;
  title_ = QString("%1, control %2").arg(QFileInfo(weather_->text()).fileName(),
                                         QString::fromStdString(std::string(zy::controlName(y.year.control))));
  cancel_ = false;
  finished_ = false;
  done_ = 0;
  total_ = w.hours.size();
  failure_.clear();
  pending_.reset();
  progress_->setRange(0, static_cast<int>(w.hours.size()));
  progress_->setValue(0);
  status_->setText("Running the year...");
  setRunning(true);
  worker_ = std::thread([this, y = std::move(y), w = std::move(w)] {
    zy::YearOptions o;
    o.jobs = std::max(1u, std::thread::hardware_concurrency());
    o.cancel = &cancel_;
    o.progress = [this](size_t done, size_t) { done_ = done; };
    try {
      pending_ = zy::runYear(y, w, o);
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
    finished_ = true;
  });
  timer_->start();
  return true;
}

void YearWindow::cancel() { cancel_ = true; }

void YearWindow::poll() {
  progress_->setValue(static_cast<int>(done_.load()));
  if (!finished_) return;
  timer_->stop();
  worker_.join();
  if (!failure_.empty()) {
    status_->setText(QString::fromStdString(failure_));
  } else if (pending_ && !pending_->complete) {
    status_->setText(QString("Cancelled after %1 of %2 hours.").arg(pending_->hours.size()).arg(total_.load()));
  } else if (pending_) {
    result_ = std::move(pending_);
    showResult();
  }
  pending_.reset();
  setRunning(false);
}

void YearWindow::showResult() {
  const zy::YearSummary& s = result_->summary;
  QString text = QString("%1 hours on, %2 off, %3 unmet, %4 failed, %5 left out.")
                     .arg(s.year.on)
                     .arg(s.year.off)
                     .arg(s.year.unmet)
                     .arg(s.year.failed)
                     .arg(s.year.leftOut);
  for (const std::string& w : s.warnings) text += " Warning: " + QString::fromStdString(w) + ".";
  status_->setText(text);
  scene_ = yearScene(*result_, title_);
  view_->setScene(scene_.get());
}

bool YearWindow::exportCsv(const QString& file, QString* error) const {
  if (!result_) return false;
  return charts::saveText(QString::fromStdString(zy::hourlyCsv(*result_, ranControl_)), file, error);
}

bool YearWindow::exportImage(const QString& file, QString* error) const {
  if (!result_) return false;
  return saveYearPicture(*result_, title_, file, error);
}

}  // namespace zelbar::gui::year
