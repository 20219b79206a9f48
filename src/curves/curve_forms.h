#pragma once
// The two forms of performance curve that whole-building programs read for
// a desiccant wheel, in those programs' units: the process entering dry bulb
// in °C, its humidity ratio in kg/kg and the process face velocity in m/s.
//
//   product ("user curves"): f(edb, ew) · g(v), with
//     f = C1 + C2·edb + C3·edb² + C4·ew + C5·ew² + C6·edb·ew,
//     g = D1 + D2·v + D3·v²,
//     g normalised to 1 at the nominal velocity;
//   sixteen terms: C1 + C2·edb + C3·edb² + C4·ew + C5·ew² + C6·v + C7·v²
//     + C8·edb·ew + C9·edb²·ew² + C10·edb·v + C11·edb²·v² + C12·ew·v
//     + C13·ew²·v² + C14·ln(edb) + C15·ln(ew) + C16·ln(v).
#include <array>
#include <cstddef>

namespace zelbar::curves {

// A process inlet state as the curves take it.
struct Inlet {
  double edbC = 0;      // entering dry bulb, °C
  double ewKgKg = 0;    // entering humidity ratio, kg/kg dry air
  double velMps = 0;    // process face velocity, m/s
};

// The four curves a wheel is described by, in this order.
enum class Quantity { LeavingDryBulb, LeavingHumidityRatio, RegenerationEnergy, RegenerationVelocity };
inline constexpr size_t kQuantities = 4;
// Their keys in documents ("leaving_dry_bulb", ...).
inline constexpr std::array<const char*, kQuantities> kQuantityKeys = {
    "leaving_dry_bulb", "leaving_humidity_ratio", "regeneration_energy", "regeneration_velocity"};
// Their units as the curves give them.
inline constexpr std::array<const char*, kQuantities> kQuantityUnits = {"C", "kg/kg", "J/kg", "m/s"};
using Values = std::array<double, kQuantities>;

inline constexpr size_t kBiquadraticTerms = 6;
inline constexpr size_t kQuadraticTerms = 3;
inline constexpr size_t kSixteenTerms = 16;

struct ProductCurve {
  std::array<double, kBiquadraticTerms> f{};  // of (edb, ew)
  std::array<double, kQuadraticTerms> g{};    // of v
  double operator()(const Inlet& x) const;
};

struct SixteenCurve {
  std::array<double, kSixteenTerms> c{};
  double operator()(const Inlet& x) const;
};

// The terms each coefficient multiplies, in coefficient order.
std::array<double, kBiquadraticTerms> biquadraticTerms(double edbC, double ewKgKg);
std::array<double, kQuadraticTerms> quadraticTerms(double velMps);
std::array<double, kSixteenTerms> sixteenTerms(const Inlet& x);

}  // namespace zelbar::curves
