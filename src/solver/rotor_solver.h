#pragma once
// One simulation run of the wheel at one speed: the section quantities, the
// loading bounds, the march of the matrix through the sections until the
// cycle repeats, and the outlet results and balances. SI inside: °C, kg/kg,
// h, m, kg dry air per h and m² of face, atm.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/model_state.h"
#include "sorbent/isotherms.h"
#include "toolkit/cancel.h"

namespace zelbar {

inline constexpr int kProfileSize = 27;  // indices 0..26 of the profile arrays
inline constexpr int kMaxCycles = 10000;
inline constexpr int kMaxCellIter = 20;
inline constexpr double kCellTempTolC = 0.1;      // temperature iteration of a cell, °C
inline constexpr double kCycleTempTolC = 0.01;    // process outlet between cycles, °C
inline constexpr double kCycleWbalTolPct = 0.05;  // moisture balance, %
inline constexpr double kHeatRatioMinDW = 1e-5;   // below it the heat per water is "n/a"
inline constexpr int kWavefrontLanes = 4;         // cells of an anti-diagonal stepped together
// The energy-conserving cell step solves its temperature to this, °C, within
// a bracket that halves at least every third evaluation; the bound on its
// evaluations is never met from a bracket narrower than some 10^6 °C.
inline constexpr double kConservingTempTolC = 1e-7;
inline constexpr int kMaxConservingEvals = 200;

// Specific heats (BTU/(lb·°F) = kcal/(kg·°C)) and the molar mass ratio.
struct EngineConstants {
  double CpAir = 0, CpVapor = 0, CpMatrix = 0, MolRatio = 0;
};

// The law by which water moves between the air and the matrix of a cell.
enum class CellModel : std::uint8_t {
  Loading,         // the loading difference to the equilibrium loading of the air
  VapourPressure,  // the vapour pressure difference to the equilibrium of the matrix
  HumidityRatio,   // the humidity ratio difference to the equilibrium of the matrix
  Combined,        // the mean of the loading and vapour-pressure laws
};

// How a cell step keeps the energy of the air and the matrix.
enum class EnergyBalance : std::uint8_t {
  // Air and matrix mix to one temperature, the air leaves at the mix's
  // enthalpy and the matrix at the air's temperature: the matrix's heat
  // between the mix and that temperature and the sensible heat of the water
  // that moves are left out.
  Classic,
  // Air, matrix and adsorbed water leave at one temperature that keeps their
  // enthalpy: the air by the psychrometric enthalpy, the matrix by its
  // specific heat, the adsorbed water as liquid water, the heat of adsorption
  // the vapour's enthalpy less that of liquid water at the cell temperature.
  Conserving,
};

// The cell model of a model option of the window (0 to 3); the last option
// has no transfer law.
std::optional<CellModel> cellModelOfOption(int option);

// Isotherm families, numbered as the window's check boxes.
enum class Isotherm : std::uint8_t {
  Segmented = 0,  // six-segment piecewise-linear
  Langmuir = 1,
  Freundlich = 2,
  Brandemeuhl = 3,
  Polynomial = 6,  // sixth-order, equilibrium RH from the loading only
};

// The checked isotherm families. Where several are checked, each is
// evaluated in the order of the families and the last one's value is taken;
// a fault of any of them is a fault of the run.
class IsothermSet {
 public:
  void add(Isotherm f) { bits_ |= bit(f); }
  bool has(Isotherm f) const { return (bits_ & bit(f)) != 0; }
  // Any family with an equilibrium loading (all but the polynomial).
  bool hasLoadingForm() const {
    return has(Isotherm::Segmented) || has(Isotherm::Langmuir) || has(Isotherm::Freundlich) ||
           has(Isotherm::Brandemeuhl);
  }

