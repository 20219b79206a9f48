#include "gui/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/session.h"

namespace zelbar::gui {

namespace {

constexpr const char* kCaseFilter = "Case files (*.json);;All files (*)";
constexpr const char* kCaseSuffix = "json";

QMessageBox::Icon iconOf(FileDialogs::Severity s) {
  switch (s) {
    case FileDialogs::Severity::Information: return QMessageBox::Information;
    case FileDialogs::Severity::Warning: return QMessageBox::Warning;
    case FileDialogs::Severity::Critical:
    default: return QMessageBox::Critical;
  }
}

}  // namespace

QString FileDialogs::chooseOpen(const QString& folder) {
  if (chooseOpenHook) return chooseOpenHook(folder);
  return QFileDialog::getOpenFileName(session_.dialogParent(), "Open Case", folder, kCaseFilter);
}

QString FileDialogs::chooseSave(const QString& suggested) {
  if (chooseSaveHook) return chooseSaveHook(suggested);
  QFileDialog dialog(session_.dialogParent(), "Save Case As", suggested, kCaseFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(kCaseSuffix);  // the dialog also asks before replacing a file
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

FileDialogs::Unsaved FileDialogs::askUnsaved(const QString& name) {
  if (askUnsavedHook) return askUnsavedHook(name);
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                  QString("The case \"%1\" has changes that are not saved.").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, session_.dialogParent());
  box.setObjectName("unsavedChanges");
  box.setInformativeText("Do you want to save them?");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Save: return Unsaved::Save;
    case QMessageBox::Discard: return Unsaved::Discard;
    default: return Unsaved::Cancel;
  }
}

void FileDialogs::tell(Severity severity, const QString& title, const QString& text) {
  if (tellHook) {
    tellHook(severity, title, text);
    return;
  }
  QMessageBox box(iconOf(severity), title, text, QMessageBox::Ok, session_.dialogParent());
  box.setObjectName("caseFileMessage");
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace zelbar::gui
