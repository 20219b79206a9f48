#include "gui/help_menu.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "zelbar_version.h"

namespace zelbar::gui {

namespace {

QString compilerText() {
#if defined(__clang__)
  return QString("Clang %1.%2.%3").arg(__clang_major__).arg(__clang_minor__).arg(__clang_patchlevel__);
#elif defined(__GNUC__)
  return QString("GCC %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#else
  return "an unknown compiler";
#endif
}

}  // namespace

QString aboutText() {
  return QString(
             "%1 %2.%3.%4\n"
             "Performance model of rotary desiccant dehumidifier wheels\n\n"
             "Licence: %5\n\n"
             "Built with Qt %6 (running on Qt %7), nlohmann-json %8.%9.%10, %11")
      .arg(version::kTitle)
      .arg(version::kMajor)
      .arg(version::kMinor)
      .arg(version::kRevision)
      .arg(version::kLicence)
      .arg(QT_VERSION_STR)
      .arg(qVersion())
      .arg(NLOHMANN_JSON_VERSION_MAJOR)
      .arg(NLOHMANN_JSON_VERSION_MINOR)
      .arg(NLOHMANN_JSON_VERSION_PATCH)
      .arg(compilerText());
}

void addHelpMenu(QMenuBar& bar, QWidget* parent) {
  QMenu* help = bar.addMenu("&Help");
  help->setObjectName("helpMenu");
  QAction* about = help->addAction(QString("&About %1").arg(version::kTitle));
  about->setObjectName("helpAbout");
  QObject::connect(about, &QAction::triggered, parent, [parent] {
    QMessageBox::about(parent, QString("About %1").arg(version::kTitle), aboutText());
  });
  // The README of the source tree the program was built from, where it is.
  const QString readme = QStringLiteral(ZELBAR_README_PATH);
  QAction* guide = help->addAction("&README");
  guide->setObjectName("helpReadme");
  guide->setEnabled(QFileInfo::exists(readme));
  QObject::connect(guide, &QAction::triggered, parent,
                   [readme] { QDesktopServices::openUrl(QUrl::fromLocalFile(readme)); });
}

}  // namespace zelbar::gui
