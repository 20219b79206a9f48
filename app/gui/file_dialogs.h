#pragma once
// What opening and saving case files asks and tells the user: the file
// choosers, the question about unsaved changes and the messages. Each can be
// replaced by a hook, so that tests and the off-screen jobs answer them.
#include <QString>
#include <functional>

namespace zelbar::gui {

class Session;

class FileDialogs {
 public:
  enum class Unsaved { Save, Discard, Cancel };
  enum class Severity { Information, Warning, Critical };

  explicit FileDialogs(Session& session) : session_(session) {}

  // A case file to open, starting in `folder`; empty when the user cancels.
  QString chooseOpen(const QString& folder);
  // The file to save as, `suggested` offered; empty when the user cancels.
  QString chooseSave(const QString& suggested);
  // Whether the changes to the case `name` are saved before it is replaced
  // or the window closed.
  Unsaved askUnsaved(const QString& name);
  void tell(Severity severity, const QString& title, const QString& text);

  std::function<QString(const QString& folder)> chooseOpenHook;
  std::function<QString(const QString& suggested)> chooseSaveHook;
  std::function<Unsaved(const QString& name)> askUnsavedHook;
  std::function<void(Severity, const QString& title, const QString& text)> tellHook;

 private:
  Session& session_;
};

}  // namespace zelbar::gui
