#include "gui/charts/chart_builders.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QTextStream>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/colours.h"
#include "model/units.h"
#include "psychro/psychrometrics.h"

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

namespace {

QColor colourOf(Section s) { return sectionColour(static_cast<int>(s)); }

QString number(double v) { return QString::number(v, 'g', 17); }

QValueAxis* axis(QChart* chart, const QString& title, Qt::Alignment side) {
  auto* a = new QValueAxis;
  a->setTitleText(title);
  chart->addAxis(a, side);
  return a;
}

template <class Series>
Series* attach(QChart* chart, Series* series, const QString& name, QValueAxis* x, QValueAxis* y) {
  series->setName(name);
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  return series;
}

QLineSeries* line(QChart* chart, const QString& name, QValueAxis* x, QValueAxis* y, const QColor& colour,
                  Qt::PenStyle style = Qt::SolidLine, qreal width = 2) {
  auto* s = attach(chart, new QLineSeries, name, x, y);
  QPen pen(colour, width, style);
  s->setPen(pen);
  return s;
}

QScatterSeries* points(QChart* chart, const QString& name, QValueAxis* x, QValueAxis* y, const QColor& colour,
                       QScatterSeries::MarkerShape shape = QScatterSeries::MarkerShapeCircle, qreal size = 9) {
  auto* s = attach(chart, new QScatterSeries, name, x, y);
  s->setColor(colour);
  s->setBorderColor(colour.darker(150));
  s->setMarkerShape(shape);
  s->setMarkerSize(size);
  return s;
}

// Fits an axis to the values of its series with a margin, keeping a
// range of some width when all values are one.
void fit(QValueAxis* a, double lo, double hi, double margin = 0.05) {
  if (!(lo <= hi)) lo = 0, hi = 1;
  double pad = (hi - lo) * margin;
  if (pad <= 0) pad = std::max(std::abs(hi) * 0.05, 0.5);
  a->setRange(lo - pad, hi + pad);
  a->applyNiceNumbers();
}

struct Range {
  double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  void add(const std::vector<double>& values) {
    for (double v : values) add(v);
  }
  bool empty() const { return lo > hi; }
};

// The legend names a section once for its solid and dashed pair; the
// series keep their full names for the tooltips.
void legendBySection(QChart* chart, QLineSeries* solid, QLineSeries* dashed, Section s) {
  chart->legend()->markers(solid).front()->setLabel(sectionTitle(s));
  chart->legend()->markers(dashed).front()->setVisible(false);
}

QChart* newChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setAnimationOptions(QChart::NoAnimation);
  return chart;
}

QString temperatureTitle(const ChartData& d, const QString& what) { return what + ", " + d.temperatureUnit(); }
QString moistureTitle(const ChartData& d, const QString& what) { return what + ", " + d.moistureUnit(); }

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
    QScatterSeries* chosen =
        points(chart, QString("%1 (%2 rev/h)").arg(names::kChosenSpeed).arg(d.chosenSpeed), x, y, QColor(255, 160, 0),
               QScatterSeries::MarkerShapeStar, 20);
    chosen->append(d.chosenSpeed, d.chosenMoisture);
    xs.add(d.chosenSpeed), ys.add(d.chosenMoisture);
  }
  if (!xs.empty()) fit(x, xs.lo, xs.hi), fit(y, ys.lo, ys.hi);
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
    QLineSeries* m = line(chart, names::kReactivationPassMean, x, yT, QColor(255, 128, 128), Qt::DotLine, 2);
    m->append(from, mean), m->append(to, mean);
    ts.add(reported), ts.add(mean);
  }
  if (!ts.empty()) fit(yT, ts.lo, ts.hi), fit(yW, ws.lo, ws.hi);
  return chart;
}

// ---- Matrix ----

double depthAt(const ChartData& d, int cell, int cells) {
  return d.depthMm > 0 ? d.depthMm * (cell + 0.5) / cells : cell + 1;
}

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
  if (!ts.empty()) fit(yT, ts.lo, ts.hi), fit(yL, ls.lo, ls.hi);
  return chart;
}