 private:
  static constexpr std::uint8_t bit(Isotherm f) { return static_cast<std::uint8_t>(1u << static_cast<int>(f)); }
  std::uint8_t bits_ = 0;
};

// The cell model and isotherm selections of a run, read once per run.
struct CellSelections {
  CellModel model = CellModel::VapourPressure;
  IsothermSet isotherms;
  bool rhMin3Positive = false;  // section 3 has its own lower RH bound
};

using Profile = std::array<double, kProfileSize>;

// What a run records when asked (SI: °C, kg/kg).
struct PassRecord {
  bool present = false;  // the section's pass ran in the last cycle
  int steps = 0, cells = 0;
  Profile outletTemperature{}, outletMoisture{};  // the air leaving the pass after each time step
  Profile matrixTemperature{}, matrixLoading{};   // by depth cell from the process inlet face, at the pass's end
};

struct CycleRecord {
  long cycle = 0;
  double outletTemperature = 0, outletMoisture = 0;  // the process pass's mean, before the performance factor
  bool balanced = false;                             // the cycle's balances were computed
  double temperatureBalance = 0, moistureBalance = 0;  // fractions; the moisture one of the unscaled outlet
  std::optional<double> marchEnthalpyBalance;         // fraction, when balanced and section 2's enthalpy changed
};

// The state of one cell and the air that passes it in one time step, per m²
// of face (°C, kg/kg), before or after the step.
struct CellState {
  double ta = 0, wa = 0;  // air
  double td = 0, wd = 0;  // matrix temperature and loading
};

struct RunRecord {
  bool complete = false;            // a run with recording on reached its results
  bool stoppedAtCycleLimit = false;  // or it ended at the cycle limit: its last cycle and the history so far
  std::array<PassRecord, 3> passes;  // process, reactivation, purge: of the last cycle
  std::vector<CycleRecord> cycles;
};

// The matrix as it enters the process section: loading (kg/kg) and
// temperature (°C) by depth cell from the process inlet face.
struct MatrixStart {
  Profile loading{}, temperature{};
};

class RotorSolver {
 public:
  RotorSolver(ModelState& s, const sorbent::SorbentParams& sorbent) : s_(&s), sorbent_(&sorbent) {}
  RotorSolver(const RotorSolver&) = delete;

  // Copies every value of another solver (settings, profiles, run state,
  // counters, the persisting cell-iteration counter), not its bindings to a
  // model state and sorbent parameters, nor its owner's stop request.
  void restoreFrom(const RotorSolver& other);

  // Settings of the run, set by the caller before the first phase.
  EngineConstants c;
  CellSelections sel;
  double RhoMatrix = 0;  // kg/m³
  double TimeSteps = 25, DepthCells = 25;
  double Kp = 0, K3 = 0, RHmin3 = 0;   // rate constants, 1/h; section 3's lower RH bound, fraction
  int maxCycles = kMaxCycles;          // bound of the cyclic iteration
  const CancelFlag* cancel = nullptr;  // the owner's stop request, looked at once per cycle
  double FactorA = 0;                  // factor "a" of the process air, shown on the window
  // Step the cells of an anti-diagonal of a pass together; the results, the
  // counters and the errors are the same either way.
  bool interleaveCells = true;
  // For tests of the fall-back: the pass of each run (0 its first) whose
  // interleaved march is taken as in doubt half way through its time steps,
  // and started again in the sequential order; -1: none.
  int doubtfulPass = -1;
  // Record the passes of the last cycle and the convergence history into
  // `record` (kept from the last run that had it on).
  bool recording = false;
  // The cell step of the run's marches. With the conserving step the energy
  // closure of the third phase leaves the reactivation outlet as the march
  // gives it.
  EnergyBalance energyBalance = EnergyBalance::Classic;
  // Start a run's cycles from this matrix entering the process section (a
  // warm start from the periodic state of a neighbouring case) instead of
  // the uniform matrix at the lower loading bound and the hottest inlet;
  // unset for the usual start.
  std::optional<MatrixStart> warmStart;

  // Cell iterations counted so far; it persists for the engine's life and
  // starts at 0 only for the engine's first cell ever.
  std::int16_t cellIterations() const { return cellIter_; }
  // Matrix loading per depth cell, kg/kg, as the last pass left it.
  const Profile& loadingProfile() const { return Wd; }
  // Matrix temperature per depth cell, °C, as the last pass left it.
  const Profile& temperatureProfile() const { return Td; }
  // The matrix as it entered the last process pass: after a run that
  // reached its periodic state, that state's, to warm-start the next case.
  const MatrixStart& processEntry() const { return processEntry_; }

