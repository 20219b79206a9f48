// Pictures of the window: in the program and from "zelbar-gui --screenshot".
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include "gui_fixture.h"

namespace zelbar::gui::testing {
namespace {

// The colours found in a widget's part of the picture.
QSet<QRgb> coloursOf(const QImage& image, QWidget* window, QWidget* part) {
  const QRect r(part->mapTo(window, QPoint(0, 0)), part->size());
  QSet<QRgb> colours;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours;
}

// A colour without its alpha, as coloursOf() holds it.
QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

bool hasDarkPixel(const QSet<QRgb>& colours) {
  for (QRgb c : colours)
    if (qGray(c) < 100) return true;
  return false;
}

TEST_F(GuiTest, ScreenshotShowsTheWindowWithItsChartAndResults) {
  const QString file = settingsDir_.filePath("shot.png");
  ASSERT_TRUE(session_->saveScreenshot(file));
  QImage image(file);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), main_->size() * main_->devicePixelRatio());
  EXPECT_GT(image.height(), main_->clientArea()->height());  // the menu bar is in it

  const QSet<QRgb> pie = coloursOf(image, main_, widget<QWidget>("MSPieChart"));
  EXPECT_TRUE(pie.contains(rgb(0, 0, 192)));   // process, 270 degrees
  EXPECT_TRUE(pie.contains(rgb(255, 0, 0)));   // reactivation, 90 degrees
  EXPECT_FALSE(pie.contains(rgb(0, 192, 0)));  // no purge share
  EXPECT_TRUE(coloursOf(image, main_, widget<QWidget>("Section(0)")).contains(rgb(0, 0, 192)));
  // Text in the result, notes frame, calculator and button areas.
  for (const char* name : {"lblToutP", "lbldPp", "fmeNotes", "Frame2", "Frame8", "cmdCalc", "cmdPrint"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(hasDarkPixel(coloursOf(image, main_, widget<QWidget>(name))));
  }
}

TEST_F(GuiTest, CommandLineScreenshotWritesThePictureAndExits) {
  const QString file = settingsDir_.filePath("cli.png");
  QProcess program;
  // No display, and a platform chosen that could not draw here: the picture
  // is drawn off screen all the same.
  QProcessEnvironment env = withoutDisplay(settingsDir_.filePath("config"));
  env.insert("QT_QPA_PLATFORM", "xcb");
  program.setProcessEnvironment(env);
  program.start(guiProgram(), {"--screenshot", file});
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  QImage image(file);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), main_->grab().size());
  const QPoint header = widget<QWidget>("Section(0)")->mapTo(main_, QPoint(4, 4));
  EXPECT_EQ(image.pixel(header) & 0xFFFFFF, rgb(0, 0, 192));
}

}  // namespace
}  // namespace zelbar::gui::testing
