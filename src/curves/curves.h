#pragma once
// Performance curves of a wheel for whole-building programs: the detailed
// model run over a range of process inlet states, and the programs' curve
// forms fitted to it.
//
// The case gives the wheel: depth, cell model and parameters, shares, speed
// or speed search, and the reactivation temperature, which is the nominal
// regeneration temperature. At each design point the process inlet takes
// the point's dry bulb, moisture and face velocity; the reactivation air is
// that air heated to the nominal temperature at the same humidity ratio, as
// outdoor air is heated in the year runs, and a purge section takes that air
// as it is; the reactivation and purge face velocities keep the case's ratio
// to the process face velocity (or the case's own values, when fixed). The
// nominal velocity is the case's process face velocity.
//
// Each curve is one of the four quantities: the process leaving dry bulb
// (°C), leaving humidity ratio (kg/kg), the regeneration energy per water
// removed (J/kg: the heater's input, which raises the reactivation air from
// the process inlet state to the nominal temperature, over the water the
// process air loses) and the regeneration face velocity (m/s).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "case/case.h"
#include "curves/curve_forms.h"
#include "curves/design.h"

namespace zelbar::curves {

// A range of a process inlet quantity, in the case's units.
struct Range {
  double min = 0, max = 0;
};

enum class Form { User, Sixteen, Both };
enum class Design { LatinHypercube, Grid };

inline constexpr int kDefaultPoints = 120;
inline constexpr int kMaxPoints = 10000;
inline constexpr std::uint64_t kDefaultSeed = 1;

struct Options {
  // Ranges in the case's units; none takes the model's process inlet range
  // within 35–120 °F, 20–200 gr/lb and 400–800 sfpm.
  std::optional<Range> temperature, moisture, velocity;
  int points = kDefaultPoints;  // design points, before those beyond saturation are left out
  Form form = Form::Both;
  Design design = Design::LatinHypercube;
  std::uint64_t seed = kDefaultSeed;  // of the fit's points; the validation's is the next
  unsigned jobs = 0;                  // engines side by side; 0: the cores
  bool fixedReactivationVelocity = false;
  std::function<void(size_t done, size_t total)> progress;  // after each batch of points
};

// Options or a case that curves cannot be made from. `option` names the
// command-line option at fault ("--temperature"), empty when none.
struct CurvesInputError : std::invalid_argument {
  CurvesInputError(const std::string& message, std::string option = {})
      : std::invalid_argument(message), option(std::move(option)) {}
  std::string option;
};

// A design point with the model's values there (the curves' units).
struct Sample {
  Inlet inlet;
  Values values{};
};

// How far a curve lies from the model's values, in the case's units.
struct Deviation {
  double rms = 0;
  double largest = 0;
  Inlet at;  // where the largest lies
};
using Deviations = std::array<Deviation, kQuantities>;

struct Curves {
  cases::Case base;
  Options options;
  Box range;                         // the fitted range, in the curves' units
  double nominalRegenerationC = 0;   // the case's reactivation temperature
  double nominalVelocityMps = 0;     // the case's process face velocity
  std::optional<std::array<ProductCurve, kQuantities>> product;
  std::optional<std::array<SixteenCurve, kQuantities>> sixteen;
  std::optional<Deviations> productFit, productValidation, sixteenFit, sixteenValidation;
  std::vector<Sample> fitPoints, validationPoints;
  size_t saturatedLeftOut = 0;        // design points beyond saturation, of both sets
  std::vector<std::string> failedPoints;  // points left out with why
};

// The whole job: checks, both designs run, the forms fitted and validated.
// Throws CurvesInputError for unusable options or case, CurveFitFailed when
// too few points are left, RuntimeError when an engine cannot start.
Curves makeCurves(const cases::Case& base, const Options& options);

// The deviations of a curve from samples, in `units`.
template <class Curve>
Deviations deviations(const std::array<Curve, kQuantities>& curves, const std::vector<Sample>& samples,
                      cases::UnitSystem units);

// A difference of a quantity in the curves' units, in a case's units
// (°F or K, gr/lb or g/kg, BTU/lb or kJ/kg, sfpm or m/s), and those units' names.
double inCaseUnits(Quantity q, double difference, cases::UnitSystem units);
const char* caseUnitName(Quantity q, cases::UnitSystem units);

// A process inlet in the case's units: temperature, moisture, velocity.
std::array<double, 3> inletInCaseUnits(const Inlet& x, cases::UnitSystem units);

// The regeneration energy per water removed, J/kg: the reactivation air
// heated from `from` to the nominal temperature over the water the process
// air loses (`waterRemovedKgKg`), `reactivationPerProcess` the ratio of the
// reactivation air's mass flow to the process air's.
double regenerationEnergy(double fromC, double toC, double wKgKg, double waterRemovedKgKg,
                          double reactivationPerProcess);

}  // namespace zelbar::curves