// ---- Convergence ----

QChart* convergenceChart(const ChartData& d) {
  QChart* chart = newChart("Process outlet and balances per cycle");
  QValueAxis* x = axis(chart, "Cycle", Qt::AlignBottom);
  QValueAxis* yT = axis(chart, temperatureTitle(d, "Process outlet temperature"), Qt::AlignLeft);
  QValueAxis* yW = axis(chart, moistureTitle(d, "Process outlet humidity"), Qt::AlignRight);
  QValueAxis* yB = axis(chart, "Balance, %", Qt::AlignRight);
  x->setLabelFormat("%d");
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
  if (!cs.empty()) x->setRange(std::min(cs.lo, 1.0), std::max(cs.hi, 2.0));
  if (!ts.empty()) fit(yT, ts.lo, ts.hi), fit(yW, ws.lo, ws.hi);
  if (!bs.empty()) fit(yB, bs.lo, bs.hi);
  return chart;
}

// ---- Psychrometric chart ----

// The psychrometric curves are worked in °C and kg/kg with the engine's
// own functions and drawn in the data's units.
struct Psychro {
  const ChartData& d;
  double toT(double c) const { return d.si() ? c : units::fahrenheitFromCelsius(c); }
  double fromT(double t) const { return d.si() ? t : units::celsiusFromFahrenheit(t); }
  double perKg() const { return d.si() ? units::kGramsPerKg : units::kGrainsPerLb; }
  double toW(double kgPerKg) const { return kgPerKg * perKg(); }
  double fromW(double w) const { return w / perKg(); }
  // Enthalpy in the chart's units: kJ/kg from dry air at 0 °C, or BTU/lb
  // from dry air at 0 °F.
  double toH(double kJPerKg) const {
    if (d.si()) return kJPerKg;
    return (kJPerKg - psychro::Enthalpy(units::celsiusFromFahrenheit(0), 0)) / units::kKJPerKgPerBtuPerLb;
  }
  double fromH(double h) const {
    if (d.si()) return h;
    return h * units::kKJPerKgPerBtuPerLb + psychro::Enthalpy(units::celsiusFromFahrenheit(0), 0);
  }
  // Humidity ratio, kg/kg, of air at `tempC` and relative humidity `rh` (a fraction).
  double humidityRatio(double tempC, double rh) const {
    const double pv = rh * psychro::SatPress(tempC);
    if (pv >= d.pressureRatio) return std::numeric_limits<double>::infinity();
    return d.molRatio * pv / (d.pressureRatio - pv);
  }
};

