#pragma once
// The year's quantities between the engine's SI and a case's unit system,
// and the window's input limits that bound its controls.
#include <string>

#include "case/case.h"
#include "model/units.h"
#include "weather/weather.h"
#include "window/frm_main.h"

namespace zelbar::year {

using weather::kPaPerAtm;
inline constexpr double kKgPerLb = 0.45359237;
inline constexpr double kBtuPerHourPerKW = 3412.1416;
inline constexpr double kWPerKW = 1000;

inline bool isSI(cases::UnitSystem u) { return u == cases::UnitSystem::SI; }

inline double temperatureC(cases::UnitSystem u, double t) { return isSI(u) ? t : units::celsiusFromFahrenheit(t); }
inline double temperatureOfC(cases::UnitSystem u, double c) { return isSI(u) ? c : units::fahrenheitFromCelsius(c); }
inline double moistureKgKg(cases::UnitSystem u, double m) {
  return m / (isSI(u) ? units::kGramsPerKg : units::kGrainsPerLb);
}
inline double moistureOfKgKg(cases::UnitSystem u, double w) {
  return w * (isSI(u) ? units::kGramsPerKg : units::kGrainsPerLb);
}
inline double elevationOfFt(cases::UnitSystem u, double ft) { return isSI(u) ? ft * units::kMetresPerFoot : ft; }
inline double elevationOfM(cases::UnitSystem u, double m) { return isSI(u) ? m : m / units::kMetresPerFoot; }
inline double pressureDropPa(cases::UnitSystem u, double dp) { return isSI(u) ? dp : dp * units::kPaPerInWC; }
inline double waterOfKgH(cases::UnitSystem u, double kgh) { return isSI(u) ? kgh : kgh / kKgPerLb; }
inline double heatOfKW(cases::UnitSystem u, double kw) { return isSI(u) ? kw : kw * kBtuPerHourPerKW; }

inline const char* temperatureUnit(cases::UnitSystem u) { return isSI(u) ? "°C" : "°F"; }
inline const char* moistureUnit(cases::UnitSystem u) { return isSI(u) ? "g/kg" : "gr/lb"; }
inline const char* waterRateUnit(cases::UnitSystem u) { return isSI(u) ? "kg/h" : "lb/h"; }
inline const char* waterUnit(cases::UnitSystem u) { return isSI(u) ? "kg" : "lb"; }
inline const char* heatRateUnit(cases::UnitSystem u) { return isSI(u) ? "kW" : "BTU/h"; }
inline const char* heatUnit(cases::UnitSystem u) { return isSI(u) ? "kWh" : "BTU"; }
inline const char* heatPerWaterUnit(cases::UnitSystem u) { return isSI(u) ? "kWh/kg" : "BTU/lb"; }
inline const char* velocityUnit(cases::UnitSystem u) { return isSI(u) ? "m/s" : "sfpm"; }
inline const char* elevationUnit(cases::UnitSystem u) { return isSI(u) ? "m" : "ft"; }

// The shortest text that reads back to the number.
std::string numberText(double v);

// The input range limits of the window (inch-pound), as a started engine holds them.
const RangeLimits& modelLimits();

}  // namespace zelbar::year
