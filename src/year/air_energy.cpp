// Face areas, air flows, heater input and fan power of a wheel.
#include "year/air_energy.h"

#include <algorithm>

#include "psychro/psychrometrics.h"
#include "solver/air_flow.h"

namespace zelbar::year {

namespace {
constexpr double kDegreesPerTurn = 360;
constexpr double kSecondsPerHour = 3600;
}  // namespace

FaceAreas openFaceAreas(const cases::Case& c) {
  const auto& v = c.velocityCalculator;
  if (!(v.rotorDiameterMm > 0))
    throw FlowError("\"velocity_calculator.rotor_diameter_mm\" must be above 0: the air flows come from the rotor's face");
  if (!(v.openAreaPct > 0))
    throw FlowError("\"velocity_calculator.open_area_pct\" must be above 0: the air flows come from the rotor's open face");
  const double open = openAreaM2(v.rotorDiameterMm, v.openAreaPct / 100);
  const double reactivation = c.reactivation.share / kDegreesPerTurn, purge = c.purge.share / kDegreesPerTurn;
  return {open * (1 - reactivation - purge), open * reactivation, open * purge};
}

double velocityMps(const cases::Case& c, double velocity) {
  return c.units == cases::UnitSystem::SI ? velocity : velocity * units::kMpsPerFpm;
}

double dryAirFlowKgH(double faceVelocityMps, double areaM2) { return massFlux(faceVelocityMps) * areaM2; }

double heatingRiseKJPerKg(double sourceC, double sourceW, double setPointC) {
  return psychro::Enthalpy(setPointC, sourceW) - psychro::Enthalpy(sourceC, sourceW);
}

double heaterInputKW(double dryAirKgH, double sourceC, double sourceW, double setPointC) {
  return dryAirKgH * std::max(heatingRiseKJPerKg(sourceC, sourceW, setPointC), 0.0) / kSecondsPerHour;
}

double fanPowerW(double pressureDropPa, double faceVelocityMps, double areaM2, double efficiency) {
  return pressureDropPa * faceVelocityMps * areaM2 / efficiency;
}

}  // namespace zelbar::year
