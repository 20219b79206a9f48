#include "gui/charts/charts_window.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QXYSeries>
#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "gui/charts/chart_builders.h"
#include "gui/charts/chart_export.h"
#include "gui/screen_fit.h"
#include "gui/session.h"

namespace zelbar::gui::charts {

namespace {

// The engine window uses Ctrl+I, Ctrl+S, Ctrl+O and Ctrl+P, the File menu
// Ctrl+N, Ctrl+Shift+S and Ctrl+Q.
constexpr const char* kChartsShortcut = "Ctrl+Shift+C";

int indexOf(ChartKind kind) { return static_cast<int>(kind); }

constexpr int kTooltipReachPx = 10;   // the pointer may move this far from where the tip opened
constexpr int kTooltipMs = 60 * 1000;  // and the tip stays up to a minute

QString pointText(QXYSeries& series, const QPointF& p) {
  QString xTitle, yTitle;
  for (const QAbstractAxis* a : series.attachedAxes())
    (a->orientation() == Qt::Horizontal ? xTitle : yTitle) = a->titleText();
  return QString("%1\n%2: %3\n%4: %5")
      .arg(series.name(), xTitle, QString::number(p.x(), 'g', 6), yTitle, QString::number(p.y(), 'g', 6));
}

}  // namespace

ChartsWindow::ChartsWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      tabs_(new QTabWidget(this)),
      curveButton_(new QPushButton("Full Speed &Curve", this)),
      status_(new QLabel(this)) {
  setObjectName("chartsWindow");
  setWindowTitle("Charts");
  tabs_->setObjectName("chartTabs");
  for (ChartKind kind : kChartKinds) {
    auto* view = new QChartView(new QChart, tabs_);
    view->setObjectName(QString("chart_") + chartKindName(kind));
    view->setRenderHint(QPainter::Antialiasing);
    views_[indexOf(kind)] = view;
    tabs_->addTab(view, chartKindTitle(kind));
  }
  auto* image = new QPushButton("Export &Image...", this);
  image->setObjectName("chartExportImage");
  auto* csv = new QPushButton("Export C&SV...", this);
  csv->setObjectName("chartExportCsv");
  curveButton_->setObjectName("chartSpeedCurve");
  curveButton_->setToolTip(QString("Run the case at every speed from %1 to %2 rev/h by %3, side by side")
                               .arg(cases::kSpeedCurveFromRph)
                               .arg(cases::kSpeedCurveToRph)
                               .arg(cases::kSpeedCurveStepRph));
  status_->setObjectName("chartStatus");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(curveButton_);
  buttons->addWidget(status_, 1);
  buttons->addWidget(image);
  buttons->addWidget(csv);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  fitIntoScreen(*this, kExportSize + QSize(40, 90));

  connect(image, &QPushButton::clicked, this, [this] { askImageFile(); });
  connect(csv, &QPushButton::clicked, this, [this] { askCsvFile(); });
  connect(curveButton_, &QPushButton::clicked, this, [this] { requestSpeedCurve(); });
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this] { curveButton_->setVisible(currentKind() == ChartKind::Speed); });
  redraw();  // empty until the first calculation
}

ChartsWindow::~ChartsWindow() {
  if (curveWorker_.joinable()) curveWorker_.join();
}

void ChartsWindow::addViewMenu(QMenuBar& bar) {
  QMenu* view = bar.addMenu("&View");
  view->setObjectName("viewMenu");
  QAction* charts = view->addAction("&Charts");
  charts->setObjectName("viewCharts");
  charts->setShortcut(QKeySequence(kChartsShortcut, QKeySequence::PortableText));
  connect(charts, &QAction::triggered, this, [this] {
    refreshIfCalculated();
    show();
    raise();
    activateWindow();
  });
}

QChart* ChartsWindow::chart(ChartKind kind) const { return views_[indexOf(kind)]->chart(); }

void ChartsWindow::showChart(ChartKind kind) { tabs_->setCurrentIndex(indexOf(kind)); }

ChartKind ChartsWindow::currentKind() const { return kChartKinds[std::max(0, tabs_->currentIndex())]; }

ChartsWindow::Signature ChartsWindow::signatureNow() const {
  const Engine& e = session_.engine();
  Signature s;
  s.complete = e.frmMain.solver.record.complete;
  s.cycles = e.frmMain.solver.cycles;
  s.evaluations = e.frmMain.solver.evaluations;
  s.speed = e.state.RPH;
  s.outletMoisture = e.state.Sect1Wout;
  s.outletTemperature = e.state.Sect1Tout;
  s.units = e.frmMain.chkSI->value();
  return s;
}

void ChartsWindow::refreshIfCalculated() {
  if (shown_ != signatureNow()) refresh();
}

