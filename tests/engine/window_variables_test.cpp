// The engine window's variables, each by name: a change to an input makes a
// speed-search trial start from other values, a change to a record does not,
// and a snapshot's restore takes back every change. The structured bindings
// below name every variable, so that a variable added to the window does not
// build here until it has its row in the table.
#include "window/window_variables.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "engine/engine_snapshot.h"
#include "engine/speed_search.h"

namespace zelbar {
namespace {

TEST(WindowVariables, EachInputMakesATrialOtherAndEveryChangeIsTakenBackByARestore) {
  Engine engine;
  engine.Main();
  const EngineSnapshot started = takeSnapshot(engine);
  FrmMain& w = engine.frmMain;
  auto& [CpAir, CpVapor, CpMatrix, MolRatio, sorbent, RhoMatrix, Elevation, limits, keepSect2Wi,
         componentPurgeFeedback, componentSect2Wi, VelCalcNeeded, CopyForExcel, PrevSect3Fract, AirVolume,
         RotorDiam, AvailArea, VelFract2, VelFract3, CalcVelocity, handlerDepth] = static_cast<WindowTrialInputs&>(w);
  auto& [CalcNeeded, resultsOverridden, TrialWout, DewPtTempF, trials, moistCalc] = static_cast<WindowTrialRecords&>(w);

  const struct {
    const char* name;
    std::function<void()> change;
    bool input;  // read by a calculation
  } cases[] = {
      {"CpAir", [&] { CpAir += 0.01; }, true},
      {"CpVapor", [&] { CpVapor += 0.01; }, true},
      {"CpMatrix", [&] { CpMatrix += 0.01; }, true},
      {"MolRatio", [&] { MolRatio += 0.01; }, true},
      {"sorbent", [&] { sorbent.SegW[3] += 0.001; }, true},
      {"RhoMatrix", [&] { RhoMatrix += 1; }, true},
      {"Elevation", [&] { Elevation += 1; }, true},
      {"limits", [&] { limits.DepthMax += 1; }, true},
      {"keepSect2Wi", [&] { keepSect2Wi = !keepSect2Wi; }, true},
      {"componentPurgeFeedback", [&] { componentPurgeFeedback = !componentPurgeFeedback; }, true},
      {"componentSect2Wi", [&] { componentSect2Wi += 1; }, true},
      {"VelCalcNeeded", [&] { VelCalcNeeded = !VelCalcNeeded; }, true},
      {"CopyForExcel", [&] { CopyForExcel = !CopyForExcel; }, true},
      {"PrevSect3Fract", [&] { PrevSect3Fract += "5"; }, true},
      {"AirVolume", [&] { AirVolume[2] += 1; }, true},
      {"RotorDiam", [&] { RotorDiam += 1; }, true},
      {"AvailArea", [&] { AvailArea += 0.01; }, true},
      {"VelFract2", [&] { VelFract2 += 0.01; }, true},
      {"VelFract3", [&] { VelFract3 += 0.01; }, true},
      {"CalcVelocity", [&] { CalcVelocity[1] += 0.1; }, true},
      {"handlerDepth", [&] { handlerDepth += 1; }, true},
      {"CalcNeeded", [&] { CalcNeeded = !CalcNeeded; }, false},
      {"resultsOverridden", [&] { resultsOverridden = !resultsOverridden; }, false},
      {"TrialWout", [&] { TrialWout[7] += 1; }, false},
      {"DewPtTempF", [&] { DewPtTempF[1] += 1; }, false},
      {"trials", [&] { trials.emplace_back(12, 40); }, false},
      {"moistCalc", [&] { moistCalc.W += 0.001; }, false},
  };
  for (const auto& c : cases) {
    restore(engine, started);
    c.change();
    EXPECT_EQ(sameTrialInputs(takeSnapshot(engine), started), !c.input) << c.name;
    restore(engine, started);
    const WindowVariables& before = started.variables;
    EXPECT_TRUE(static_cast<const WindowTrialInputs&>(w) == static_cast<const WindowTrialInputs&>(before)) << c.name;
    EXPECT_TRUE(static_cast<const WindowTrialRecords&>(w) == static_cast<const WindowTrialRecords&>(before)) << c.name;
  }
}

}  // namespace
}  // namespace zelbar
