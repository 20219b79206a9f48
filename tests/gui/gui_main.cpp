// The tests share one QApplication on the offscreen platform, with a desktop
// screen and the small screens of laptops beside it (see gui_fixture.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "gui/app_setup.h"
#include "gui_fixture.h"

namespace {

QByteArray screensConfiguration() {
  QByteArray screens;
  for (const zelbar::gui::testing::TestScreen& s : zelbar::gui::testing::kTestScreens) {
    if (!screens.isEmpty()) screens += ",";
    screens += QString(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                   .arg(s.name)
                   .arg(s.place.x())
                   .arg(s.place.y())
                   .arg(s.place.width())
                   .arg(s.place.height())
                   .toUtf8();
  }
  return R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)" + screens + "]}";
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir config;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    QFile file(config.filePath("screens.json"));
    if (config.isValid() && file.open(QIODevice::WriteOnly) && file.write(screensConfiguration()) > 0) {
      file.close();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toLocal8Bit());
    } else {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
  }
  QApplication app(argc, argv);
  zelbar::gui::prepareApplication();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