QChart* psychrometricChart(const ChartData& d) {
  const double psia = d.pressureRatio * units::kStdAtmPsia;
  QChart* chart = newChart(QString("Psychrometric chart at %1 %2 (%3 %4)")
                               .arg(d.elevation)
                               .arg(d.elevationUnit())
                               .arg(d.si() ? psia * units::kKPaPerPsi : psia, 0, 'f', d.si() ? 2 : 3)
                               .arg(d.si() ? "kPa" : "psia"));
  QValueAxis* x = axis(chart, temperatureTitle(d, "Dry-bulb temperature"), Qt::AlignBottom);
  QValueAxis* y = axis(chart, moistureTitle(d, "Humidity ratio"), Qt::AlignRight);
  const Psychro ps{d};

  // The range: every state of the chart with some room.
  Range ts, ws;
  for (Section s : kSections) {
    const SectionStates& st = d.section(s);
    if (!st.present) continue;
    ts.add(st.inletTemperature), ts.add(st.outletTemperature);
    ws.add(st.inletMoisture), ws.add(st.outletMoisture);
  }
  if (const cases::SectionProfiles* p = d.profile(Section::Process)) ts.add(p->outletTemperature), ws.add(p->outletMoisture);
  if (ts.empty()) ts.add(ps.toT(0)), ts.add(ps.toT(50)), ws.add(0), ws.add(ps.toW(0.02));
  const double step = d.si() ? 5 : 10;
  const double tLo = std::floor((ts.lo - step) / step) * step, tHi = std::ceil((ts.hi + step) / step) * step;
  const double wHi = std::max(ws.hi * 1.25, ps.toW(0.005));
  x->setRange(tLo, tHi);
  x->setTickType(QValueAxis::TicksDynamic);
  x->setTickAnchor(tLo);
  x->setTickInterval(2 * step);
  x->setLabelFormat("%.0f");
  y->setRange(0, wHi);
  y->applyNiceNumbers();
  const double wTop = y->max();

  // Curves of constant relative humidity, from the lowest temperature up to
  // where they leave the top of the chart.
  const int samples = 200;
  auto rhCurve = [&](QLineSeries* series, double rh) {
    for (int i = 0; i <= samples; ++i) {
      const double t = tLo + (tHi - tLo) * i / samples;
      const double w = ps.toW(ps.humidityRatio(ps.fromT(t), rh));
      series->append(t, std::min(w, wTop * 1.5));
      if (w > wTop) break;
    }
  };
  rhCurve(line(chart, names::kSaturation, x, y, Qt::black, Qt::SolidLine, 2), 1.0);
  for (int rh = 10; rh <= 90; rh += 10) {
    QLineSeries* s = line(chart, names::relativeHumidity(rh), x, y, QColor(150, 150, 200), Qt::SolidLine, 1);
    rhCurve(s, rh / 100.0);
    QLegendMarker* marker = chart->legend()->markers(s).front();
    if (rh == 10)
      marker->setLabel("RH 10 % to 90 %");  // one entry for the family
    else
      marker->setVisible(false);
  }
  // Lines of constant enthalpy, from the saturation curve down to dry air.
  const double hStep = d.si() ? 20 : 10;  // kJ/kg, BTU/lb
  const double hLo = std::ceil(ps.toH(psychro::Enthalpy(ps.fromT(tLo), 0)) / hStep) * hStep;
  const double wTopKg = ps.fromW(wTop);
  const double hHi = ps.toH(psychro::Enthalpy(ps.fromT(tHi), wTopKg));
  bool first = true;
  for (double h = hLo; h <= hHi && h < hLo + 60 * hStep; h += hStep) {
    QLineSeries* s = line(chart, QString("Enthalpy %1 %2").arg(h).arg(d.si() ? "kJ/kg" : "BTU/lb"), x, y,
                          QColor(190, 190, 190), Qt::DashLine, 1);
    for (int i = 0; i <= 40; ++i) {
      const double w = wTopKg * i / 40;
      const double tC = psychro::TempFromEnthalpy(ps.fromH(h), w);
      if (ps.humidityRatio(tC, 1.0) < w) break;  // beyond saturation
      s->append(ps.toT(tC), ps.toW(w));
    }
    if (!first) chart->legend()->markers(s).front()->setVisible(false);
    if (first) s->setName(QString("Enthalpy every %1 %2").arg(hStep).arg(d.si() ? "kJ/kg" : "BTU/lb"));
    first = false;
  }

  if (const cases::SectionProfiles* p = d.profile(Section::Process)) {
    QLineSeries* path = line(chart, names::kProcessPath, x, y, colourOf(Section::Process), Qt::SolidLine, 2.5);
    for (size_t i = 0; i < p->outletTemperature.size(); ++i) path->append(p->outletTemperature[i], p->outletMoisture[i]);
  }
  for (Section s : kSections) {
    const SectionStates& st = d.section(s);
    if (!st.present) continue;
    points(chart, names::inletState(s), x, y, colourOf(s), QScatterSeries::MarkerShapeCircle, 11)
        ->append(st.inletTemperature, st.inletMoisture);
    if (d.profiles)
      points(chart, names::outletState(s), x, y, colourOf(s).lighter(140), QScatterSeries::MarkerShapeRectangle, 11)
          ->append(st.outletTemperature, st.outletMoisture);
  }
  chart->legend()->setAlignment(Qt::AlignRight);  // room for the long names
  return chart;
}

