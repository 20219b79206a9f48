// The Year window: the main window's case through a year of weather off the
// window's thread, its summary, picture and table; and "zelbar-gui --chart
// year" without a display.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include "../support/epw_year.h"
#include "gui/year/year_picture.h"
#include "gui/year/year_window.h"
#include "gui_fixture.h"

namespace zelbar::gui::testing {
namespace {

// A year of dry air (dew point -10 °C) but for one humid day (30 °C, dew
// point 22 °C: about 119 gr/lb), which the design wheel dries to 75 gr/lb.
QString humidDayWeather(const QTemporaryDir& dir) {
  zelbar::testing::EpwYear y(false, 0, -10);
  for (size_t i = 180 * 24; i < 181 * 24; ++i) {
    y.setField(i, 7, "30");
    y.setField(i, 8, "22");
  }
  const QString path = dir.filePath("humid.epw");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(QByteArray::fromStdString(y.text()));
  return path;
}

using YearWindowTest = GuiTest;

TEST_F(YearWindowTest, RunsTheWindowsCaseThroughTheYearAndExportsIt) {
  QTemporaryDir dir;
  auto* action = main_->findChild<QAction*>("viewYear");
  ASSERT_NE(action, nullptr);
  action->trigger();
  year::YearWindow& w = session_->year();
  EXPECT_TRUE(w.isVisible());

  w.weatherBox()->setText(dir.filePath("missing.epw"));
  EXPECT_FALSE(w.run());
  EXPECT_TRUE(w.status()->text().contains("missing.epw: cannot be read")) << w.status()->text().toStdString();

  w.weatherBox()->setText(humidDayWeather(dir));
  w.controlBox()->setCurrentIndex(1);  // bypass
  w.setPointBox()->setValue(75);
  ASSERT_TRUE(w.run());
  EXPECT_FALSE(w.run());  // one at a time
  QTRY_VERIFY_WITH_TIMEOUT(!w.running(), 120000);
  ASSERT_TRUE(w.result().has_value()) << w.status()->text().toStdString();
  EXPECT_EQ(w.result()->summary.year.on, 24);
  EXPECT_EQ(w.result()->summary.year.off, 8760 - 24);
  EXPECT_TRUE(w.status()->text().startsWith("24 hours on, 8736 off")) << w.status()->text().toStdString();

  const QString png = dir.filePath("year.png"), svg = dir.filePath("year.svg"), csv = dir.filePath("year.csv");
  ASSERT_TRUE(w.exportImage(png));
  EXPECT_EQ(QImage(png).size(), year::kYearPictureSize);
  ASSERT_TRUE(w.exportImage(svg));
  QFile svgFile(svg), csvFile(csv);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svgFile.readAll().contains("Water removed by month"));
  ASSERT_TRUE(w.exportCsv(csv));
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  const QByteArray table = csvFile.readAll();
  EXPECT_EQ(table.count('\n'), 8761);
  EXPECT_TRUE(table.startsWith("month,day,hour,outdoor_temperature (°F)"));
}

TEST_F(YearWindowTest, CommandLineYearChartWritesTheFileWithoutADisplay) {
  QTemporaryDir dir;
  const QString weather = humidDayWeather(dir);
  const QString caseFile = dir.filePath("case.json");
  QFile f(caseFile);
  f.open(QIODevice::WriteOnly);
  f.write(R"({"zelbar_case": 1, "year": {"control": "bypass", "set_point": 75}})");
  f.close();
  struct Run {
    QStringList args;
    int exitCode;
    QString message;
  };
  const QString png = dir.filePath("year.png");
  const Run runs[] = {
      {{"--chart", "year", caseFile, "--weather", weather, "-o", png}, 0, {}},
      {{"--chart", "year", caseFile, "-o", dir.filePath("year2.png")}, 2, "--weather FILE"},
      {{"--chart", "sectors", caseFile, "--weather", weather, "-o", dir.filePath("year3.png")}, 2, "--weather is the weather file"},
      {{"--chart", "year", caseFile, "--weather", caseFile, "-o", dir.filePath("year4.png")}, 2, "neither an EPW file"},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.args.join(' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(dir.filePath("config")));
    program.start(guiProgram(), r.args);
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), r.exitCode) << err.toStdString();
    if (r.exitCode == 0)
      EXPECT_EQ(QImage(png).size(), year::kYearPictureSize);
    else
      EXPECT_TRUE(err.contains(r.message)) << err.toStdString();
  }
}

}  // namespace
}  // namespace zelbar::gui::testing
