#pragma once
// The engine window's own variables: everything of the window that is
// neither a control nor the solver. The window holds them as its bases, so
// they are declared once, here: a snapshot of the engine copies the whole of
// WindowVariables, and the speed search compares the whole of
// WindowTrialInputs. A new variable goes into the part that says what a
// calculation does with it.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "sorbent/isotherms.h"
#include "window/moist_calculator.h"

namespace zelbar {

// The input range limits of the window, in inch-pound units.
struct RangeLimits {
  double Sect1TiMin = 0, Sect1TiMax = 0, Sect1WiMin = 0, Sect1WiMax = 0;
  double Sect2TiMin = 0, Sect2TiMax = 0, Sect2WiMin = 0, Sect2WiMax = 0;
  double Sect3TiMin = 0, Sect3TiMax = 0, Sect3WiMin = 0, Sect3WiMax = 0;
  double VelMin = 0, VelMax = 0, RPHMin = 0, RPHMax = 0, DepthMin = 0, DepthMax = 0;
  bool operator==(const RangeLimits&) const = default;
};

inline constexpr int kTrialSlots = 41;  // TrialWout indices 0..40

// What a calculation may read: two engines whose inputs compare equal give
// the same trial of the speed search.
struct WindowTrialInputs {
  double CpAir = 0, CpVapor = 0, CpMatrix = 0, MolRatio = 0;
  sorbent::SorbentParams sorbent;  // DesFract, IsoShape, ..., SegRH, SegW
  double RhoMatrix = 0;            // kg/m³
  double Elevation = 0;            // ft
  RangeLimits limits;
  // Set while the driver's purge feedback owns Sect2Wi.
  bool keepSect2Wi = false;
  // Component mode: apply the purge feedback to the host's case, each
  // calculation starting from the host's section 2 inlet humidity.
  bool componentPurgeFeedback = false;
  double componentSect2Wi = 0;

  // Velocity calculator, report and section 3 share editing state.
  bool VelCalcNeeded = false;
  bool CopyForExcel = false;
  std::string PrevSect3Fract;            // empty until the first change
  std::array<double, 4> AirVolume{};     // m³/h
  double RotorDiam = 0;                  // mm
  double AvailArea = 0;                  // fraction
  double VelFract2 = 0, VelFract3 = 0;   // fractions of a turn
  std::array<double, 4> CalcVelocity{};  // m/s

  int handlerDepth = 0;  // event handlers running, outermost first

  bool operator==(const WindowTrialInputs&) const = default;
};

// What every calculation writes before it reads it (whether results are
// due, the search's records, the dew points of the results), and the
// moisture calculator's working values, which no calculation reads.
struct WindowTrialRecords {
  bool CalcNeeded = false;
  bool resultsOverridden = false;  // the results show values written by hand, until the next calculation
  std::array<double, kTrialSlots> TrialWout{};
  // Dew points of the last run in °F, rounded to one decimal, whatever the
  // window's unit system (the public interface is inch-pound).
  std::array<double, 3> DewPtTempF{};
  // Trial speeds of the last search with their process outlet humidity.
  std::vector<std::pair<double, double>> trials;
  // modZBMoistCalculator: the moisture calculator's conversion and its
  // working values.
  MoistCalculator moistCalc;

  bool operator==(const WindowTrialRecords&) const = default;
};

struct WindowVariables : WindowTrialInputs, WindowTrialRecords {};

}  // namespace zelbar
