#pragma once
// Start-up once: the values of a started engine, taken once and set back
// before each independent case, so that a batch pays for one start-up per
// engine instead of one per case.
//
//   Engine engine;
//   engine.Main();                                  // the start-up, once
//   const EngineSnapshot started = takeSnapshot(engine);
//   for (const Case& c : cases) {
//     restore(engine, started);                     // as a fresh process
//     ... one clsZelbar on the engine, the case's inputs, Calculate ...
//   }
//
// A snapshot holds every value that a calculation reads or leaves behind:
// the model state, the engine window's variables and the rotor solver's
// values (the persisting cell-iteration counter and the run counters among
// them), the values of every control of the engine window and the override
// dialog, which windows are loaded and shown, the mouse pointer, the locale
// and the application's title. After `restore` every calculation gives bit for bit what it gives
// on the engine at the moment the snapshot was taken, whatever ran on the
// engine in between: a failing case, the purge feedback switched on, fields
// or windows changed.
//
// Not part of a snapshot: the engine's services (message box, clipboard,
// settings store, printer, the date), its observers and handlers, its
// cancellation request. They belong to the engine and stay as they are.
//
// A snapshot is a plain value: copy it, keep it, restore it into any engine
// of the same build (each engine keeps its own windows and controls). Take
// and restore it on the thread that uses the engine; a const snapshot may be
// restored from several threads at once.
#include <vector>

#include "model/model_state.h"
#include "window/moist_calculator.h"
#include "solver/rotor_solver.h"
#include "sorbent/isotherms.h"
#include "toolkit/convert.h"
#include "toolkit/window.h"
#include "window/frm_main.h"

namespace zelbar {

class Engine;

// The engine window's own variables (everything of FrmMain that is neither
// a control nor the solver).
struct EngineWindowVariables {
  double CpAir = 0, CpVapor = 0, CpMatrix = 0, MolRatio = 0;
  sorbent::SorbentParams sorbent;
  bool CalcNeeded = false;
  bool resultsOverridden = false;
  double RhoMatrix = 0, Elevation = 0;
  RangeLimits limits;
  std::array<double, kTrialSlots> TrialWout{};
  std::array<double, 3> DewPtTempF{};
  std::vector<std::pair<double, double>> trials;
  bool keepSect2Wi = false, componentPurgeFeedback = false;
  double componentSect2Wi = 0;
  bool VelCalcNeeded = false, CopyForExcel = false;
  std::string PrevSect3Fract;
  std::array<double, 4> AirVolume{};
  double RotorDiam = 0, AvailArea = 0, VelFract2 = 0, VelFract3 = 0;
  std::array<double, 4> CalcVelocity{};
  int handlerDepth = 0;
  MoistCalculator moistCalc;
};

// The rotor solver's values, held in a solver of the snapshot's own.
class SolverValues {
 public:
  SolverValues() = default;
  SolverValues(const SolverValues& o) { solver.restoreFrom(o.solver); }
  SolverValues& operator=(const SolverValues& o) {
    solver.restoreFrom(o.solver);
    return *this;
  }
  const RotorSolver& get() const { return solver; }
  void set(const RotorSolver& from) { solver.restoreFrom(from); }

 private:
  ModelState unboundState_;
  sorbent::SorbentParams unboundSorbent_;
  RotorSolver solver{unboundState_, unboundSorbent_};
};

struct EngineSnapshot {
  ModelState state;
  bool calculating = false;
  EngineWindowVariables variables;
  SolverValues solver;
  ui::WindowValues frmMain, frmOverride;
  std::vector<int> openForms;  // loaded windows in load order: 0 the engine window, 1 the override dialog
  int mousePointer = 0;
  Locale locale;
  std::string title;  // the application's, which message boxes take by default
};

// The values of an engine, as they are now.
EngineSnapshot takeSnapshot(const Engine& engine);
// Sets an engine's values back to a snapshot's. No event handler, load or
// unload handler runs; observers of a control, a window or the mouse pointer
// hear of each change once.
void restore(Engine& engine, const EngineSnapshot& snapshot);

}  // namespace zelbar
