#include "engine/engine_snapshot.h"

#include "engine/engine.h"

namespace zelbar {

namespace {

// One list of the engine window's variables, used both ways.
template <class From, class To>
void copyVariables(From& from, To& to) {
  to.CpAir = from.CpAir;
  to.CpVapor = from.CpVapor;
  to.CpMatrix = from.CpMatrix;
  to.MolRatio = from.MolRatio;
  to.sorbent = from.sorbent;
  to.CalcNeeded = from.CalcNeeded;
  to.resultsOverridden = from.resultsOverridden;
  to.RhoMatrix = from.RhoMatrix;
  to.Elevation = from.Elevation;
  to.limits = from.limits;
  to.TrialWout = from.TrialWout;
  to.DewPtTempF = from.DewPtTempF;
  to.trials = from.trials;
  to.keepSect2Wi = from.keepSect2Wi;
  to.componentPurgeFeedback = from.componentPurgeFeedback;
  to.componentSect2Wi = from.componentSect2Wi;
  to.VelCalcNeeded = from.VelCalcNeeded;
  to.CopyForExcel = from.CopyForExcel;
  to.PrevSect3Fract = from.PrevSect3Fract;
  to.AirVolume = from.AirVolume;
  to.RotorDiam = from.RotorDiam;
  to.AvailArea = from.AvailArea;
  to.VelFract2 = from.VelFract2;
  to.VelFract3 = from.VelFract3;
  to.CalcVelocity = from.CalcVelocity;
  to.handlerDepth = from.handlerDepth;
  to.moistCalc = from.moistCalc;
}

}  // namespace

EngineSnapshot takeSnapshot(const Engine& engine) {
  EngineSnapshot snap;
  snap.state = engine.state;
  snap.calculating = engine.calculating;
  copyVariables(engine.frmMain, snap.variables);
  snap.solver.set(engine.frmMain.solver);
  snap.frmMain = engine.frmMain.values();
  snap.frmOverride = engine.frmOverride.values();
  for (const ui::Window* w : engine.app.forms())
    snap.openForms.push_back(w == &engine.frmMain ? 0 : 1);
  snap.mousePointer = engine.app.screen.mousePointer();
  snap.locale = engine.app.locale;
  snap.title = engine.app.title;
  return snap;
}

void restore(Engine& engine, const EngineSnapshot& snap) {
  engine.state = snap.state;
  engine.calculating = snap.calculating;
  copyVariables(snap.variables, engine.frmMain);
  engine.frmMain.solver.restoreFrom(snap.solver.get());
  engine.app.locale = snap.locale;
  engine.app.title = snap.title;
  engine.frmMain.restore(snap.frmMain);
  engine.frmOverride.restore(snap.frmOverride);
  std::vector<ui::Window*> forms;
  for (int f : snap.openForms) forms.push_back(f == 0 ? static_cast<ui::Window*>(&engine.frmMain) : &engine.frmOverride);
  engine.app.restoreForms(std::move(forms));
  engine.app.screen.setMousePointer(snap.mousePointer);
}

}  // namespace zelbar
