#include "gui/file_menu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "engine/engine.h"
#include "gui/case_document.h"
#include "gui/form_window.h"
#include "gui/model_parameters_dialog.h"
#include "gui/recent_files.h"
#include "gui/session.h"

namespace zelbar::gui {

namespace {

// A file name as a menu text: "&" stands for itself, not an accelerator.
QString menuText(QString s) { return s.replace('&', "&&"); }

}  // namespace

FileMenu::FileMenu(QMenuBar& bar, Session& session, CaseDocument& document, RecentFiles& recent)
    : session_(session), document_(document), recent_(recent), menu_(new QMenu("&File", &bar)) {
  menu_->setObjectName("fileMenu");
  const QList<QAction*> engineMenus = bar.actions();
  bar.insertMenu(engineMenus.isEmpty() ? nullptr : engineMenus.front(), menu_);

  QObject::connect(add("fileNew", "&New", "Ctrl+N"), &QAction::triggered, [this] { document_.newCase(); });
  QObject::connect(add("fileOpen", "&Open..."), &QAction::triggered, [this] { document_.open(); });
  // Ctrl+S, Ctrl+O and Ctrl+P are the engine window's (SI units, the speed
  // search, the purge feedback): Save and Calculate take function keys.
  QObject::connect(add("fileSave", "&Save", "F2"), &QAction::triggered, [this] { document_.save(); });
  QObject::connect(add("fileSaveAs", "Save &As...", "Ctrl+Shift+S"), &QAction::triggered,
                   [this] { document_.saveAs(); });
  menu_->addSeparator();
  QObject::connect(add("fileCalculate", "&Calculate", "F9"), &QAction::triggered, [this] {
    session_.forward([this] { session_.engine().frmMain.cmdCalc->click(); });
  });
  QObject::connect(add("fileModelParameters", "&Model Parameters..."), &QAction::triggered,
                   [this] { ModelParametersDialog::edit(session_); });
  recentStart_ = menu_->addSeparator();
  quitSeparator_ = menu_->addSeparator();
  // Closing asks about unsaved changes, as the close box does.
  QObject::connect(add("fileQuit", "&Quit", "Ctrl+Q"), &QAction::triggered, [this] { session_.mainWindow().close(); });
  refresh();
}

QAction* FileMenu::add(const char* name, const QString& text, const char* shortcut) {
  QAction* a = menu_->addAction(text);
  a->setObjectName(name);
  if (shortcut) a->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
  return a;
}

void FileMenu::refresh() {
  for (QAction* a : recentActions_) {
    menu_->removeAction(a);
    a->setObjectName({});
    a->deleteLater();  // it may be the one whose click opened a file
  }
  recentActions_.clear();
  const QStringList files = recent_.files();
  for (int i = 0; i < files.size(); ++i) {
    const QString file = files[i];
    const QFileInfo info(file);
    auto* a = new QAction(QString("&%1 %2  (%3)")
                              .arg(i + 1)
                              .arg(menuText(info.fileName()), menuText(QDir::toNativeSeparators(info.path()))),
                          menu_);
    a->setObjectName(QString("fileRecent%1").arg(i + 1));
    a->setData(file);
    a->setStatusTip(QDir::toNativeSeparators(file));
    // Opening rebuilds this list; the action is deleted once its signal is done.
    QObject::connect(a, &QAction::triggered, menu_, [this, file] { document_.open(file); });
    menu_->insertAction(quitSeparator_, a);
    recentActions_.push_back(a);
  }
  recentStart_->setVisible(!files.isEmpty());
}

}  // namespace zelbar::gui
