#pragma once
// One engine: the application with its services, the shared model state, the
// engine window and the override dialog. A process may hold several engines
// side by side (batch tools); the component uses one for the whole process.
// A started engine's values can be taken and set back cheaply
// (engine/engine_snapshot.h), so that independent cases need one start-up.
#include "engine/speed_search.h"
#include "model/model_state.h"
#include "toolkit/application.h"
#include "window/frm_main.h"
#include "window/frm_override.h"

namespace zelbar {

class Engine {
 public:
  Engine() {
    frmOverride.attach(frmMain);
    frmMain.searchPool = &searchPool;
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The component's start procedure: initialise the engine (which loads the
  // engine window on its first touch of a control) and run one window-mode
  // calculation on the window's fields.
  void Main() {
    frmMain.Initialize();
    frmMain.Calculate();
  }

  ui::Application app;
  ModelState state;
  bool calculating = false;  // a host calculation is running
  FrmOverride frmOverride{app};
  FrmMain frmMain{app, state, frmOverride};
  // Workers of the speed search: 1 (every trial in turn on this engine)
  // unless a front end asks for more (setJobs).
  SearchPool searchPool{*this};
};

}  // namespace zelbar
