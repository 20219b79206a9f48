#include "engine/engine_snapshot.h"

#include "engine/engine.h"

namespace zelbar {

EngineSnapshot takeSnapshot(const Engine& engine) {
  EngineSnapshot snap;
  snap.state = engine.state;
  snap.calculating = engine.calculating;
  snap.variables = static_cast<const WindowVariables&>(engine.frmMain);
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
  static_cast<WindowVariables&>(engine.frmMain) = snap.variables;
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
