#pragma once
// Case files: one JSON document for a whole wheel case, and the four things
// done with one.
//
//   (a) The document. `parseCase` reads it (every missing key takes the
//       design case's value, in the document's unit system), `writeCase`
//       writes it, `converted` changes its unit system, `setCaseKey` sets one
//       dotted key from a text (a sweep table's cell).
//   (b) `applyCase` enters a case into an engine's main window as a user
//       does: the unit system, then the values in the window's order, each
//       box's handlers running; it collects the warnings of the range and
//       saturation checks that replaced a value.
//   (c) `readCase` reads back what the window holds (for saving).
//   (d) `runCase` applies a case to a freshly started engine, presses
//       "Calculate" and collects the results at full precision in the
//       requested units, with the warnings, the error, the solver's counters
//       and the speed search's trials. Whatever runs many independent cases
//       (several files, sweep rows, fitting points, a script's sweeps) runs
//       them on a `CaseEngine` per worker: one start-up, then the start-up's
//       snapshot set back before each case.
//
// Every quantity of a case is in its own unit system: velocities sfpm or m/s,
// temperatures °F or °C, moistures gr/lb or g/kg, the elevation ft or m, the
// velocity calculator's volumes scfm or m³/h. Shares are degrees and the
// depth and rotor diameter millimetres in both; the model parameters keep the
// units of their captions.
//
// Results come from the window's calculation ("window mode"). The public
// class converts velocities with its own constant, so its figures for the
// same inlets differ in their last digits; both are right.
#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "case/profiles.h"
#include "solver/rotor_solver.h"
#include "toolkit/cancel.h"
#include "toolkit/convert.h"

namespace zelbar {
class Engine;
struct EngineSnapshot;
}  // namespace zelbar

namespace zelbar::cases {
struct ConvergedMatrix;
}  // namespace zelbar::cases

namespace zelbar::cases {

inline constexpr int kCaseFormatVersion = 1;  // "zelbar_case" written and the newest read

enum class UnitSystem { IP, SI };
// A side section's air against ("counter") or with ("parallel") the process air.
enum class Flow { Counter, Parallel };

struct Section {
  std::string name;
  double velocity = 0;     // sfpm / m/s
  double temperature = 0;  // °F / °C
  double moisture = 0;     // gr/lb / g/kg
  bool operator==(const Section&) const = default;
};

struct SideSection : Section {
  double share = 0;  // degrees of the wheel face
  Flow flow = Flow::Counter;
  bool operator==(const SideSection&) const = default;
};

// The boxes of the hidden parameter frames, as their captions give them.
struct ModelParameters {
  double rateConstant = 0;           // "Rate Constant K"
  double matrixDensity = 0;          // lb/ft³
  double maxLoadingPct = 0;
  double langmuirSeparationPct = 0;
  double freundlichNPct = 0;
  double isothermShape = 0;
  double adsorptionHeatFactor = 0;
  double desiccantFractionPct = 0;
  double segmentedAdjustmentPct = 0;
  double purgeRatePct = 0;           // section 3 rate constant, % of the process one
  double purgeMinRhPct = 0;
  bool autoFactorA = false;
  double performanceFactorPct = 0;
  bool operator==(const ModelParameters&) const = default;
};

struct Case {
  UnitSystem units = UnitSystem::IP;
  std::string project, company, notes;
  Section process;
  SideSection reactivation, purge;  // the process share is what their shares leave of 360°
  bool purgeToReactivation = false;  // the purge outlet's moisture feeds the reactivation inlet
  struct Rotor {
    double speed = 0;  // rev/h
    bool search = false;
    double depthMm = 0;
    bool operator==(const Rotor&) const = default;
  } rotor;
  double elevation = 0;  // ft / m
  struct Model {
    std::string cellModel;               // an option caption, e.g. "Pellan Type 2"
    std::vector<std::string> isotherms;  // the checked captions
    std::string energyBalance = "classic";  // the cell step: "classic" or "conserving"
    ModelParameters parameters;
    bool operator==(const Model&) const = default;
  } model;
  struct VelocityCalculator {
    double rotorDiameterMm = 0;
    double openAreaPct = 0;
    std::array<double, 3> volumes{};  // process, reactivation, purge: scfm / m³/h
    bool operator==(const VelocityCalculator&) const = default;
  } velocityCalculator;
  // How the case is run, not a value of the window.
  struct Solver {
    // In an ordered batch at a fixed speed (without the purge feedback),
    // start from the matrix the case before it converged to instead of the usual uniform matrix: fewer
    // cycles, results within the cyclic convergence test of a cold start.
    bool warmStart = false;
    bool operator==(const Solver&) const = default;
  } solver;

