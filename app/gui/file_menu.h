#pragma once
// The desktop program's File menu, in front of the engine window's menus:
// New, Open, Save, Save As, Model Parameters, the recent case files and
// Quit. The engine's own shortcuts (Ctrl+I, Ctrl+S, Ctrl+O, Ctrl+P) keep
// their meaning, so Open and Save have none of their own.
#include <QObject>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace zelbar::gui {

class CaseDocument;
class RecentFiles;
class Session;

class FileMenu {
 public:
  FileMenu(QMenuBar& bar, Session& session, CaseDocument& document, RecentFiles& recent);

  QMenu* menu() const { return menu_; }
  // Brings the recent files up to the settings.
  void refresh();

 private:
  QAction* add(const char* name, const QString& text, const char* shortcut = nullptr);

  Session& session_;
  CaseDocument& document_;
  RecentFiles& recent_;
  QMenu* menu_;
  QAction* recentStart_ = nullptr;  // the separator before the recent files
  QAction* quitSeparator_ = nullptr;
  std::vector<QAction*> recentActions_;
};

}  // namespace zelbar::gui
