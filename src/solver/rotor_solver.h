#pragma once
// One simulation run of the wheel at one speed: the section quantities, the
// loading bounds, the march of the matrix through the sections until the
// cycle repeats, and the outlet results and balances. SI inside: °C, kg/kg,
// h, m, kg dry air per h and m² of face, atm.
#include <array>
#include <cstdint>

#include "model/model_state.h"
#include "sorbent/isotherms.h"
#include "toolkit/cancel.h"

namespace zelbar {

inline constexpr int kProfileSize = 27;  // indices 0..26 of the profile arrays
inline constexpr int kMaxCycles = 10000;
inline constexpr int kMaxCellIter = 20;
inline constexpr double kCellTempTolC = 0.1;     // temperature iteration of a cell, °C
inline constexpr double kCycleTempTolC = 0.01;   // process outlet between cycles, °C
inline constexpr double kCycleWbalTolPct = 0.05; // moisture balance, %
inline constexpr double kHeatRatioMinDW = 1e-5;  // below it the heat per water is "n/a"

// Specific heats (BTU/(lb·°F) = kcal/(kg·°C)) and the molar mass ratio.
struct EngineConstants {
  double CpAir = 0, CpVapor = 0, CpMatrix = 0, MolRatio = 0;
};

// The cell model and isotherm selections of a run, read once per run.
struct CellSelections {
  int model = 1;                // 0 loading, 1 vapour pressure, 2 humidity ratio, 3 combined
  bool iso0 = false, iso1 = false, iso2 = false, iso3 = false, iso6 = false;
  bool rhMin3Positive = false;  // section 3 has its own lower RH bound
};

using Profile = std::array<double, kProfileSize>;

class RotorSolver {
 public:
  RotorSolver(ModelState& s, const sorbent::SorbentParams& sorbent) : s_(s), sorbent_(sorbent) {}

  // Takes every value of another solver (settings, profiles, per-run
  // quantities, counters, the persisting cell-iteration counter), keeping
  // this solver's own model state and sorbent parameters.
  void restoreFrom(const RotorSolver& other);

  // Settings of the run, set by the caller before `prepare`.
  EngineConstants c;
  CellSelections sel;
  double RhoMatrix = 0;  // kg/m³
  double TimeSteps = 25, DepthCells = 25;
  double Kp = 0, K3 = 0, RHmin3 = 0;
  int maxCycles = kMaxCycles;                 // bound of the cyclic iteration
  const CancelFlag* cancel = nullptr;         // the owner's stop request, looked at once per cycle

  // Profiles (Wd loading, Td matrix °C per cell; Ta, Wa air per face).
  Profile Wd{}, WdNew{}, Wa{}, WaOut{}, Ta{}, TaOut{}, Td{}, TdNew{};
  void clearProfiles();

  // Per-run quantities.
  double G1 = 0, G2 = 0, G3 = 0;  // kg/(h·m²)
  double t1 = 0, t2 = 0, t3 = 0, tSect = 0, dx = 0, dt = 0;
  double R1 = 0, R2 = 0, R3 = 0, Rcur = 0;
  double TmaxIn = 0, RHmin = 0, RHmax = 0, PsatRef = 0, Wmin = 0, Wmax = 0;
  std::int16_t SectNo = 0, iStep = 0, jCell = 0;
  double TinCur = 0, WinCur = 0, Gcur = 0;
  double dT1 = 0, dT2 = 0, dT3 = 0, dW1 = 0, dW2 = 0, dW3 = 0, dH1 = 0, dH2 = 0, dH3 = 0;
  double TbalSum = 0, WbalSum = 0, FactorA = 0, Wfinal = 0;
  std::int16_t CellIter = 0;  // persists for the engine's life
  double Tcell = 0;

  // Counters of the last run.
  long cycles = 0;
  long evaluations = 0;

  // First phase, in the order of a run.
  void hottestInlet();
  void massFluxesAndDurations();
  void passGeometry();
  void startProcessInlet();
  void capacityRatios();
  void loadingBounds();  // RHmin, PsatRef, Wmin, RHmax, Wmax
  void initialProfile();
  // Second phase: whole cycles until the wheel repeats itself.
  void iterate();
  // Third phase: energy closure, balances, pressure drops, final loading.
  void closeBalances();

  // Factor "a" of the process air, from its inlet temperature and moisture
  // (nothing in the calculation reads it).
  static double autoFactorA(double sect1TiC, double sect1Wi);

  // Sensible heat per water removed of a section (°C, kg/kg in): BTU/lb, or
  // kJ/kg when si; false when its humidity hardly changes ("n/a").
  static bool heatRatio(double tin, double tout, double win, double wout, bool si, double& ratio);

 private:
  double equilibriumLoading(double rh) const;
  double loadingIsotherm(double wd) const;
  // Sum over the sections of a change ÷ capacity ratio, in the order the
  // balances take it (section 3 only when present).
  double sumOverSections(double d1, double d2, double d3) const;
  void moistureChanges();  // dW1, dW2, dW3 of the last cycle
  void CellStep();
  void MarchSection();
  void ReverseProfiles();
  void beginPass(std::int16_t sectNo, double g, double fraction, double tin, double win);
  void ProcessPass();
  void Sect2Pass();
  void Sect3Pass();
  void cycleBalances();
  double enthalpyChange(double fraction, double tin, double win, double tout, double wout) const;

  ModelState& s_;
  const sorbent::SorbentParams& sorbent_;
  double sect1WoutUnscaled_ = 0;    // process outlet before the performance factor
  double convergenceWbalance_ = 0;  // moisture balance of the unscaled outlet
};

// Pressure drop of the matrix, in. WC, for a face velocity in ft/min, a mean
// air temperature in °F and the barometric pressure ratio; depth from the
// model state's RotorDepthMM.
double DeltaP(double rotorDepthMM, double velocityFpm, double tempF, double pRatio);

}  // namespace zelbar
