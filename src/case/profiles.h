#pragma once
// What a run records when asked: the outlet air through each section's pass
// and the matrix through the depth for the last cycle, the convergence
// history, and the process outlet over a range of speeds.
#include <optional>
#include <vector>

namespace zelbar {
class Engine;
}

namespace zelbar::cases {

enum class UnitSystem;
struct Case;

// One section's pass of the last cycle, in the case's units: temperatures
// °F / °C, moistures gr/lb / g/kg, the loading kg/kg (a fraction) in both.
struct SectionProfiles {
  // By time step (25, in the order of the march through the sector): the air
  // as the pass leaves it, the process moisture not scaled by the
  // performance factor.
  std::vector<double> outletTemperature, outletMoisture;
  // By depth cell at the end of the pass, counted from the process inlet face
  // whatever the section's flow direction.
  std::vector<double> matrixTemperature, matrixLoading;
};

// One cycle of the iteration: the process pass's mean outlet (°F / °C,
// gr/lb / g/kg, before the performance factor) and the balances as the cycle
// test judges them (fractions; the moisture balance of the unscaled outlet).
// No balances for a cycle whose balances are not computed (the first one
// with a purge section).
struct ConvergencePoint {
  long cycle = 0;  // 1-based
  double outletTemperature = 0, outletMoisture = 0;
  std::optional<double> temperatureBalance, moistureBalance;
};

struct Profiles {
  SectionProfiles process, reactivation;
  std::optional<SectionProfiles> purge;  // when its share is above 0
  std::vector<ConvergencePoint> convergence;
  // False for a run that stopped at its cycle limit (error 1001): the passes
  // are its last cycle's and the history ends there.
  bool converged = true;
};

// The process outlet at one speed (rev/h), in the case's units.
struct SpeedPoint {
  double speed = 0, outletMoisture = 0, outletTemperature = 0;
};

// Has the engine's solver record its runs (the desktop program records every
// calculation; off by default, and then it costs nothing).
void setRecording(Engine& engine, bool on);
// What the engine's last solver run recorded, in `units`; none before any
// run with recording on, or when the last run failed before its results for
// another reason than the cycle limit.
std::optional<Profiles> recordedProfiles(const Engine& engine, UnitSystem units);

// The range of speeds a speed curve runs unless told otherwise, rev/h.
inline constexpr double kSpeedCurveFromRph = 2, kSpeedCurveToRph = 36, kSpeedCurveStepRph = 0.5;

// The speeds from `fromRph` to `toRph` (included, within a millionth of a
// step) by `stepRph`: at most kMaxSpeedCurvePoints.
inline constexpr int kMaxSpeedCurvePoints = 10000;
std::vector<double> speedCurveSpeeds(double fromRph, double toRph, double stepRph);

// The case run at each speed of speedCurveSpeeds with the speed search off,
// one run a speed, side by side on `jobs` engines (0: the cores available,
// at most 8); results in `units` (the case's own when not given). A speed
// range that cannot be used throws std::invalid_argument; a run that fails
// throws its RuntimeError, the speed named in the description.
std::vector<SpeedPoint> speedCurve(const Case& c, double fromRph, double toRph, double stepRph, int jobs = 0,
                                   std::optional<UnitSystem> units = {});

}  // namespace zelbar::cases