// ---- CSV ----

void csvSections(QTextStream& out, const ChartData& d, bool matrix) {
  out << (matrix ? "section,cell,depth_mm,matrix_temperature,matrix_loading\n"
                 : "section,step,angle_deg,outlet_temperature,outlet_moisture\n");
  for (Section s : kSections) {
    const cases::SectionProfiles* p = d.profile(s);
    if (!p) continue;
    const auto& a = matrix ? p->matrixTemperature : p->outletTemperature;
    const auto& b = matrix ? p->matrixLoading : p->outletMoisture;
    for (size_t i = 0; i < a.size(); ++i) {
      const int n = static_cast<int>(a.size()), k = static_cast<int>(i);
      out << sectionTitle(s).toLower() << ',' << i + 1 << ','
          << number(matrix ? depthAt(d, k, n) : d.angleAt(s, k, n)) << ',' << number(a[i]) << ',' << number(b[i])
          << '\n';
    }
  }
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

QString chartCsv(ChartKind kind, const ChartData& d) {
  QString text;
  QTextStream out(&text);
  const QString units = QString("# units: %1 (temperatures %2, moistures %3)\n")
                            .arg(d.si() ? "SI" : "IP", d.temperatureUnit(), d.moistureUnit());
  out << units;
  switch (kind) {
    case ChartKind::Speed:
      out << "series,speed,outlet_moisture,outlet_temperature\n";
      for (const cases::Trial& t : d.trials) out << "trial," << number(t.speed) << ',' << number(t.outletMoisture) << ",\n";
      if (d.profiles) out << "chosen," << number(d.chosenSpeed) << ',' << number(d.chosenMoisture) << ",\n";
      for (const cases::SpeedPoint& p : d.speedCurve)
        out << "curve," << number(p.speed) << ',' << number(p.outletMoisture) << ',' << number(p.outletTemperature)
            << '\n';
      break;
    case ChartKind::Sectors:
      csvSections(out, d, false);
      if (const cases::SectionProfiles* p = d.profile(Section::Reactivation))
        out << "# reactivation outlet temperature reported (energy closure): "
            << number(d.section(Section::Reactivation).outletTemperature)
            << "; pass mean: " << number(meanOf(p->outletTemperature)) << '\n';
      break;
    case ChartKind::Matrix: csvSections(out, d, true); break;
    case ChartKind::Convergence:
      out << "cycle,outlet_temperature,outlet_moisture,temperature_balance,moisture_balance\n";
      if (d.profiles)
        for (const cases::ConvergencePoint& c : d.profiles->convergence)
          out << c.cycle << ',' << number(c.outletTemperature) << ',' << number(c.outletMoisture) << ','
              << (c.temperatureBalance ? number(*c.temperatureBalance) : QString()) << ','
              << (c.moistureBalance ? number(*c.moistureBalance) : QString()) << '\n';
      break;
    case ChartKind::Psychrometric:
      out << "state,temperature,moisture\n";
      for (Section s : kSections) {
        const SectionStates& st = d.section(s);
        if (!st.present) continue;
        const QString name = sectionTitle(s).toLower();
        out << name << "_inlet," << number(st.inletTemperature) << ',' << number(st.inletMoisture) << '\n';
        if (d.profiles)
          out << name << "_outlet," << number(st.outletTemperature) << ',' << number(st.outletMoisture) << '\n';
      }
      if (const cases::SectionProfiles* p = d.profile(Section::Process))
        for (size_t i = 0; i < p->outletTemperature.size(); ++i)
          out << "process_path_" << i + 1 << ',' << number(p->outletTemperature[i]) << ','
              << number(p->outletMoisture[i]) << '\n';
      break;
  }
  return text;
}

}  // namespace zelbar::gui::charts
