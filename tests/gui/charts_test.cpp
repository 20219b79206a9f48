// The Charts window: each chart drawn off screen from the engine's record of
// the last calculation, in the window's unit system; its exports; and
// "zelbar-gui --chart" on a machine without a display.
#include <QAbstractAxis>
#include <QChart>
#include <QCursor>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QGraphicsSimpleTextItem>
#include <QToolTip>
#include <QValueAxis>
#include <QLegendMarker>
#include <QProcess>
#include <QScatterSeries>
#include <QTabWidget>
#include <QXYSeries>
#include <cmath>

#include "case/case.h"
#include "engine/engine.h"
#include "gui/charts/chart_builders.h"
#include "gui/charts/chart_export.h"
#include "gui/charts/charts_window.h"
#include "gui/colours.h"
#include "gui_fixture.h"
#include "model/units.h"
#include "psychro/psychrometrics.h"

namespace zelbar::gui::testing {
namespace {

using charts::ChartKind;
using charts::Section;
namespace names = charts::names;

class ChartsTest : public GuiTest {
 protected:
  charts::ChartsWindow& window() { return session_->charts(); }
  QChart* chart(ChartKind kind) { return window().chart(kind); }

  QXYSeries* series(ChartKind kind, const QString& name) {
    for (QAbstractSeries* s : chart(kind)->series())
      if (s->name() == name) return qobject_cast<QXYSeries*>(s);
    ADD_FAILURE() << "no series \"" << name.toStdString() << "\" in the " << charts::chartKindName(kind) << " chart";
    return nullptr;
  }
  bool hasSeries(ChartKind kind, const QString& name) {
    for (QAbstractSeries* s : chart(kind)->series())
      if (s->name() == name) return true;
    return false;
  }
  std::vector<double> ys(ChartKind kind, const QString& name) {
    std::vector<double> v;
    if (QXYSeries* s = series(kind, name))
      for (const QPointF& p : s->points()) v.push_back(p.y());
    return v;
  }
  std::vector<QPointF> pointsOf(ChartKind kind, const QString& name) {
    std::vector<QPointF> v;
    if (QXYSeries* s = series(kind, name))
      for (const QPointF& p : s->points()) v.push_back(p);
    return v;
  }
  QStringList axisTitles(ChartKind kind) {
    QStringList titles;
    for (const QAbstractAxis* a : chart(kind)->axes()) titles << a->titleText();
    return titles;
  }
  // Enters a case as opening its file does (and so calculates it).
  void apply(const cases::Case& c) {
    ASSERT_TRUE(session_->forward([&] { cases::applyCase(engine(), c); }));
  }
  void switchTo(cases::UnitSystem units) {
    if (units == cases::UnitSystem::SI) {
      ASSERT_TRUE(session_->forward([&] { engine().frmMain.mnuSI->click(); }));
    }
  }
};

bool anyContains(const QStringList& titles, const QString& text) {
  for (const QString& t : titles)
    if (t.contains(text)) return true;
  return false;
}

TEST_F(ChartsTest, ChartsHoldTheRecordedRunWithTheCaptionsOfTheWindowsUnits) {
  struct Units {
    cases::UnitSystem units;
    QString temperature, moisture, notTemperature;
  };
  for (const Units& u : {Units{cases::UnitSystem::IP, "°F", "gr/lb", "°C"},
                         Units{cases::UnitSystem::SI, "°C", "g/kg", "°F"}}) {
    SCOPED_TRACE(u.temperature.toStdString());
    switchTo(u.units);
    const std::optional<cases::Profiles> p = cases::recordedProfiles(engine(), u.units);
    ASSERT_TRUE(p);
    ASSERT_EQ(window().data().units, u.units);

    // Sectors: the passes by angle, the process sector first.
    for (auto [section, profile] : {std::pair{Section::Process, &p->process},
                                    std::pair{Section::Reactivation, &p->reactivation}}) {
      EXPECT_EQ(ys(ChartKind::Sectors, names::outletTemperature(section)), profile->outletTemperature);
      EXPECT_EQ(ys(ChartKind::Sectors, names::outletMoisture(section)), profile->outletMoisture);
      EXPECT_EQ(ys(ChartKind::Matrix, names::matrixTemperature(section)), profile->matrixTemperature);
      EXPECT_EQ(ys(ChartKind::Matrix, names::matrixLoading(section)), profile->matrixLoading);
    }
    EXPECT_DOUBLE_EQ(pointsOf(ChartKind::Sectors, names::outletTemperature(Section::Process)).back().x(), 270);
    // The matrix at the centre of each of the 25 cells of the 200 mm depth,
    // in millimetres in both unit systems.
    for (const QString& name : {names::matrixTemperature(Section::Reactivation), names::matrixLoading(Section::Process)}) {
      const std::vector<QPointF> cells = pointsOf(ChartKind::Matrix, name);
      ASSERT_EQ(cells.size(), 25u);
      EXPECT_DOUBLE_EQ(cells.front().x(), 4);
      EXPECT_DOUBLE_EQ(cells[12].x(), 100);
      EXPECT_DOUBLE_EQ(cells.back().x(), 196);
    }
    EXPECT_DOUBLE_EQ(pointsOf(ChartKind::Sectors, names::outletTemperature(Section::Reactivation)).back().x(), 360);
    EXPECT_FALSE(hasSeries(ChartKind::Sectors, names::outletTemperature(Section::Purge)));
    // The reported reactivation outlet (energy closure) beside its pass mean.
    const cases::RunResult reported = cases::runCase(designCase(u.units));
    const double closure = reported.results->reactivation.outletTemperature;
    const double passMean = charts::meanOf(p->reactivation.outletTemperature);
    EXPECT_EQ(ys(ChartKind::Sectors, names::kReportedReactivationTemperature), std::vector<double>(2, closure));
    EXPECT_EQ(ys(ChartKind::Sectors, names::kReactivationPassMean), std::vector<double>(2, passMean));
    EXPECT_GT(std::abs(closure - passMean), 1.0);
    // The legend says which is which.
    QStringList legend;
    for (QLegendMarker* m : chart(ChartKind::Sectors)->legend()->markers())
      if (m->isVisible()) legend << m->label();
    EXPECT_TRUE(legend.contains(names::kReportedReactivationTemperature)) << legend.join(" | ").toStdString();
    EXPECT_TRUE(legend.contains(names::kReactivationPassMean)) << legend.join(" | ").toStdString();

    std::vector<double> cycles, temperatures;
    for (const cases::ConvergencePoint& c : p->convergence) {
      cycles.push_back(static_cast<double>(c.cycle));
      temperatures.push_back(c.outletTemperature);
    }
    EXPECT_EQ(ys(ChartKind::Convergence, names::kConvergenceTemperature), temperatures);
    std::vector<double> cycleAxis;
    for (const QPointF& q : pointsOf(ChartKind::Convergence, names::kConvergenceMoisture)) cycleAxis.push_back(q.x());
    EXPECT_EQ(cycleAxis, cycles);
    std::vector<double> balances;
    for (const cases::ConvergencePoint& c : p->convergence)
      if (c.moistureBalance) balances.push_back(*c.moistureBalance * 100);
    ASSERT_FALSE(balances.empty());
    EXPECT_EQ(ys(ChartKind::Convergence, names::kMoistureBalance), balances);

    // Psychrometric chart: the process inlet and its outlet's path across the sector.
    const cases::Case& c = designCase(u.units);
    EXPECT_EQ(pointsOf(ChartKind::Psychrometric, names::inletState(Section::Process)),
              std::vector<QPointF>{QPointF(c.process.temperature, c.process.moisture)});
    EXPECT_EQ(ys(ChartKind::Psychrometric, names::kProcessPath), p->process.outletMoisture);
    for (auto [section, outlet] : {std::pair{Section::Process, &reported.results->process},
                                   std::pair{Section::Reactivation, &reported.results->reactivation}})
      EXPECT_EQ(pointsOf(ChartKind::Psychrometric, names::outletState(section)),
                std::vector<QPointF>{QPointF(outlet->outletTemperature, outlet->outletMoisture)});
    // Lines of equal relative humidity lie in their order below saturation.
    const double x = pointsOf(ChartKind::Psychrometric, names::kSaturation).front().x();
    double above = ys(ChartKind::Psychrometric, names::kSaturation).front();
    for (int rh = 90; rh >= 10; rh -= 10) {
      const std::vector<QPointF> line = pointsOf(ChartKind::Psychrometric, names::relativeHumidity(rh));
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.front().x(), x);
      EXPECT_LT(line.front().y(), above) << rh;
      EXPECT_NEAR(line.front().y() / ys(ChartKind::Psychrometric, names::kSaturation).front(), rh / 100.0, 0.02);
      above = line.front().y();
    }

    const std::pair<ChartKind, std::vector<QString>> captions[] = {
        {ChartKind::Speed, {u.moisture}},
        {ChartKind::Sectors, {u.temperature, u.moisture}},
        {ChartKind::Matrix, {u.temperature, "kg/kg"}},
        {ChartKind::Convergence, {u.temperature, u.moisture, "%"}},
        {ChartKind::Psychrometric, {u.temperature, u.moisture}}};
    for (const auto& [kind, wanted] : captions) {
      SCOPED_TRACE(charts::chartKindName(kind));
      const QStringList titles = axisTitles(kind);
      for (const QString& w : wanted) EXPECT_TRUE(anyContains(titles, w)) << titles.join(" | ").toStdString();
      EXPECT_FALSE(anyContains(titles, u.notTemperature));
    }
  }
}

TEST_F(ChartsTest, SpeedChartShowsTheSearchsTrialsAndItsChoice) {
  std::vector<QPointF> trials;
  for (const auto& [rph, w] : engine().frmMain.trials) trials.emplace_back(rph, w * units::kGrainsPerLb);
  ASSERT_FALSE(trials.empty());
  EXPECT_EQ(pointsOf(ChartKind::Speed, names::kTrials), trials);
  const std::vector<QPointF> chosen = pointsOf(ChartKind::Speed, "Chosen speed (10 rev/h)");
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].x(), engine().state.RPH);
  EXPECT_EQ(chosen[0].x(), 10);
  EXPECT_NE(std::find(trials.begin(), trials.end(), chosen[0]), trials.end());
  EXPECT_FALSE(hasSeries(ChartKind::Speed, names::kSpeedCurve));

  // The full curve on request, off the window's thread.
  ASSERT_TRUE(window().requestSpeedCurve());
  EXPECT_FALSE(window().requestSpeedCurve());  // one at a time
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window().speedCurveRunning(); }, 120000));
  const std::vector<QPointF> curve = pointsOf(ChartKind::Speed, names::kSpeedCurve);
  ASSERT_EQ(curve.size(), 69u);  // 2 to 36 rev/h by 0.5
  EXPECT_EQ(curve.front().x(), 2);
  EXPECT_EQ(curve.back().x(), 36);
  const auto lowest = std::min_element(curve.begin(), curve.end(), [](auto& a, auto& b) { return a.y() < b.y(); });
  EXPECT_EQ(lowest->x(), 10);
  for (const QPointF& t : trials) {
    const auto at = std::find_if(curve.begin(), curve.end(), [&](const QPointF& q) { return q.x() == t.x(); });
    ASSERT_NE(at, curve.end()) << t.x();
    EXPECT_EQ(at->y(), t.y()) << "at " << t.x() << " rev/h";
  }
}

