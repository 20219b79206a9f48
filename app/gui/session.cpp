#include "gui/session.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>

#include "gui/case_document.h"
#include "gui/case_drop.h"
#include "gui/charts/charts_window.h"
#include "gui/file_menu.h"
#include "gui/form_window.h"
#include "gui/help_menu.h"
#include "gui/year/year_window.h"
#include "case/profiles.h"
#include "toolkit/errors.h"

namespace zelbar::gui {

namespace {
constexpr int kInternalError = 51;
}  // namespace

Session::Session(std::filesystem::path settingsDirectory, Display display)
    : display_(display),
      scale_(TwipsScale::ofScreen()),
      settings_(std::move(settingsDirectory)),
      messageBox_(*this),
      printer_(*this),
      fileDialogs_(*this),
      recentFiles_(settings_) {
  ui::Application& app = engine_.app;
  app.messageBox = &messageBox_;
  app.clipboard = &clipboard_;
  app.settings = &settings_;
  app.printer = &printer_;
  app.locale = Locale::fromEnvironment();
  engine_.searchPool.setJobs(searchJobsSetting(settings_, defaultSearchJobs()));  // workers of the speed search
  app.screen.onPointerChange = [this](int pointer) { onPointerChange(pointer); };
  main_ = std::make_unique<FormWindow>(engine_.frmMain, *this);
  override_ = std::make_unique<FormWindow>(engine_.frmOverride, *this, main_.get());
  document_ = std::make_unique<CaseDocument>(*this, fileDialogs_, recentFiles_);
  fileMenu_ = std::make_unique<FileMenu>(*main_->menuBar(), *this, *document_, recentFiles_);
  drop_ = std::make_unique<CaseDrop>(*main_, *document_);
  document_->onChange = [this] { fileMenu_->refresh(); };
  main_->mayClose = [this] { return document_->mayClose(); };
  cases::setRecording(engine_, true);
  charts_ = std::make_unique<charts::ChartsWindow>(*this, main_.get());
  charts_->addViewMenu(*main_->menuBar());
  year_ = std::make_unique<year::YearWindow>(*this, main_.get());
  if (auto* view = main_->menuBar()->findChild<QMenu*>("viewMenu")) year_->addTo(*view);
  addHelpMenu(*main_->menuBar(), main_.get());
  main_->statusBar()->setObjectName("statusLine");
}

Session::~Session() {
  printer_.endJob();
  year_.reset();
  charts_.reset();
  drop_.reset();
  main_->mayClose = nullptr;
  document_->onChange = nullptr;
  override_.reset();
  main_.reset();
  ui::Application& app = engine_.app;
  app.screen.onPointerChange = nullptr;
  app.messageBox = &app.headlessMessageBox;
  app.clipboard = &app.headlessClipboard;
  app.settings = &app.headlessSettings;
  app.printer = &app.headlessPrinter;
  if (busyCursor_) QApplication::restoreOverrideCursor();
}

void Session::start() {
  forward([this] { engine_.frmMain.show(); });
  document_->takeWindowAsSaved();
}

void Session::close() { main_->close(); }

FormWindow* Session::windowOf(const ui::Window& form) const {
  for (FormWindow* w : {main_.get(), override_.get()})
    if (w && &w->form() == &form) return w;
  return nullptr;
}

bool Session::forward(const std::function<void()>& action) {
  if (busy_) return false;
  std::map<const ui::Window*, const ui::Control*> focusBefore;
  for (FormWindow* w : {main_.get(), override_.get()})
    if (w) focusBefore[&w->form()] = w->form().focused();
  busy_ = true;
  try {
    action();
  } catch (const RuntimeError& e) {
    reportUntrapped(e.number(), e.description());
  } catch (const std::exception& e) {
    reportUntrapped(kInternalError, e.what());
  }
  busy_ = false;
  moveFocusToModel(focusBefore);
  document_->refresh();
  charts_->refreshIfCalculated();
  showStatus();
  return true;
}

// What the results on show are not: the calculation's own (values written
// by hand), or the best speed of the search (one held at its bound).
void Session::showStatus() {
  const FrmMain& w = engine_.frmMain;
  const ModelState& s = engine_.state;
  QString status;
  if (w.resultsOverridden) {
    status = "The results show values written by hand in \"Override Outlet Values\" until the next calculation.";
  } else if (s.OptRPH && !w.CalcNeeded && !w.trials.empty() &&
             (s.RPH >= w.limits.RPHMax || s.RPH <= w.limits.RPHMin)) {
    status = QString("The speed search stopped at its bound of %1 rev/h: the best speed may lie beyond it.").arg(s.RPH);
  }
  if (main_->statusBar()->currentMessage() != status) main_->statusBar()->showMessage(status);
}

// An error that no handler caught ends the handler; the user is told.
void Session::reportUntrapped(int number, const std::string& description) {
  engine_.app.screen.setMousePointer(ui::kDefaultPointer);
  engine_.app.msgBox("Run-time error '" + std::to_string(number) + "':\n\n" + description, kMsgCritical);
}

// A handler that gave another box the focus moves the real focus there too.
void Session::moveFocusToModel(const std::map<const ui::Window*, const ui::Control*>& before) {
  for (FormWindow* w : {main_.get(), override_.get()}) {
    if (!w || !w->isVisible()) continue;
    const ui::Control* now = w->form().focused();
    auto it = before.find(&w->form());
    if (!now || (it != before.end() && it->second == now)) continue;
    if (QWidget* target = w->widgetOf(*now); target && target->isVisible()) target->setFocus(Qt::OtherFocusReason);
  }
}

// The hourglass of the engine is the busy cursor over the whole program.
void Session::onPointerChange(int pointer) {
  if (pointer == ui::kHourglass) {
    if (!busyCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
    busyCursor_ = true;
  } else if (busyCursor_) {
    QApplication::restoreOverrideCursor();
    busyCursor_ = false;
  }
}

QWidget* Session::dialogParent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return main_ && main_->isVisible() ? main_.get() : nullptr;
}

bool Session::saveScreenshot(const QString& file) const {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  return main_->grab().save(file, "PNG");
}

}  // namespace zelbar::gui
