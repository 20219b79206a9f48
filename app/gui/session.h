#pragma once
// The desktop program: one engine whose windows are shown with Qt widgets,
// the platform services the engine speaks through (message boxes,
// clipboard, printer, the per-user settings store) and the busy pointer.
//
// Everything the user does reaches the engine through forward(), one action
// at a time: while an action runs (a calculation included, which runs to its
// end on this thread) nothing else enters the engine.
//
// The main window holds a case document, opened from and saved to case files
// through its File menu (or dropped on it). The engine records its runs for
// the Charts window (View menu), which is redrawn after each calculation.
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "engine/engine.h"
#include "gui/file_dialogs.h"
#include "gui/qt_services.h"
#include "gui/recent_files.h"
#include "gui/twips.h"
#include "toolkit/ini_settings.h"

class QWidget;

namespace zelbar::gui {

class CaseDocument;
class CaseDrop;
class FileMenu;
class FormWindow;
namespace charts {
class ChartsWindow;
}
namespace year {
class YearWindow;
}

class Session {
 public:
  // Where the windows are drawn: on the screen, fitted to its free area, or
  // off screen for a picture, at their full size.
  enum class Display { Screen, OffScreen };

  explicit Session(std::filesystem::path settingsDirectory = ui::IniSettingsStore::defaultDirectory(),
                   Display display = Display::Screen);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Shows the main window; its load runs the first calculations. The case
  // it then holds is the unchanged new document.
  void start();
  // Closes the main window as the user would (its unload saves the settings).
  void close();

  Engine& engine() { return engine_; }
  FormWindow& mainWindow() const { return *main_; }
  // The Qt window of a headless window, or null.
  FormWindow* windowOf(const ui::Window& form) const;
  QtPrinterService& printer() { return printer_; }
  CaseDocument& document() const { return *document_; }
  FileDialogs& fileDialogs() { return fileDialogs_; }
  RecentFiles& recentFiles() { return recentFiles_; }
  FileMenu& fileMenu() const { return *fileMenu_; }
  charts::ChartsWindow& charts() const { return *charts_; }
  year::YearWindow& year() const { return *year_; }
  const TwipsScale& scale() const { return scale_; }
  bool fitsToScreen() const { return display_ == Display::Screen; }

  // Runs a user's action on the engine. Returns false, without running it,
  // while another action runs. A run-time error that no handler catches is
  // reported in a message box and ends the action.
  bool forward(const std::function<void()>& action);
  bool busy() const { return busy_; }

  // The window that message boxes and dialogs belong to (null when none is shown).
  QWidget* dialogParent() const;

  // Writes a PNG picture of the main window, menu bar included.
  bool saveScreenshot(const QString& file) const;

 private:
  void onPointerChange(int pointer);
  void showStatus();
  void reportUntrapped(int number, const std::string& description);
  void moveFocusToModel(const std::map<const ui::Window*, const ui::Control*>& before);

  Engine engine_;
  Display display_;
  TwipsScale scale_;
  ui::IniSettingsStore settings_;
  QtMessageBox messageBox_;
  QtClipboard clipboard_;
  QtPrinterService printer_;
  bool busy_ = false;
  bool busyCursor_ = false;
  bool pointerShownThisAction_ = false;
  std::unique_ptr<FormWindow> main_;
  std::unique_ptr<FormWindow> override_;
  FileDialogs fileDialogs_;
  RecentFiles recentFiles_;
  std::unique_ptr<CaseDocument> document_;
  std::unique_ptr<FileMenu> fileMenu_;
  std::unique_ptr<CaseDrop> drop_;
  std::unique_ptr<charts::ChartsWindow> charts_;
  std::unique_ptr<year::YearWindow> year_;
};

}  // namespace zelbar::gui