  bool operator==(const Case&) const = default;
};

// A case document that cannot be used. `what()` is the whole message, e.g.
// "design.json:3:17: not valid JSON: ..." or "design.json: \"rotor.sped\" is
// not a case key".
struct CaseError : std::runtime_error {
  CaseError(const std::string& message, std::string source, std::string key = {}, int line = 0, int column = 0);
  std::string source;  // file name or other origin, may be empty
  std::string key;     // dotted key at fault, empty when the fault is not one key's
  int line = 0;        // 1-based position of a syntax error, 0 when none
  int column = 0;
};

// ---- (a) The document ----

std::string_view unitSystemName(UnitSystem u);  // "IP" / "SI"
// "ip", "IP", "si", "Si", ... (either case); nullopt for anything else.
std::optional<UnitSystem> parseUnitSystem(std::string_view text);

// The cell models and the isotherms by caption, in the window's order.
const std::vector<std::string>& cellModelCaptions();
const std::vector<std::string>& isothermCaptions();
// The cell steps by name: "classic", "conserving".
const std::vector<std::string>& energyBalanceNames();
std::optional<EnergyBalance> parseEnergyBalance(std::string_view name);
std::string_view energyBalanceName(EnergyBalance e);

// The design case as the window holds it at its first start (the speed
// search on); in SI what the window shows after the switch to SI.
const Case& designCase(UnitSystem units);

// Reads a case document. `source` names it in error messages.
Case parseCase(std::string_view text, const std::string& source = {});
// Checks the numbers of a case against their physical ranges and the section
// shares against the wheel face (the process share must remain); a CaseError
// names the key at fault. Reading a document and entering a case check it.
void checkCase(const Case& c, const std::string& source = {});
// Reads a case file; an unreadable file is a CaseError naming it.
Case readCaseFile(const std::filesystem::path& path);

// The document with every key, in `units` (the case's own when not given).
nlohmann::ordered_json caseToJson(const Case& c);
std::string writeCase(const Case& c, std::optional<UnitSystem> units = {});
// Writes the file completely or not at all, as every output file is written
// (io/output_file.h). Throws CaseError when it cannot.
void writeCaseFile(const Case& c, const std::filesystem::path& path, std::optional<UnitSystem> units = {});

// The same case in another unit system (a copy when it is in it already).
Case converted(const Case& c, UnitSystem units);

// The dotted keys of a case document, in the document's order.
const std::vector<std::string>& caseKeys();
// Sets one key from a text in the case's units: a number as written in C
// ("12.5"), true/false, "counter"/"parallel", a caption; the isotherms as
// captions separated by ";", the volumes as three numbers separated by ";".
// A key that is not a case key or a text that is not a value of it throws
// CaseError naming the key.
void setCaseKey(Case& c, std::string_view key, std::string_view text);
// A finite number as a table cell gives it (blanks and a leading "+" around
// it allowed), or nothing when the text is not one.
std::optional<double> tableNumber(std::string_view text);

// The text that the window is given for a number: the shortest that reads
// back to the same double in `locale`.
std::string enteredText(double value, const Locale& locale);

// ---- (b) Applying a case to a window; (c) reading it back ----

// A value that a range or saturation check replaced. `given` and `used` are
// in the unit system of the case that was run.
struct Warning {
  std::string field;    // dotted case key, e.g. "process.temperature"
  std::string control;  // the window's box, e.g. "txtTpi"
  double given = 0;
  double used = 0;
  std::string message;  // the window's message text
  bool operator==(const Warning&) const = default;
};

// Warnings as one line of text, as the sweeps' `warnings` column gives them:
// "process.temperature: Process Temperature is out of range, maximum will be
// used. (given 130, used 120)", several joined by "; ".
std::string warningsText(const std::vector<Warning>& warnings);

// A run-time error with its number and description.
struct RunError {
  int number = 0;
  std::string description;
};

struct Applied {
  std::vector<Warning> warnings;
  std::optional<RunError> error;  // raised by the calculation, when `calculate`
};

// Enters the case into the engine's main window (loading it if need be):
// switched to the case's unit system, then shares, inlet values, speed,
// depth and elevation, flow directions (a click only where the case differs),
// the speed search, the purge feedback, the model and its parameters and the
// velocity calculator; then, when `calculate`, "Calculate" pressed. The
// window's message boxes are not shown meanwhile: the checks' messages
// become warnings, and a run-time error of the calculation is returned. A
// case that `checkCase` refuses throws its CaseError before anything is
// entered.
Applied applyCase(Engine& engine, const Case& c, bool calculate = true);

// What the window holds, as a case in its unit system. Throws CaseError
// naming the key when a box does not hold a number.
Case readCase(const Engine& engine);

// ---- (d) Running a case ----

// A new engine started as the program starts with no stored settings, its
// texts read and written by `locale`.
std::unique_ptr<Engine> startedEngine(const Locale& locale = Locale::invariant());

struct SectionResult {
  double outletTemperature = 0;             // °F / °C
  double outletMoisture = 0;                // gr/lb / g/kg
  std::optional<double> heatPerWater;       // BTU/lb / kJ/kg; none where the window shows "n/a"
  double dewPoint = 0;                      // °F / °C, of the outlet
  double pressureDrop = 0;                  // in. WC / Pa
  std::optional<double> outletRh;           // %, process and reactivation only
};

// The march's own figures, before the energy closure: with the classic
// cell step the reported reactivation outlet temperature is the closure's,
// with the conserving one the march's.
struct MarchResults {
  double reactivationOutletTemperature = 0;  // °F / °C, the mean over the pass's time steps
  double closureDifference = 0;              // °F / °C: the closure's outlet temperature less the march's
  std::optional<double> enthalpyBalance;     // fraction; none when the reactivation air's enthalpy does not change
};

struct Results {
  double rotorSpeed = 0;  // rev/h
  double temperatureBalance = 0, moistureBalance = 0;
  std::optional<double> enthalpyBalance;  // none where the window shows "n/a"
  SectionResult process, reactivation;
  std::optional<SectionResult> purge;  // when its share is above 0
  MarchResults march;
};

struct Trial {
  double speed = 0;           // rev/h
  double outletMoisture = 0;  // process outlet, gr/lb / g/kg
};

struct RunResult {
  UnitSystem units = UnitSystem::IP;  // of everything below
  Case input;                         // the case as run, in `units`
  std::vector<Warning> warnings;
  std::optional<RunError> error;
  std::optional<Results> results;  // none when the calculation failed
  long cycles = 0;                 // of the last solver run
  long evaluations = 0;            // cell steps of the last solver run
  std::vector<Trial> trials;       // of the speed search, empty without it
  std::optional<Profiles> profiles;  // of the last solver run, when recorded and it reached its results or its cycle limit
  bool warmStarted = false;          // the solver started from the matrix of the case before it
};

struct RunOptions {
  std::optional<UnitSystem> units;        // of the results; the case's own when not given
  Locale locale = Locale::invariant();    // the engine's
  const CancelFlag* cancel = nullptr;     // once set, the calculation stops at its next cycle (error kCancelled)
  bool profiles = false;                  // record the last solver run's profiles and convergence
};

// Runs a case in a new engine: one start-up for one case. A start-up that
// fails or is cancelled throws its RuntimeError; the case's own error is the
// result's.
RunResult runCase(const Case& c, const RunOptions& options = {});

// An engine for independent cases run one after another. It starts as the
// program starts with no stored settings (on first use, its texts read and
// written by the locale it was made with), takes the snapshot of that
// start-up once, and sets the snapshot back before every later case. Each
// case thus gives bit for bit what it gives in a new engine, whatever ran
// before it (a failing case, the purge feedback, the other unit system,
// another cell model or the window's boxes changed), at the cost of a
// restore instead of a start-up (about 11 ms, some 15 solver runs); a case
// in the unit system the program does not start in is set back to the
// start-up followed by that choice, which recalculates too. Its
// speed search runs on one worker, so that a batch's engines do not
// oversubscribe the cores; it reads no stored settings.
//
//   cases::CaseEngine engine(locale);            // one a worker, never shared
//   for (const cases::Case& c : batch)
//     results.push_back(cases::runCase(engine, c, units, &stop));
//
// Give each worker thread its own CaseEngine (a batch of N workers holds N
// of them, kept from one batch to the next where batches follow each other,
// as a fit's iterations do); nothing in it is shared with another, and no
// worker needs a new engine for a case. `runCase(const Case&, RunOptions)`
// stays the one-off: a case engine used once.
//
// The cancellation request stays the engine's own: the snapshot does not
// carry it, and each run names the flag it answers to (the start-up too). A
// start-up that fails throws its RuntimeError and is tried again on the next
// use, as a new process would. `fresh` hands out the engine for callers that
// enter a case themselves (a host object, a script); what they leave behind
// is gone at the next `fresh`.
class CaseEngine {
 public:
  explicit CaseEngine(const Locale& locale = Locale::invariant());
  ~CaseEngine();
  CaseEngine(const CaseEngine&) = delete;
  CaseEngine& operator=(const CaseEngine&) = delete;