void ChartsWindow::refresh() {
  shown_ = signatureNow();
  data_ = chartDataOf(session_.engine());
  status_->setText(!data_.profiles              ? "No calculation to show"
                   : !data_.profiles->converged ? "Not converged: the last cycle before the cycle limit"
                                                : QString());
  redraw();
}

void ChartsWindow::redraw() {
  for (ChartKind kind : kChartKinds) {
    QChart* chart = makeChart(kind, data_);
    connectTooltips(chart, views_[indexOf(kind)]);
    QChart* old = views_[indexOf(kind)]->chart();
    views_[indexOf(kind)]->setChart(chart);
    delete old;
  }
}

void ChartsWindow::connectTooltips(QChart* chart, QChartView* view) {
  for (QAbstractSeries* s : chart->series()) {
    auto* xy = qobject_cast<QXYSeries*>(s);
    if (!xy) continue;
    connect(xy, &QXYSeries::hovered, this, [xy, view](const QPointF& p, bool entered) {
      if (!entered) {
        QToolTip::hideText();
        return;
      }
      // Kept while the pointer stays near the point, rather than gone at its
      // first small move or after the default time.
      const QPoint at = QCursor::pos();
      const QRect near(view->mapFromGlobal(at) - QPoint(kTooltipReachPx, kTooltipReachPx),
                       QSize(2 * kTooltipReachPx, 2 * kTooltipReachPx));
      QToolTip::showText(at, pointText(*xy, p), view, near, kTooltipMs);
    });
  }
}

bool ChartsWindow::requestSpeedCurve() {
  if (curveRunning_ || !data_.profiles) return false;
  cases::Case c;
  try {
    c = cases::readCase(session_.engine());
  } catch (const cases::CaseError& e) {
    status_->setText(QString("Speed curve: %1").arg(e.what()));
    return false;
  }
  if (curveWorker_.joinable()) curveWorker_.join();
  const RangeLimits& limits = session_.engine().frmMain.limits;
  // The curve's range, within the window's speed limits.
  const double from = std::max(cases::kSpeedCurveFromRph, limits.RPHMin);
  const double to = std::min(cases::kSpeedCurveToRph, limits.RPHMax);
  const Signature forRun = *shown_;
  curveRunning_ = true;
  curveButton_->setEnabled(false);
  status_->setText("Computing the speed curve...");
  curveWorker_ = std::thread([this, c, from, to, forRun] {
    std::vector<cases::SpeedPoint> points;
    QString error;
    try {
      points = cases::speedCurve(c, from, to, cases::kSpeedCurveStepRph);
    } catch (const std::exception& e) {
      error = e.what();
    }
    QMetaObject::invokeMethod(
        this, [this, points = std::move(points), error, forRun]() mutable { onCurveDone(std::move(points), error, forRun); },
        Qt::QueuedConnection);
  });
  return true;
}

void ChartsWindow::onCurveDone(std::vector<cases::SpeedPoint> points, QString error, Signature forRun) {
  curveRunning_ = false;
  curveButton_->setEnabled(true);
  if (!error.isEmpty()) {
    status_->setText("Speed curve: " + error);
    return;
  }
  // A calculation since the request may have changed the case or the units.
  if (shown_ != forRun) {
    status_->setText("The case changed while the speed curve ran: ask again");
    return;
  }
  data_.speedCurve = std::move(points);
  status_->setText(QString("Speed curve: %1 speeds").arg(data_.speedCurve.size()));
  redraw();
}

bool ChartsWindow::exportImage(ChartKind kind, const QString& file, QString* error) const {
  return saveChartImage(kind, data_, file, kExportSize, error);
}

bool ChartsWindow::exportCsv(ChartKind kind, const QString& file, QString* error) const {
  return saveText(chartCsv(kind, data_), file, error);
}

void ChartsWindow::askImageFile() {
  const ChartKind kind = currentKind();
  QString filter;
  QString file = QFileDialog::getSaveFileName(this, "Export Chart", QString(chartKindName(kind)) + ".png",
                                              "PNG picture (*.png);;SVG drawing (*.svg)", &filter);
  if (file.isEmpty()) return;
  if (!imageFormatOf(file)) file += filter.startsWith("SVG") ? ".svg" : ".png";
  QString error;
  if (!exportImage(kind, file, &error)) QMessageBox::warning(this, "Export Chart", error);
}

void ChartsWindow::askCsvFile() {
  const ChartKind kind = currentKind();
  const QString file = QFileDialog::getSaveFileName(this, "Export Chart Data", QString(chartKindName(kind)) + ".csv",
                                                    "CSV table (*.csv)");
  if (file.isEmpty()) return;
  QString error;
  if (!exportCsv(kind, file, &error)) QMessageBox::warning(this, "Export Chart Data", error);
}

}  // namespace zelbar::gui::charts
