// The cancellation flag an engine's owner hands the engine: a set flag stops
// the run at the next cycle with error 1008; a flag that stays clear changes
// no number.
#include <gtest/gtest.h>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "support/run_time_error.h"
#include "toolkit/cancel.h"

namespace zelbar {
namespace {

// A host after the start-up, with the design case through the speed search
// (many solver runs).
struct Host {
  explicit Host(const CancelFlag* flag) {
    engine.frmMain.solver.cancel = flag;
    engine.Main();
    applyDesignCase(object);
    object.iRPH = 0;
  }
  Engine engine;
  clsZelbar object{engine};
};

TEST(Cancellation, ASetFlagStopsTheRunAndAClearOneChangesNothing) {
  CancelFlag flag{false};
  Host watched(&flag), plain(nullptr);
  watched.object.Calculate();
  plain.object.Calculate();
  for (const PropertyInfo& p : clsZelbarProperties()) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(watched.object.get(p.n), plain.object.get(p.n));
  }
  EXPECT_EQ(watched.engine.frmMain.solver.cycles, plain.engine.frmMain.solver.cycles);
  EXPECT_EQ(watched.engine.frmMain.solver.evaluations, plain.engine.frmMain.solver.evaluations);

  flag = true;
  try {
    watched.object.Calculate();
    FAIL() << "a cancelled calculation ran to its end";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kCancelled);
    EXPECT_EQ(e.description(), "The calculation was cancelled");
  }
  EXPECT_LE(watched.engine.frmMain.solver.cycles, 1);  // it stopped at the first cycle

  // Cleared again, the same engine calculates again.
  flag = false;
  EXPECT_EQ(testing::errorNumberOf([&] { watched.object.Calculate(); }), 0);
}

// The search's workers stop on the owner's flag too, and the trials they
// dropped leave nothing behind: cleared again, the search is the sequential one.
TEST(Cancellation, ASetFlagStopsAParallelSearch) {
  CancelFlag flag{false};
  Host parallel(&flag), sequential(nullptr);
  parallel.engine.searchPool.setJobs(8);
  flag = true;
  EXPECT_EQ(testing::errorNumberOf([&] { parallel.object.Calculate(); }), err::kCancelled);
  flag = false;
  parallel.object.Calculate();
  sequential.object.Calculate();
  EXPECT_EQ(parallel.object.oRPH, sequential.object.oRPH);
  EXPECT_EQ(parallel.object.oSect1Wout, sequential.object.oSect1Wout);
  EXPECT_EQ(parallel.engine.frmMain.trials, sequential.engine.frmMain.trials);
}

TEST(Cancellation, ASetFlagStopsTheStartUp) {
  CancelFlag flag{true};
  Engine engine;
  engine.frmMain.solver.cancel = &flag;
  EXPECT_EQ(testing::errorNumberOf([&] { engine.Main(); }), err::kCancelled);
}

}  // namespace
}  // namespace zelbar