  // The engine as a new process leaves it after its start-up, ready for one
  // case: started if it is not yet, else set back to the start-up's values.
  // Its solver stops at its next cycle once `cancel` (if set) is set.
  Engine& fresh(const CancelFlag* cancel = nullptr);
  // The same, then with `units` chosen in the window as a case in them
  // chooses it first. The start-up then that choice is a snapshot of its own,
  // taken on the first such use (the choice recalculates the window, at
  // about the cost of a start-up).
  Engine& fresh(UnitSystem units, const CancelFlag* cancel = nullptr);

  const Locale& locale() const { return locale_; }
  bool started() const { return started_ != nullptr; }

 private:
  Locale locale_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<const EngineSnapshot> started_;
  std::unique_ptr<const EngineSnapshot> otherUnits_;  // the start-up, then the other unit system chosen
  size_t startMessages_ = 0;  // messages the start-up left in the headless message box
  friend RunResult runCase(CaseEngine&, const Case&, std::optional<UnitSystem>, const CancelFlag*, bool, bool);
  std::unique_ptr<ConvergedMatrix> lastMatrix_;  // of the last case, when it may warm-start the next
};

// Runs a case on a case engine, as `runCase(c, options)` runs it in a new
// engine of the engine's locale, recording the profiles when asked. Throws
// RuntimeError when the engine's start-up fails.
//
// `chained`: the case follows the engine's last case in an ordered batch.
// When it asks for a warm start (solver.warm_start) at a fixed speed without
// the purge feedback, and that last case reached its results so, its solver
// starts from the matrix the last case converged to; the result says so.
RunResult runCase(CaseEngine& engine, const Case& c, std::optional<UnitSystem> units = {},
                  const CancelFlag* cancel = nullptr, bool profiles = false, bool chained = false);

// The number of consecutive items of an ordered batch of `items` that run
// as one chain, each warm-started from the one before it: a chain's first
// item starts cold. It depends on the number of items only, not on the
// workers, so that a batch gives the same results on any machine.
size_t warmStartChain(size_t items);
// Runs a case in the given engine (applied, then "Calculate"); results from
// its model state, the profiles when the engine records (setRecording).
RunResult runCase(Engine& engine, const Case& c, std::optional<UnitSystem> units = {});

// `case`, `warnings`, `error`, `results`, `cycles`, `evaluations`, `trials`,
// and `profiles` when recorded.
nlohmann::ordered_json runResultToJson(const RunResult& r);
// `process`, `reactivation`, `purge` (when present), each with
// `outlet_temperature`, `outlet_moisture`, `matrix_temperature` and
// `matrix_loading`; `convergence`, a list of {cycle, outlet_temperature,
// outlet_moisture, temperature_balance, moisture_balance}, null where not
// computed; `converged`, false for a run stopped at its cycle limit.
nlohmann::ordered_json profilesToJson(const Profiles& p);
// A list of {speed, outlet_moisture, outlet_temperature}.
nlohmann::ordered_json speedCurveToJson(const std::vector<SpeedPoint>& points);
// The results flattened to dotted names ("process.outlet_temperature"), in
// the order of runResultToJson; a missing value is null.
std::vector<std::pair<std::string, std::optional<double>>> flatResults(const RunResult& r);

}  // namespace zelbar::cases