TEST_F(ChartsTest, RedrawnAfterEachCalculationWithThePurgeInItsPieChartColour) {
  cases::Case c = designCase(cases::UnitSystem::IP);
  c.rotor.search = false;
  c.rotor.speed = 20;
  c.purge.share = 30;
  apply(c);
  const std::optional<cases::Profiles> p = cases::recordedProfiles(engine(), cases::UnitSystem::IP);
  ASSERT_TRUE(p && p->purge);

  EXPECT_TRUE(pointsOf(ChartKind::Speed, names::kTrials).empty());
  EXPECT_EQ(pointsOf(ChartKind::Speed, "Speed of the run, search off (20 rev/h)").size(), 1u);
  EXPECT_FALSE(hasSeries(ChartKind::Speed, "Chosen speed (20 rev/h)"));
  EXPECT_EQ(ys(ChartKind::Sectors, names::outletTemperature(Section::Purge)), p->purge->outletTemperature);
  EXPECT_EQ(ys(ChartKind::Sectors, names::outletTemperature(Section::Process)), p->process.outletTemperature);
  EXPECT_DOUBLE_EQ(pointsOf(ChartKind::Sectors, names::outletTemperature(Section::Process)).back().x(), 240);
  EXPECT_DOUBLE_EQ(pointsOf(ChartKind::Sectors, names::outletTemperature(Section::Purge)).back().x(), 360);
  EXPECT_EQ(ys(ChartKind::Matrix, names::matrixLoading(Section::Purge)), p->purge->matrixLoading);
  EXPECT_TRUE(hasSeries(ChartKind::Psychrometric, names::inletState(Section::Purge)));

  const std::pair<Section, QRgb> colours[] = {{Section::Process, qRgb(0, 0, 192)},
                                              {Section::Reactivation, qRgb(255, 0, 0)},
                                              {Section::Purge, qRgb(0, 192, 0)}};
  for (const auto& [section, rgb] : colours)
    EXPECT_EQ(series(ChartKind::Sectors, names::outletTemperature(section))->pen().color().rgb(), rgb);
}

