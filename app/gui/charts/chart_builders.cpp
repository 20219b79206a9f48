#include "gui/charts/chart_builders.h"

#include <QLegend>
#include <QLegendMarker>
#include <algorithm>

#include "gui/charts/chart_parts.h"

namespace zelbar::gui::charts {

namespace names {
QString outletTemperature(Section s) { return sectionTitle(s) + " outlet temperature"; }
QString outletMoisture(Section s) { return sectionTitle(s) + " outlet humidity"; }
QString matrixTemperature(Section s) { return sectionTitle(s) + " matrix temperature"; }
QString matrixLoading(Section s) { return sectionTitle(s) + " matrix loading"; }
QString inletState(Section s) { return sectionTitle(s) + " inlet"; }
QString outletState(Section s) { return sectionTitle(s) + " outlet (mean)"; }
QString relativeHumidity(int percent) { return QString("RH %1 %").arg(percent); }
}  // namespace names

using namespace parts;

namespace {

// ---- Speed ----

QChart* speedChart(const ChartData& d) {
  QChart* chart = newChart("Process outlet humidity against rotor speed");
  QValueAxis* x = axis(chart, "Rotor speed, rev/h", Qt::AlignBottom);
  QValueAxis* y = axis(chart, moistureTitle(d, "Process outlet humidity"), Qt::AlignLeft);
  Range xs, ys;
  if (!d.speedCurve.empty()) {
    QLineSeries* curve = line(chart, names::kSpeedCurve, x, y, QColor(96, 96, 96), Qt::SolidLine, 1.5);
    for (const cases::SpeedPoint& p : d.speedCurve) {
      curve->append(p.speed, p.outletMoisture);
      xs.add(p.speed), ys.add(p.outletMoisture);
    }
  }
  QScatterSeries* trials = points(chart, names::kTrials, x, y, colourOf(Section::Process));
  for (const cases::Trial& t : d.trials) {
    trials->append(t.speed, t.outletMoisture);
    xs.add(t.speed), ys.add(t.outletMoisture);
  }
  if (d.profiles) {
    // The search's choice, or with the search off the speed the case gave.
    const char* what = d.trials.empty() ? names::kSpeedOfTheRun : names::kChosenSpeed;
    QScatterSeries* chosen = points(chart, QString("%1 (%2 rev/h)").arg(what).arg(d.chosenSpeed), x, y,
                                    QColor(255, 160, 0), QScatterSeries::MarkerShapeStar, 20);
    chosen->append(d.chosenSpeed, d.chosenMoisture);
    xs.add(d.chosenSpeed), ys.add(d.chosenMoisture);
  }
  if (!xs.empty()) fit(x, xs.lo, xs.hi), fitFromZero(y, ys.hi);
  return chart;
}

// ---- Sectors ----

QChart* sectorsChart(const ChartData& d) {
  QChart* chart = newChart("Outlet air through each section (last cycle)");
  QValueAxis* x = axis(chart, "Angle round the wheel, degrees", Qt::AlignBottom);
  QValueAxis* yT = axis(chart, temperatureTitle(d, "Outlet temperature (solid)"), Qt::AlignLeft);
  QValueAxis* yW = axis(chart, moistureTitle(d, "Outlet humidity (dashed)"), Qt::AlignRight);
  x->setRange(0, 360);
  x->setTickCount(9);
  x->setLabelFormat("%.0f");
  Range ts, ws;
  for (Section s : kSections) {
    const cases::SectionProfiles* p = d.profile(s);
    if (!p) continue;
    const int steps = static_cast<int>(p->outletTemperature.size());
    QLineSeries* t = line(chart, names::outletTemperature(s), x, yT, colourOf(s));
    QLineSeries* w = line(chart, names::outletMoisture(s), x, yW, colourOf(s), Qt::DashLine);
    legendBySection(chart, t, w, s);
    for (int i = 0; i < steps; ++i) {
      t->append(d.angleAt(s, i, steps), p->outletTemperature[i]);
      w->append(d.angleAt(s, i, steps), p->outletMoisture[i]);
    }
    ts.add(p->outletTemperature), ws.add(p->outletMoisture);
  }
  // The reactivation outlet the results report comes from the energy
  // closure; the mean of its pass is another figure, shown beside it.
  if (const cases::SectionProfiles* p = d.profile(Section::Reactivation)) {
    const double from = d.sectionStartDeg(Section::Reactivation);
    const double to = from + d.section(Section::Reactivation).shareDeg;
    const double reported = d.section(Section::Reactivation).outletTemperature;
    const double mean = meanOf(p->outletTemperature);
    QLineSeries* r = line(chart, names::kReportedReactivationTemperature, x, yT, QColor(128, 0, 0), Qt::SolidLine, 3);
    r->append(from, reported), r->append(to, reported);
    // Solid as every temperature here; dashes are the humidities'.
    QLineSeries* m = line(chart, names::kReactivationPassMean, x, yT, QColor(255, 128, 128), Qt::SolidLine, 1.5);
    m->append(from, mean), m->append(to, mean);
    ts.add(reported), ts.add(mean);
  }
  if (!ts.empty()) fit(yT, ts.lo, ts.hi), fitFromZero(yW, ws.hi);
  return chart;
}

// ---- Matrix ----

QChart* matrixChart(const ChartData& d) {
  QChart* chart = newChart("Matrix through the depth at the end of each pass (last cycle)");
  QValueAxis* x = axis(chart,
                       d.depthMm > 0 ? "Depth from the process inlet face, mm" : "Depth cell from the process inlet face",
                       Qt::AlignBottom);
  QValueAxis* yT = axis(chart, temperatureTitle(d, "Matrix temperature (solid)"), Qt::AlignLeft);
  QValueAxis* yL = axis(chart, "Matrix loading (dashed), kg/kg", Qt::AlignRight);
  Range ts, ls;
  int cellsMax = 1;
  for (Section s : kSections) {
    const cases::SectionProfiles* p = d.profile(s);
    if (!p) continue;
    const int cells = static_cast<int>(p->matrixTemperature.size());
    cellsMax = std::max(cellsMax, cells);
    QLineSeries* t = line(chart, names::matrixTemperature(s), x, yT, colourOf(s));
    QLineSeries* l = line(chart, names::matrixLoading(s), x, yL, colourOf(s), Qt::DashLine);
    legendBySection(chart, t, l, s);
    for (int i = 0; i < cells; ++i) {
      t->append(depthAt(d, i, cells), p->matrixTemperature[i]);
      l->append(depthAt(d, i, cells), p->matrixLoading[i]);
    }
    ts.add(p->matrixTemperature), ls.add(p->matrixLoading);
  }
  x->setRange(0, d.depthMm > 0 ? d.depthMm : cellsMax + 1);
  if (!ts.empty()) fit(yT, ts.lo, ts.hi), fitFromZero(yL, ls.hi);
  return chart;
}

// ---- Convergence ----

QChart* convergenceChart(const ChartData& d) {
  const bool stopped = d.profiles && !d.profiles->converged;
  QChart* chart = newChart(stopped ? "Process outlet and balances per cycle: not converged (the run stopped at its "
                                     "cycle limit)"
                                   : "Process outlet and balances per cycle");
  QValueAxis* x = axis(chart, "Cycle", Qt::AlignBottom);
  QValueAxis* yT = axis(chart, temperatureTitle(d, "Process outlet temperature"), Qt::AlignLeft);
  QValueAxis* yW = axis(chart, moistureTitle(d, "Process outlet humidity"), Qt::AlignRight);
  QValueAxis* yB = axis(chart, "Balance, %", Qt::AlignRight);
  QLineSeries* t = line(chart, names::kConvergenceTemperature, x, yT, colourOf(Section::Process));
  QLineSeries* w = line(chart, names::kConvergenceMoisture, x, yW, colourOf(Section::Process), Qt::DashLine);
  QLineSeries* bt = line(chart, names::kTemperatureBalance, x, yB, QColor(200, 100, 0));
  QLineSeries* bw = line(chart, names::kMoistureBalance, x, yB, QColor(0, 150, 150));
  Range ts, ws, bs, cs;
  if (d.profiles)
    for (const cases::ConvergencePoint& c : d.profiles->convergence) {
      const double cycle = static_cast<double>(c.cycle);
      t->append(cycle, c.outletTemperature), w->append(cycle, c.outletMoisture);
      ts.add(c.outletTemperature), ws.add(c.outletMoisture), cs.add(cycle);
      if (c.temperatureBalance) bt->append(cycle, *c.temperatureBalance * 100), bs.add(*c.temperatureBalance * 100);
      if (c.moistureBalance) bw->append(cycle, *c.moistureBalance * 100), bs.add(*c.moistureBalance * 100);
    }
  fitWholeNumbers(x, cs.empty() ? 1 : std::min(cs.lo, 1.0), cs.empty() ? 2 : std::max(cs.hi, 2.0));
  if (!ts.empty()) fit(yT, ts.lo, ts.hi), fitFromZero(yW, ws.hi);
  if (!bs.empty()) fit(yB, bs.lo, bs.hi);
  return chart;
}

}  // namespace

QChart* makeChart(ChartKind kind, const ChartData& data) {
  switch (kind) {
    case ChartKind::Speed: return speedChart(data);
    case ChartKind::Sectors: return sectorsChart(data);
    case ChartKind::Matrix: return matrixChart(data);
    case ChartKind::Convergence: return convergenceChart(data);
    case ChartKind::Psychrometric: return psychrometricChart(data);
  }
  return newChart({});
}

}  // namespace zelbar::gui::charts
