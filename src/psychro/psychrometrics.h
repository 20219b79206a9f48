#pragma once
// Moist-air properties of the engine. Temperatures in °C unless a name says
// otherwise, humidity ratios in kg water per kg dry air, pressures in atm
// unless a name says otherwise. Faults raise run-time errors (toolkit/fp.h).
#include <cmath>

#include "model/units.h"
#include "toolkit/fp.h"

namespace zelbar::psychro {

using units::kRankineOffset;  // °F to °R
using units::kStdAtmPsia;     // standard atmosphere, psia
inline constexpr double kFreezingRankine = 491.67;  // 32 °F in °R
inline constexpr double kMolWeightRatio = 0.62198;  // water / dry air, correlations of this file
inline constexpr double kDewPointFloor = 1e-6;      // kg/kg, replaces a negative humidity ratio
inline constexpr double kCpAirKJ = 1.006;           // kJ/(kg·K)
inline constexpr double kCpVaporKJ = 1.805;         // kJ/(kg·K)
inline constexpr double kLatentHeat0KJ = 2501.0;    // kJ/kg at 0 °C

// Hyland–Wexler saturation pressure over liquid water, ln of psia, TR in °R.
inline double LnSatPressWaterRankine(double tempR) {
  return fp::div(-10440.397, tempR) - 11.29465 - 0.027022355 * tempR + 1.289036e-5 * tempR * tempR -
         2.4780681e-9 * tempR * tempR * tempR + 6.5459673 * fp::log(tempR);
}

// Hyland–Wexler saturation pressure over ice, ln of psia, TR in °R.
inline double LnSatPressIceRankine(double tempR) {
  return fp::div(-10214.165, tempR) - 4.8932428 - 0.0053765794 * tempR + 1.9202377e-7 * tempR * tempR +
         3.5575832e-10 * tempR * tempR * tempR - 9.0344688e-14 * tempR * tempR * tempR * tempR +
         4.1635019 * fp::log(tempR);
}

// Saturation vapour pressure, atm, over ice at or below 0 °C and over water
// above (ASHRAE Handbook—Fundamentals, inch-pound form). Only the form taken
// is evaluated: the other cannot change the result, and at or below absolute
// zero both fail alike (a division by zero or the logarithm of a negative
// number). The ice form's fourth power would overflow only beyond 1e77 °R.
inline double RankineOfCelsius(double tempC) { return tempC * 1.8 + 32 + kRankineOffset; }
inline double LnSatPressRankine(double tempR) {
  return tempR <= kFreezingRankine ? LnSatPressIceRankine(tempR) : LnSatPressWaterRankine(tempR);
}
inline double SatPressOfLn(double lnPsia) { return fp::exp(lnPsia) / kStdAtmPsia; }
inline double SatPress(double tempC) { return SatPressOfLn(LnSatPressRankine(RankineOfCelsius(tempC))); }

// Relative humidity, %, of air at `tempC` with humidity ratio `w` at a
// barometric pressure of `pressRatio` atm, for the water to dry air ratio
// `molRatio` of molecular weights: the outlet humidity the window shows.
inline double RelativeHumidityPct(double tempC, double w, double pressRatio, double molRatio) {
  return fp::div(fp::div(pressRatio * w * 100, w + molRatio), SatPress(tempC));
}

// Saturation vapour pressures of n temperatures, each as SatPress gives it:
// every logarithm first, then every exponential, so that the independent
// evaluations overlap. At most kSatPressBatch at once.
inline constexpr int kSatPressBatch = 8;
inline void SatPressOfEach(const double* tempC, double* psat, int n) {
  double lnPsia[kSatPressBatch];
  for (int i = 0; i < n; ++i) lnPsia[i] = LnSatPressRankine(RankineOfCelsius(tempC[i]));
  for (int i = 0; i < n; ++i) psat[i] = SatPressOfLn(lnPsia[i]);
}

// Humidity ratio from vapour pressure pv and total pressure p (same unit),
// rounded to single precision.
float HumRatio(double pv, double p);

// Dew point, °F, from humidity ratio w (kg/kg) and total pressure in psia.
// A negative w is replaced by 1e-6 in the caller's variable.
double DPx(double& w, double pressurePsia);

// Moist-air enthalpy, kJ per kg dry air.
inline double Enthalpy(double tempC, double w) {
  return fp::checked(kCpAirKJ * tempC + w * (kLatentHeat0KJ + kCpVaporKJ * tempC));
}

// Temperature, °C, of moist air with enthalpy h (kJ/kg dry air) and humidity ratio w.
inline double TempFromEnthalpy(double h, double w) {
  return fp::div(h - kLatentHeat0KJ * w, kCpAirKJ + kCpVaporKJ * w);
}

}  // namespace zelbar::psychro
