// The case of one weather hour: the case's own, with the hour's outdoor air
// at the inlets the year's section names, the site's elevation and the
// control's value.
#include "psychro/psychrometrics.h"
#include "year/year.h"
#include "year/year_units.h"

namespace zelbar::year {

namespace {

// The process inlet, °C and kg/kg: the outdoor air, or its mix with the
// return air at the return fraction (humidity ratios and enthalpies mixed by
// the dry air's shares).
std::pair<double, double> processInletSI(const YearCase& y, const weather::Hour& h) {
  if (y.year.processInlet != Inlet::Mix) return {h.dryBulbC, h.humidityRatio};
  const cases::UnitSystem u = y.base.units;
  const double f = y.year.returnFraction;
  const double tR = temperatureC(u, y.year.returnAir.temperature), wR = moistureKgKg(u, y.year.returnAir.moisture);
  const double w = (1 - f) * h.humidityRatio + f * wR;
  const double enthalpy = (1 - f) * psychro::Enthalpy(h.dryBulbC, h.humidityRatio) + f * psychro::Enthalpy(tR, wR);
  return {psychro::TempFromEnthalpy(enthalpy, w), w};
}

}  // namespace

cases::Case hourCase(const YearCase& y, const weather::Weather& w, const weather::Hour& h,
                     std::optional<double> controlValue) {
  cases::Case c = y.base;
  const cases::UnitSystem u = c.units;
  const auto [tP, wP] = processInletSI(y, h);
  c.process.temperature = temperatureOfC(u, tP);
  c.process.moisture = moistureOfKgKg(u, wP);
  // The heater warms its source air to the case's reactivation temperature:
  // the inlet keeps the source's moisture.
  c.reactivation.moisture = y.year.reactivationInlet == Inlet::Fixed ? y.year.reactivationAir.moisture
                                                                     : moistureOfKgKg(u, h.humidityRatio);
  if (c.purge.share > 0) {
    const bool fixed = y.year.purgeInlet == Inlet::Fixed;
    c.purge.temperature = fixed ? y.year.purgeAir.temperature : temperatureOfC(u, h.dryBulbC);
    c.purge.moisture = fixed ? y.year.purgeAir.moisture : moistureOfKgKg(u, h.humidityRatio);
  }
  bool clamped = false;
  c.elevation = y.year.site == SiteElevation::StationPressure
                    ? elevationOfFt(u, elevationOfPressureFt(h.pressurePa, clamped))
                    : elevationOfM(u, w.site.elevationM);
  if (!controlValue) return c;
  switch (y.year.control) {
    case Control::None: break;
    case Control::Bypass: c.process.velocity = y.base.process.velocity * (1 - *controlValue); break;
    case Control::ReactivationTemperature: c.reactivation.temperature = *controlValue; break;
    case Control::Speed:
      c.rotor.search = false;
      c.rotor.speed = *controlValue;
      break;
  }
  return c;
}

}  // namespace zelbar::year