  // Results of the first phase: the hottest inlet (°C), the RH bounds of
  // the matrix, the reference saturation pressure (atm) and the loading
  // bounds (kg/kg).
  double TmaxIn = 0, RHmin = 0, RHmax = 0, PsatRef = 0, Wmin = 0, Wmax = 0;
  // Results of the third phase: the loading the matrix leaves the process
  // section with, and section 2's enthalpy change (kJ/kg; 0: no enthalpy
  // balance).
  double Wfinal = 0, dH2 = 0;
  // The march's own: the reactivation outlet temperature (°C, the mean of
  // its time steps before any closure), the closure's outlet temperature
  // less it (°C), and the enthalpy balance of the air streams (the sum over
  // the sections of their enthalpy change ÷ capacity ratio, over section
  // 2's; none when section 2's enthalpy does not change).
  double marchSect2Tout = 0, closureDifference = 0;
  std::optional<double> marchHbalance;

  // One step of a cell of a section's pass (1 to 3) from the state `in`, by
  // the run's energy balance, after the first phase of a run; the air and the
  // matrix leave at one temperature. Counts its evaluations.
  struct CellStepResult {
    CellState out;
    double airKg = 0, matrixKg = 0;  // dry air that passes and matrix, per m² of face
  };
  CellStepResult stepCell(int section, const CellState& in);

  // Counters of the last run.
  long cycles = 0;
  long evaluations = 0;
  RunRecord record;  // of the last run with recording on; travels with restoreFrom

  void clearProfiles();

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
  // One pass of the matrix through a section: what every cell of it shares.
  struct Pass {
    int section = 1;
    double g = 0;      // air mass flux, kg/(h·m²)
    double dt = 0;     // time step, h
    double gdt = 0;    // air per face area and time step, kg/m²
    double kRate = 0;  // rate constant of the section, 1/h
    double rhMin = 0;  // lower RH bound of the matrix in the section
    double tin = 0, win = 0;
  };

  // One cell through one time step while its temperature iterates: the air
  // that enters it, the matrix it holds, and the values of its mix.
  struct Cell {
    int j = 0;              // depth index
    double wa = 0, wd = 0;  // entering air's humidity ratio, matrix loading, kg/kg
    double hMix = 0;        // enthalpy of the mix, kJ/kg dry air
    double pv = 0;          // vapour pressure of the air, atm
    double tGuess = 0;      // temperature of the current evaluation, °C
    double rhIso = 0;       // equilibrium RH of the loading, once taken
    bool rhIsoKnown = false;
    double tCell = 0;  // the settled temperature, °C
  };

  // A cell of the conserving step while its temperature is solved: its
  // enthalpy, and the bracket of the fixed point of "law at T, then balance".
  struct ConservingCell : Cell {
    double energy = 0;              // air, matrix and adsorbed water before the step, kJ/m²
    double a = 0, fa = 0, b = 0, fb = 0;  // the bracket's ends (°C) and their residuals (°C)
    double checkedWidth = 0;        // the bracket's width when last checked, °C
    int sinceCheck = 0, evaluated = 0;
    bool bracketing = false;        // the first evaluation is done
  };

