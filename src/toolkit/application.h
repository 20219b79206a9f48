#pragma once
// The application: its title and version, the collection of open windows,
// the screen, the platform services and the locale that the window's texts
// are read and written by.
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/convert.h"
#include "toolkit/services.h"
#include "toolkit/window.h"

namespace zelbar::ui {

class Application {
 public:
  Application();

  std::string title = "Zelbar";
  int versionMajor, versionMinor, versionRevision;

  Screen screen;
  Locale locale = Locale::invariant();
  std::function<Date()> today = [] { return Date::today(); };

  // Services; headless ones unless a front end replaces them.
  MessageBoxService* messageBox;
  ClipboardService* clipboard;
  SettingsStore* settings;
  PrinterService* printer;

  RecordingMessageBox headlessMessageBox;
  MemoryClipboard headlessClipboard;
  MemorySettingsStore headlessSettings;
  RecordingPrinter headlessPrinter;

  // The open (loaded) windows in the order they were loaded.
  const std::vector<Window*>& forms() const { return forms_; }
  // Sets the list of open windows back, with windows whose loaded state the
  // caller restores alongside (an engine snapshot).
  void restoreForms(std::vector<Window*> forms);
  void unloadForm(int index);

  int msgBox(const std::string& prompt, int style = kMsgOkOnly, const std::string& title = {},
             const std::string& helpFile = {}, int helpContext = 0);

 private:
  friend class Window;
  std::vector<Window*> forms_;
};

}  // namespace zelbar::ui
