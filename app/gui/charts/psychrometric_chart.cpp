// The psychrometric chart of a calculation at the case's elevation: the
// saturation curve, lines of equal relative humidity and enthalpy, the
// sections' inlet and outlet states and the process outlet's path.
#include <QLegend>
#include <QLegendMarker>
#include <cmath>

#include "gui/charts/chart_builders.h"
#include "gui/charts/chart_parts.h"
#include "model/units.h"
#include "psychro/psychrometrics.h"

namespace zelbar::gui::charts::parts {

namespace {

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

}  // namespace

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
  // The plot area in the axes' values (y up: the box's top is the lowest value).
  const QRectF plot(QPointF(tLo, 0), QPointF(tHi, wTop));
  auto rhCurve = [&](QLineSeries* series, double rh) {
    std::vector<QPointF> curve;
    for (int i = 0; i <= samples; ++i) {
      const double t = tLo + (tHi - tLo) * i / samples;
      const double w = ps.toW(ps.humidityRatio(ps.fromT(t), rh));
      curve.emplace_back(t, std::min(w, wTop * 1.5));
      if (w > wTop) break;
    }
    appendClipped(series, curve, plot);
  };
  rhCurve(line(chart, names::kSaturation, x, y, Qt::black, Qt::SolidLine, 2), 1.0);
  for (int rh = 10; rh <= 90; rh += 10) {
    QLineSeries* s = line(chart, names::relativeHumidity(rh), x, y, QColor(150, 150, 200), Qt::SolidLine, 1);
    rhCurve(s, rh / 100.0);
    if (s->count() > 0 && rh % 20 == 10) {  // every other line named, at the top or right end
      const QPointF end = s->at(s->count() - 1);
      labelAt(chart, s, QString("%1 %").arg(rh), QPointF(end.x(), end.y()), QColor(110, 110, 170));
    }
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
    std::vector<QPointF> enthalpyLine;
    for (int i = 0; i <= 40; ++i) {
      const double w = wTopKg * i / 40;
      const double tC = psychro::TempFromEnthalpy(ps.fromH(h), w);
      if (ps.humidityRatio(tC, 1.0) < w) break;  // beyond saturation
      enthalpyLine.emplace_back(ps.toT(tC), ps.toW(w));
    }
    appendClipped(s, enthalpyLine, plot);
    if (s->count() > 0) {  // named where it leaves the saturation curve
      const QPointF top = s->at(s->count() - 1);
      labelAt(chart, s, QString("%1").arg(h), top, QColor(140, 140, 140));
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

}  // namespace zelbar::gui::charts::parts