// The saturation curve and the title follow the barometric pressure of the
// case's elevation.
TEST_F(ChartsTest, PsychrometricChartIsDrawnAtTheCasesElevation) {
  for (double elevationFt : {0.0, 5000.0}) {
    SCOPED_TRACE(elevationFt);
    cases::Case c = designCase(cases::UnitSystem::IP);
    c.elevation = elevationFt;
    apply(c);
    EXPECT_TRUE(chart(ChartKind::Psychrometric)->title().contains(QString("at %1 ft").arg(elevationFt)))
        << chart(ChartKind::Psychrometric)->title().toStdString();
    // Within the 1 % of the molar masses' ratio; 5000 ft lowers the pressure by 17 %.
    const double pressure = units::pressRatio(elevationFt);  // atm
    const std::vector<QPointF> saturation = pointsOf(ChartKind::Psychrometric, names::kSaturation);
    ASSERT_GT(saturation.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
      const QPointF q = saturation[i];
      const double psat = psychro::SatPress(units::celsiusFromFahrenheit(q.x()));
      EXPECT_NEAR(q.y(), 0.622 * psat / (pressure - psat) * units::kGrainsPerLb, 0.01 * q.y()) << q.x();
    }
  }
}

TEST_F(ChartsTest, ExportsEachChartAsPictureAndItsDataAsCsv) {
  QTemporaryDir dir;
  for (ChartKind kind : charts::kChartKinds) {
    SCOPED_TRACE(charts::chartKindName(kind));
    const QString base = dir.filePath(charts::chartKindName(kind));
    QString error;
    ASSERT_TRUE(window().exportImage(kind, base + ".png", &error)) << error.toStdString();
    EXPECT_EQ(QImage(base + ".png").size(), charts::kExportSize);
    ASSERT_TRUE(window().exportImage(kind, base + ".svg", &error)) << error.toStdString();
    QFile svg(base + ".svg");
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains("<svg"));
    EXPECT_TRUE(drawing.contains(chart(kind)->title().toUtf8())) << chart(kind)->title().toStdString();
    ASSERT_TRUE(window().exportCsv(kind, base + ".csv", &error));
  }
  QFile csv(dir.filePath("sectors.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
  const std::optional<cases::Profiles> p = cases::recordedProfiles(engine(), cases::UnitSystem::IP);
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[1], "section,step,angle_deg,outlet_temperature,outlet_moisture");
  EXPECT_EQ(lines.size(), 2 + 25 + 25 + 1);  // units, header, the two passes, the reactivation outlets
  EXPECT_EQ(lines[2].split(',')[3].toDouble(), p->process.outletTemperature[0]);

  QString error;
  EXPECT_FALSE(window().exportImage(ChartKind::Speed, dir.filePath("speed.jpg"), &error));
  EXPECT_TRUE(error.contains(".png or .svg")) << error.toStdString();
  EXPECT_FALSE(window().exportImage(ChartKind::Speed, dir.filePath("no/such/folder/speed.png"), &error));
  EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/speed.png")));
}

