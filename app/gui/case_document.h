#pragma once
// The case that the main window holds, as a document: the file it was opened
// from or saved to, whether the window has changed since, and New, Open and
// Save as the File menu runs them.
//
// The window holds the document: "modified" means that what Save would
// write differs from what the window held after the last New, Open or
// Save. Pressing "Calculate" changes nothing unless the calculation writes
// an input box (a value replaced by a range check, the purge feedback's
// reactivation moisture).
#include <QString>
#include <functional>
#include <optional>

#include "case/case.h"

namespace zelbar::gui {

class FileDialogs;
class RecentFiles;
class Session;

class CaseDocument {
 public:
  CaseDocument(Session& session, FileDialogs& dialogs, RecentFiles& recent);

  // The file's absolute path; empty for a case never saved.
  const QString& file() const { return file_; }
  // The file's name, or "Untitled".
  QString name() const;
  bool modified() const { return modified_; }

  // Each returns whether it was done; none changes the window when it is not.
  // New: the design case in the window's unit system.
  bool newCase();
  // Open: a file chosen by the user, or the one given. An unreadable or
  // malformed file is reported and the window keeps what it had. The values
  // that the window's checks replaced are reported.
  bool open();
  bool open(const QString& file);
  // Save writes what the window holds, in its unit system, to the file
  // (choosing one when there is none); Save As always chooses one.
  bool save();
  bool saveAs();
  // Asks about unsaved changes: true unless the user cancels (or the save
  // the user chose fails).
  bool mayClose() { return mayReplace(); }

  // What the window holds now becomes the unchanged document (at start).
  void takeWindowAsSaved();
  // Brings the modified mark up to the window (after each user's action).
  void refresh();

  // Called when the file, the modified mark or the recent files change.
  std::function<void()> onChange;

 private:
  bool mayReplace();
  bool writeTo(const QString& file);
  std::optional<cases::Case> windowCase() const;
  void changed();
  QString suggestedFile() const;

  Session& session_;
  FileDialogs& dialogs_;
  RecentFiles& recent_;
  QString file_;
  std::optional<cases::Case> saved_;  // what the window held when last unchanged
  bool modified_ = false;
};

// The message of a file that cannot be opened: the file, and the line and
// column of a syntax error.
QString openErrorText(const QString& file, const cases::CaseError& error);
// The values of a case that the window's checks replaced, and a calculation's
// run-time error.
QString openWarningsText(const QString& file, const cases::Applied& applied, const Locale& locale);

}  // namespace zelbar::gui
