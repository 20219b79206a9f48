#pragma once
// The moisture calculator's conversion module: a humidity reading (wet bulb,
// dew point, relative humidity or humidity ratio) taken with its dry bulb
// becomes a humidity ratio in the window's moisture unit (gr/lb or g/kg).
// The module works in inch-pound units (°F, psia, lb/lb) with its own
// psychrometric routines; they differ in detail from the engine's
// (psychrometrics.h) and are deliberately kept apart from them.
#include <array>
#include <cstdint>
#include <functional>

#include "model/model_state.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"

namespace zelbar {

// Kinds of reading, by the index of the option button that selects them.
enum MoistReading : std::int16_t {
  kWetBulbReading = 0,   // wet-bulb temperature
  kDewPointReading = 1,  // dew-point temperature
  kRHReading = 2,        // relative humidity, percent
  kRatioReading = 3,     // humidity ratio, lb/lb or kg/kg
  kGrainsReading = 4,    // humidity ratio, gr/lb (g/kg in SI units)
};

// What the conversion touches on the window: the message box of its error
// path (through the application), the answer label, and the painter of the
// "Calculate" button of the panel.
struct MoistCalcView {
  ui::Application& app;
  ui::Label& lblAnswer;
  std::function<void()> CheckCalcCalc;
};

// modZBMoistCalculator: the conversion and its working values, which are kept
// between calls.
class MoistCalculator {
 public:
  // Saturation vapour pressure, psia, at a temperature in °F: over liquid
  // water above 32 °F, over ice below, the mean of the two at 32 °F exactly.
  // Both forms are evaluated on every call (water first) and kept in
  // satPressPsia.
  double SatPressF(double tempF);

  // Barometric pressure, psia, at an elevation in feet, rounded to single
  // precision.
  static float BaroPressure(double elevationFt);

  // The conversion. Reads MoistIn, TempIn, MoistUnit, MoistElev and SIUnits
  // of the model state; on success writes MoistAnswer (gr/lb or g/kg),
  // MoistStale := false and the caption of lblAnswer. A reading out of its
  // range, or any run-time error on the way, shows the error message, marks
  // the answer stale and leaves the previous answer on show.
  void MoistCalc(ModelState& s, const MoistCalcView& view);

  // Working values of the last calculation.
  double readingIn = 0, dryBulbIn = 0;   // the two inputs as taken
  double baroPsia = 0;                   // barometric pressure, psia
  double satPsia = 0;                    // saturation pressure at the wet bulb, dew point or dry bulb, psia
  double satRatioWetBulb = 0;            // saturation humidity ratio at the wet bulb, lb/lb
  double W = 0;                          // humidity ratio of the last successful calculation, lb/lb
  std::array<double, 2> satPressPsia{};  // the last SatPressF: 0 over water, 1 over ice

  bool operator==(const MoistCalculator&) const = default;
};

// The message of the error path, and where its help lives.
inline constexpr const char* kMoistRangeMessage =
    "Input variable is out of range, check to see if units are consistent with input value.";
inline constexpr const char* kMoistRangeTitle = "Error";
inline constexpr const char* kMoistHelpFile = "psych.hlp";
inline constexpr int kMoistHelpContext = 600;

}  // namespace zelbar