// The lines of the psychrometric chart lie within its plot area (an SVG
// picture does not clip them), and the relative humidity and enthalpy lines
// are named on the chart.
TEST_F(ChartsTest, PsychrometricLinesStayInThePlotAreaAndCarryLabels) {
  QChart* c = chart(ChartKind::Psychrometric);
  QValueAxis *x = nullptr, *y = nullptr;
  for (QAbstractAxis* a : c->axes()) (a->orientation() == Qt::Horizontal ? x : y) = qobject_cast<QValueAxis*>(a);
  ASSERT_TRUE(x && y);
  int lines = 0;
  for (QAbstractSeries* s : c->series()) {
    const QString name = s->name();
    if (!name.startsWith("RH") && !name.startsWith("Enthalpy") && name != names::kSaturation) continue;
    ++lines;
    for (const QPointF& p : qobject_cast<QXYSeries*>(s)->points()) {
      EXPECT_TRUE(p.x() >= x->min() && p.x() <= x->max() && p.y() >= y->min() && p.y() <= y->max())
          << name.toStdString() << " at " << p.x() << ", " << p.y();
    }
  }
  EXPECT_GT(lines, 10);
  QStringList labels;
  for (QGraphicsItem* item : c->childItems())
    if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) labels << text->text();
  EXPECT_TRUE(labels.contains("50 %")) << labels.join(", ").toStdString();
  EXPECT_TRUE(labels.contains("40")) << labels.join(", ").toStdString();  // BTU/lb
}

