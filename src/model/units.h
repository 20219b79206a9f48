#pragma once
// Unit conversions at the edges of the engine (the engine holds SI values,
// the elevation alone in feet).
namespace zelbar::units {

inline constexpr double kMpsPerFpm = 0.00508;          // m/s per ft/min
inline constexpr double kFpmPerMpsClass = 196.85;      // ft/min per m/s, as the public class converts
inline constexpr double kGrainsPerLb = 7000;           // grains per pound
inline constexpr double kGramsPerKg = 1000;
inline constexpr double kPaPerInWC = 249.09;           // Pa per inch of water column
inline constexpr double kScfmPerM3h = 0.588577779;     // scfm per m³/h
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kStdAtmPsia = 14.696;          // standard atmosphere, psia
inline constexpr double kKPaPerPsi = 6.894757;
inline constexpr double kKJPerKgPerBtuPerLb = 2.326;   // enthalpy, kJ/kg per BTU/lb
inline constexpr double kLbFt3PerKgM3 = 0.06242;       // lb/ft³ per kg/m³
inline constexpr double kKJPerKcal = 4.1868;

inline double fahrenheitFromCelsius(double c) { return c * 1.8 + 32; }
inline double celsiusFromFahrenheit(double f) { return (f - 32) / 1.8; }

// Barometric pressure, psia, at an elevation in feet: the standard
// atmosphere less a linear and plus a quadratic term of the elevation.
inline constexpr double kPressureFallPsiaPerFt = 0.000529560941478;
inline constexpr double kPressureCurvePsiaPerFt2 = 1.0592442992e-10;
inline double sitePressurePsia(double elevationFt) {
  return kStdAtmPsia - kPressureFallPsiaPerFt * elevationFt + kPressureCurvePsiaPerFt2 * elevationFt * elevationFt;
}
// Barometric pressure as a fraction of the standard atmosphere.
inline double pressRatio(double elevationFt) { return sitePressurePsia(elevationFt) / kStdAtmPsia; }

}  // namespace zelbar::units
