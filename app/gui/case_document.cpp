#include "gui/case_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "gui/file_dialogs.h"
#include "gui/form_window.h"
#include "gui/recent_files.h"
#include "gui/session.h"

namespace zelbar::gui {

namespace {

constexpr const char* kUntitled = "Untitled";
constexpr const char* kCaseSuffix = ".json";
constexpr const char* kOpenTitle = "Open Case";
constexpr const char* kSaveTitle = "Save Case";

std::filesystem::path pathOf(const QString& file) {
  return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString absolute(const QString& file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The library's message without the file it begins with (shown apart), and
// without the line and column, which the message gives in words.
QString detailOf(const cases::CaseError& e) {
  std::string what = e.what();
  if (!e.source.empty() && what.starts_with(e.source + ":")) {
    what.erase(0, e.source.size() + 1);
    if (e.line > 0) {
      const std::string position = std::to_string(e.line) + ":" + std::to_string(e.column) + ":";
      if (what.starts_with(position)) what.erase(0, position.size());
    }
    while (!what.empty() && what.front() == ' ') what.erase(0, 1);
  }
  return qs(what);
}

}  // namespace

QString openErrorText(const QString& file, const cases::CaseError& error) {
  QString text = QString("%1 cannot be opened.\n\n").arg(QDir::toNativeSeparators(file));
  if (error.line > 0) text += QString("Line %1, column %2: ").arg(error.line).arg(error.column);
  text += detailOf(error);
  return text + "\n\nThe window keeps the case it holds.";
}

QString openWarningsText(const QString& file, const cases::Applied& applied, const Locale& locale) {
  QString text = QString("%1 is open.").arg(QFileInfo(file).fileName());
  if (!applied.warnings.empty()) {
    text += " The window's checks replaced these values:\n";
    for (const cases::Warning& w : applied.warnings) {
      text += "\n\u2022 " + qs(w.message);
      if (!w.field.empty())
        text += QString(" (%1: %2 given, %3 used)")
                    .arg(qs(w.field), qs(cases::enteredText(w.given, locale)), qs(cases::enteredText(w.used, locale)));
    }
  }
  if (applied.error)
    text += QString("\n\nThe calculation stopped with run-time error %1: %2")
                .arg(applied.error->number)
                .arg(qs(applied.error->description));
  return text;
}

CaseDocument::CaseDocument(Session& session, FileDialogs& dialogs, RecentFiles& recent)
    : session_(session), dialogs_(dialogs), recent_(recent) {}

QString CaseDocument::name() const { return file_.isEmpty() ? QString(kUntitled) : QFileInfo(file_).fileName(); }

std::optional<cases::Case> CaseDocument::windowCase() const {
  try {
    return cases::readCase(session_.engine());
  } catch (const cases::CaseError&) {
    return std::nullopt;  // a box that holds no number: not what was saved
  }
}

void CaseDocument::takeWindowAsSaved() {
  saved_ = windowCase();
  modified_ = false;
  changed();
}

void CaseDocument::refresh() {
  if (!saved_ || !session_.engine().frmMain.loaded()) return;
  const std::optional<cases::Case> now = windowCase();
  const bool modified = !now || *now != *saved_;
  if (modified == modified_) return;
  modified_ = modified;
  changed();
}

void CaseDocument::changed() {
  FormWindow& w = session_.mainWindow();
  w.setDocumentName(name());
  w.setWindowModified(modified_);
  if (onChange) onChange();
}

bool CaseDocument::mayReplace() {
  refresh();
  if (!modified_) return true;
  switch (dialogs_.askUnsaved(name())) {
    case FileDialogs::Unsaved::Save: return save();
    case FileDialogs::Unsaved::Discard: return true;
    case FileDialogs::Unsaved::Cancel:
    default: return false;
  }
}

bool CaseDocument::newCase() {
  if (!mayReplace()) return false;
  Engine& engine = session_.engine();
  const auto units = engine.frmMain.chkSI->value() != 0 ? cases::UnitSystem::SI : cases::UnitSystem::IP;
  if (!session_.forward([&] { cases::applyCase(engine, cases::designCase(units)); })) return false;
  file_.clear();
  takeWindowAsSaved();
  return true;
}

bool CaseDocument::open() {
  const QStringList recent = recent_.files();
  const QString folder = !file_.isEmpty()    ? QFileInfo(file_).absolutePath()
                         : !recent.isEmpty() ? QFileInfo(recent.front()).absolutePath()
                                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString file = dialogs_.chooseOpen(folder);
  return !file.isEmpty() && open(file);
}

bool CaseDocument::open(const QString& given) {
  const QString file = absolute(given);
  // The whole file is read before anything of the window changes.
  cases::Case c;
  try {
    if (QFileInfo(file).isDir())
      throw cases::CaseError(file.toStdString() + ": is a folder, not a case file", file.toStdString());
    c = cases::readCaseFile(pathOf(file));
  } catch (const cases::CaseError& e) {
    if (!QFileInfo::exists(file)) {
      recent_.remove(file);
      changed();
    }
    dialogs_.tell(FileDialogs::Severity::Critical, kOpenTitle, openErrorText(file, e));
    return false;
  }
  if (!mayReplace()) return false;
  Engine& engine = session_.engine();
  cases::Applied applied;
  if (!session_.forward([&] { applied = cases::applyCase(engine, c); })) return false;
  file_ = file;
  recent_.add(file_);
  takeWindowAsSaved();
  if (!applied.warnings.empty()) {
    // The window holds the values the checks put in place of the file's:
    // not what the file says, so saving it would change the file.
    saved_ = c;
    refresh();
  }
  if (!applied.warnings.empty() || applied.error)
    dialogs_.tell(FileDialogs::Severity::Warning, kOpenTitle, openWarningsText(file_, applied, engine.app.locale));
  return true;
}

bool CaseDocument::save() { return file_.isEmpty() ? saveAs() : writeTo(file_); }

bool CaseDocument::saveAs() {
  const QString file = dialogs_.chooseSave(suggestedFile());
  return !file.isEmpty() && writeTo(absolute(file));
}

bool CaseDocument::writeTo(const QString& file) {
  cases::Case c;
  try {
    c = cases::readCase(session_.engine());
    cases::writeCaseFile(c, pathOf(file));
  } catch (const cases::CaseError& e) {
    dialogs_.tell(FileDialogs::Severity::Critical, kSaveTitle,
                  QString("%1 was not saved.\n\n%2").arg(QDir::toNativeSeparators(file), qs(e.what())));
    return false;
  }
  file_ = file;
  recent_.add(file_);
  saved_ = c;
  modified_ = false;
  refresh();
  changed();
  return true;
}

// The file itself; for a new case, one named after the project in the
// folder of the last case.
QString CaseDocument::suggestedFile() const {
  if (!file_.isEmpty()) return file_;
  const QStringList recent = recent_.files();
  QString folder = recent.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                    : QFileInfo(recent.front()).absolutePath();
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  QString stem = qs(session_.engine().frmMain.txtProject->text()).trimmed();
  stem.replace(QRegularExpression(R"([/\\:*?"<>|])"), "_");
  if (stem.isEmpty() || stem.startsWith('.')) stem = "case";
  return QDir(folder).filePath(stem + kCaseSuffix);
}

}  // namespace zelbar::gui