// Cycles are counted in whole numbers: no tick between two of them, and a
// label on each tick; humidities and loadings, never negative, start at
// zero; every temperature is drawn solid, the dashes being the humidities'.
TEST_F(ChartsTest, CycleTicksAreWholeAndAxesOfWhatCannotBeNegativeStartAtZero) {
  for (double speed : {4.0, 20.0}) {  // few cycles and many
    cases::Case c = designCase(cases::UnitSystem::IP);
    c.rotor.search = false;
    c.rotor.speed = speed;
    apply(c);
    QValueAxis* cycles = nullptr;
    for (QAbstractAxis* a : chart(ChartKind::Convergence)->axes(Qt::Horizontal)) cycles = qobject_cast<QValueAxis*>(a);
    ASSERT_NE(cycles, nullptr);
    EXPECT_EQ(cycles->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(cycles->tickInterval(), std::round(cycles->tickInterval())) << speed;
    EXPECT_GE(cycles->tickInterval(), 1);
    EXPECT_EQ(cycles->tickAnchor(), std::round(cycles->tickAnchor()));
    EXPECT_EQ(cycles->min(), std::round(cycles->min()));
    EXPECT_GE(cycles->max(), static_cast<double>(engine().frmMain.solver.cycles));
  }
  for (ChartKind kind : {ChartKind::Speed, ChartKind::Sectors, ChartKind::Matrix, ChartKind::Convergence})
    for (QAbstractAxis* a : chart(kind)->axes(Qt::Vertical)) {
      const QString title = a->titleText();
      if (title.contains("humidity") || title.contains("loading")) {
        EXPECT_EQ(qobject_cast<QValueAxis*>(a)->min(), 0) << title.toStdString();
      }
    }
  EXPECT_EQ(series(ChartKind::Sectors, names::kReactivationPassMean)->pen().style(), Qt::SolidLine);
}

// A point's tip stays while the pointer stays on the point.
TEST_F(ChartsTest, APointsTipStaysWhileThePointerStaysOnIt) {
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
  window().showChart(ChartKind::Speed);
  QXYSeries* trials = series(ChartKind::Speed, names::kTrials);
  ASSERT_TRUE(trials && trials->count() > 0);
  auto* view = window().findChild<QChartView*>("chart_speed");
  ASSERT_NE(view, nullptr);
  const QPoint on = view->mapToGlobal(chart(ChartKind::Speed)->mapToPosition(trials->at(0), trials).toPoint());
  QCursor::setPos(on);
  emit trials->hovered(trials->at(0), true);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains(names::kTrials)) << QToolTip::text().toStdString();
  QTest::qWait(1500);
  EXPECT_TRUE(QToolTip::isVisible());
  emit trials->hovered(trials->at(0), false);
  for (int i = 0; i < 40 && QToolTip::isVisible(); ++i) QTest::qWait(50);  // it fades out
  EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(ChartsTest, ViewMenuOpensTheChartsWithAShortcutOfItsOwn) {
  auto* action = main_->findChild<QAction*>("viewCharts");
  ASSERT_NE(action, nullptr);
  QList<QKeySequence> others;
  for (QAction* a : main_->findChildren<QAction*>())
    if (a != action && !a->shortcut().isEmpty()) others << a->shortcut();
  EXPECT_FALSE(action->shortcut().isEmpty());
  EXPECT_FALSE(others.contains(action->shortcut())) << action->shortcut().toString().toStdString();
  action->trigger();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(window().tabs()->count(), 5);
}

TEST_F(ChartsTest, CommandLineChartWritesTheFileWithoutADisplay) {
  QTemporaryDir dir;
  const QString caseFile = dir.filePath("design.json");
  cases::writeCaseFile(designCase(cases::UnitSystem::SI), caseFile.toStdString());
  struct Run {
    QStringList args;
    int exitCode;
    QString file;     // written when the run succeeds
    QString message;  // in the error output otherwise
  };
  const QString png = dir.filePath("sectors.png"), svg = dir.filePath("psychro.svg");
  const Run runs[] = {
      {{"--chart", "sectors", caseFile, "-o", png}, 0, png, {}},
      {{"--chart", "psychrometric", caseFile, "-o", svg}, 0, svg, {}},
      {{"--chart", "pie", caseFile, "-o", png + "2"}, 2, {}, "\"pie\" is not a chart"},
      {{"--chart", "speed", caseFile, "-o", dir.filePath("speed.jpg")}, 2, {}, ".png or .svg"},
      {{"--chart", "speed", caseFile}, 2, {}, "-o FILE"},
      {{"--chart", "speed", dir.filePath("missing.json"), "-o", dir.filePath("m.png")}, 2, {}, "missing.json"},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.args.join(' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(dir.filePath("config")));
    program.start(guiProgram(), r.args);
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), r.exitCode) << err.toStdString();
    if (!r.file.isEmpty()) {
      QFile out(r.file);
      ASSERT_TRUE(out.open(QIODevice::ReadOnly));
      const QByteArray bytes = out.readAll();
      EXPECT_TRUE(r.file.endsWith(".png") ? QImage::fromData(bytes).size() == charts::kExportSize
                                          : bytes.contains("°C") && bytes.contains("g/kg"));
    } else {
      EXPECT_TRUE(err.contains(r.message)) << err.toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("m.png")));
}

}  // namespace
}  // namespace zelbar::gui::testing