  double equilibriumLoading(double rh, bool adsorbHeat) const;
  double loadingIsotherm(double wd) const;
  // Sum over the sections of a change ÷ capacity ratio, in the order the
  // balances take it (section 3 only when present).
  double sumOverSections(double d1, double d2, double d3) const;
  void moistureChanges();  // dW1, dW2, dW3 of the last cycle
  // A cell (depth index j) of a pass with the air (°C, kg/kg) that enters it
  // and the matrix (°C, kg/kg) it holds: air and matrix mix.
  void beginCell(Cell& cell, const Pass& pass, int j, double ta, double wa, double td, double wd) const;
  // One evaluation of the cell's moisture and temperature; true when its
  // temperature has settled (or its iterations, counted in iter, ran out).
  bool evaluateCell(Cell& cell, const Pass& pass, std::int16_t& iter, long& evals);
  // The evaluation after the saturation pressure at the current guess;
  // `interleaved` when the cell is stepped with others (a fault there sends
  // the pass to the sequential march).
  bool settleCell(Cell& cell, const Pass& pass, double psat, std::int16_t& iter, bool interleaved);
  // The change of the loading (before the loading bounds) that the model's
  // law gives at the saturation pressure psat (atm) of a temperature.
  double loadingChange(Cell& cell, const Pass& pass, double psat, bool interleaved) const;
  // One cell (depth index j) of a pass through one time step; returns the
  // common temperature of its air and matrix, °C.
  double cellStep(const Pass& pass, int j);
  // The same with the energy-conserving step: the cell begun, each
  // evaluation at its guess (true when the step ends, the cell's outlet then
  // written), the temperature of the balance after a loading change.
  void beginConserving(ConservingCell& cell, const Pass& pass, int j, double ta, double wa, double td,
                       double wd) const;
  bool settleConserving(ConservingCell& cell, const Pass& pass, double psat, bool interleaved);
  double balanceTemperature(const ConservingCell& cell, const Pass& pass, double wdNew, double& waOut) const;
  double conservingCellStep(const Pass& pass, int j);
  // The enthalpy balance of the air streams' outlets of the cycle (the
  // process one unscaled), none when section 2's enthalpy does not change.
  std::optional<double> marchEnthalpyBalance() const;
  // A section pass: every time step through every cell of the depth.
  void marchSection(const Pass& pass);
  // The pass interleaved, and in the sequential order when a cell faults.
  template <class StepCell>
  void marchInterleaved(const Pass& pass);
  template <class StepCell>
  void marchSequential(const Pass& pass);
  void leaveCell(int j, double tCell);
  void endStep(int step, double tOut, double wOut, double& sumT, double& sumW);
  // The same pass with the cells of an anti-diagonal (time step i, depth j;
  // step i + 1, depth j - 1; ...) stepped interleaved, each cell's
  // operations in the sequential order. A fault leaves the profiles partly
  // advanced.
  template <class StepCell>
  void marchWavefront(const Pass& pass, bool doubtful);
  void reverseProfiles();
  // The pass that just ended into the record (recording on).
  void recordPass(const Pass& pass);
  void recordCycle(bool balanced);
  Pass beginPass(int section, double g, double fraction, double tin, double win);
  // A section's pass through the march, recorded when asked; its mean
  // outlet is left in PassTout and PassWout.
  void runPass(const Pass& pass);
  void processPass();
  void sect2Pass();
  void sect3Pass();
  void cycleBalances();
  double enthalpyChange(double fraction, double tin, double win, double tout, double wout) const;

  // Every member but the bindings is a value, copied as a whole by restoreFrom.
  RotorSolver& operator=(const RotorSolver&) = default;

  ModelState* s_;
  const sorbent::SorbentParams* sorbent_;

  // Profiles (Wd loading, Td matrix °C per cell; Ta, Wa air per face).
  Profile Wd{}, WdNew{}, Wa{}, WaOut{}, Ta{}, TaOut{}, Td{}, TdNew{};

  // Run state shared by the phases.
  double G1 = 0, G2 = 0, G3 = 0;  // kg/(h·m²)
  double t1 = 0, t2 = 0, t3 = 0, tSect = 0, dx = 0, dt = 0;
  double R1 = 0, R2 = 0, R3 = 0, Rcur = 0;
  double dT1 = 0, dT2 = 0, dT3 = 0, dW1 = 0, dW2 = 0, dW3 = 0, dH1 = 0, dH3 = 0;
  double TbalSum = 0, WbalSum = 0;
  double sect1WoutUnscaled_ = 0;    // process outlet before the performance factor
  double convergenceWbalance_ = 0;  // moisture balance of the unscaled outlet
  Profile stepTout_{}, stepWout_{};  // the pass's outlet after each time step, while recording
  // The time mean of the enthalpy of the air leaving the last pass and the
  // last pass of each section, kJ/kg dry air: what the air streams carry out.
  double passHout_ = 0;
  std::array<double, 3> sectHout_{};
  // ln of the maximum loading for the Freundlich isotherm, taken once a run
  // where it cannot fault; else every cell takes it and meets its fault.
  std::optional<double> logMaxLoading_;
  MatrixStart processEntry_;  // the matrix entering the last process pass
  int passOfRun_ = 0;  // passes marched so far in this run

  // Iterations of the cell being stepped; it persists for the engine's life:
  // each cell after the first ever starts from 1.
  std::int16_t cellIter_ = 0;
};

// Pressure drop of the matrix, in. WC, for a rotor depth in mm, a face
// velocity in ft/min, a mean air temperature in °F and the barometric
// pressure ratio.
double DeltaP(double rotorDepthMM, double velocityFpm, double tempF, double pRatio);

}  // namespace zelbar
