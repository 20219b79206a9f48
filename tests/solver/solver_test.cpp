#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "solver/rotor_solver.h"
#include "support/run_time_error.h"

namespace zelbar {
namespace {

TEST(PressureDrop, Correlation) {
  EXPECT_NEAR(DeltaP(200, 788, 86, 1), 1.419411, 5e-7);
  EXPECT_NEAR(DeltaP(200, 788, 86, 1) * 249.09, 353.561, 5e-4);
  EXPECT_EQ(DeltaP(200, 0, 86, 1), 0);
  EXPECT_DOUBLE_EQ(DeltaP(400, 788, 86, 1), 2 * DeltaP(200, 788, 86, 1));
  EXPECT_THROW(DeltaP(200, 788, 86, 0), RuntimeError);
}

TEST(HeatRatio, NotApplicableWhenTheHumidityHardlyChanges) {
  double ratio = 0;
  EXPECT_FALSE(RotorSolver::heatRatio(30, 50, 0.013, 0.013 - 0.9e-5, false, ratio));
  ASSERT_TRUE(RotorSolver::heatRatio(30, 50, 0.013, 0.006, false, ratio));
  EXPECT_DOUBLE_EQ(ratio, 20 * 1.8 * 0.24 / 0.007);
  ASSERT_TRUE(RotorSolver::heatRatio(30, 50, 0.013, 0.006, true, ratio));
  EXPECT_NEAR(ratio, 20 * 0.24 / 0.007 * 4.1868, 1e-9);  // kJ/kg
}

TEST(HotInlet, StartsFromSection2AndSection3ReplacesItWhenHotter) {
  ModelState s;
  sorbent::SorbentParams p;
  RotorSolver r(s, p);
  s.Sect1Ti = 40;
  s.Sect2Ti = 30;  // not hotter than the process air
  s.Sect2Wi = 0.01;
  s.Sect3Ti = 35;
  s.Sect3Wi = 0.02;
  r.hottestInlet();
  EXPECT_EQ(r.TmaxIn, 30);
  EXPECT_EQ(s.HotInletW, 0.01);
  s.Sect3Fraction = 0.1;
  r.hottestInlet();
  EXPECT_EQ(r.TmaxIn, 35);
  EXPECT_EQ(s.HotInletW, 0.02);
}

// A solver restored from a started engine's solver continues as that solver
// would, on its own model state.
TEST(Solver, RestoredSolverRunsAsTheOriginalOnItsOwnState) {
  Engine e;
  e.Main();
  RotorSolver& original = e.frmMain.solver;
  ModelState s = e.state;
  const double startUpWout = e.state.Sect1Wout;
  RotorSolver restored(s, e.frmMain.sorbent);
  restored.restoreFrom(original);
  restored.iterate();
  restored.closeBalances();
  // The restored solver wrote its own model state only.
  EXPECT_NE(s.Sect1Wout, startUpWout);
  EXPECT_EQ(e.state.Sect1Wout, startUpWout);
  original.iterate();
  original.closeBalances();
  EXPECT_EQ(s.Sect1Wout, e.state.Sect1Wout);
  EXPECT_EQ(s.Sect2Tout, e.state.Sect2Tout);
  EXPECT_EQ(s.Wbalance, e.state.Wbalance);
  EXPECT_EQ(restored.Wfinal, original.Wfinal);
  EXPECT_EQ(restored.cycles, original.cycles);
  EXPECT_EQ(restored.evaluations, original.evaluations);
}

// Window runs of the design case with each flow arrangement and cell model:
// every one converges to a balanced periodic state.
TEST(Solver, ArrangementsAndModelsConverge) {
  struct Case {
    const char* what;
    bool flowDir2, flowDir3;
    int model;
    int iso;
    const char* sect3;
  } cases[] = {
      {"counterflow, model 1, Freundlich", false, true, 1, 2, "0"},
      {"parallel flow", true, true, 1, 2, "0"},
      {"three sections, defaults", false, true, 1, 2, "45"},
      {"three sections, section 3 against", true, false, 1, 2, "45"},
      {"model 0, segmented", false, true, 0, 0, "0"},
      {"model 2, Langmuir", false, true, 2, 1, "0"},
      {"model 3", false, true, 3, 2, "0"},
      {"model 1, Brandemeuhl", false, true, 1, 3, "0"},
  };
  for (const Case& c : cases) {
    Engine e;
    e.Main();
    FrmMain& w = e.frmMain;
    w.mnuOptRPH->click();  // one calculation at the entered speed
    w.optModel(c.model).setValue(true);
    for (int i : {0, 1, 2, 3}) w.chkIso(i).setValue(i == c.iso ? 1 : 0);
    w.txtSect3Fract->setText(c.sect3);
    w.txtT3->setText("86");
    w.Initialize();
    e.state.FlowDir2 = c.flowDir2;
    e.state.FlowDir3 = c.flowDir3;
    w.OptimizeRPH();
    EXPECT_LT(std::abs(e.state.Wbalance), 0.0005) << c.what;
    EXPECT_NEAR(e.state.Tbalance, 0, 1e-9) << c.what;
    EXPECT_LT(e.state.Sect1Wout, e.state.Sect1Wi) << c.what;
    EXPECT_GT(e.state.Sect2Wout, e.state.Sect2Wi) << c.what;
  }
}

// The cells of an anti-diagonal stepped together give every number, count
// and error of the march one cell after the other, in one engine's calls one
// after another: a call that faults inside a pass and the calls after it
// (which start from the cell-iteration counter it left) included.
TEST(Solver, InterleavedMarchEqualsTheSequentialMarch) {
  using Setup = std::function<void(clsZelbar&, FrmMain&)>;
  auto model = [](int option, std::vector<int> isotherms, const char* k = nullptr) {
    return [=](clsZelbar&, FrmMain& w) {
      w.optModel(option).setValue(true);
      for (int i : {0, 1, 2, 3, 6}) w.chkIso(i).setValue(0);
      for (int i : isotherms) w.chkIso(i).setValue(1);
      if (k) w.txtK->setText(k);
    };
  };
  const struct {
    const char* what;
    Setup setup;
    bool faults;
  } calls[] = {
      {"design case at 12 rev/h", [](clsZelbar& h, FrmMain&) { h.iRPH = 12; }, false},
      {"three sections, speed search",
       [](clsZelbar& h, FrmMain&) {
         h.iSect3Fraction = 45;
         h.iSect1Fraction = 225;
         h.iRPH = 0;
       },
       false},
      {"loading law, Freundlich and Brandemeuhl, fast transfer",
       [&](clsZelbar& h, FrmMain& w) {
         applyDesignCase(h);
         h.iSect1Ti = 35.45239415796898;
         h.iSect1Wi = 185.51647452698913;
         h.iSect1Vel = 205.1708312162843;
         h.iSect1Fraction = 240;
         h.iSect2Ti = 191.0508474075196;
         h.iSect2Wi = 23.053724116029162;
         h.iSect2Vel = 629.7032991802555;
         h.iSect2Fraction = 120;
         h.iRPH = 8;
         model(0, {2, 3}, "3000")(h, w);
       },
       true},
      {"the design case after the fault",
       [&](clsZelbar& h, FrmMain& w) {
         applyDesignCase(h);
         h.iRPH = 12;
         model(1, {2}, "505")(h, w);
       },
       false},
      {"loading law, segmented and Langmuir", model(0, {0, 1}), false},
      {"humidity-ratio law, Brandemeuhl", model(2, {3}), false},
      {"combined law", model(3, {2}), false},
      {"vapour-pressure law, polynomial", model(1, {2, 6}), false},
  };
  Engine interleaved, sequential;
  interleaved.Main();
  sequential.Main();
  sequential.frmMain.solver.interleaveCells = false;
  clsZelbar a(interleaved), b(sequential);
  applyDesignCase(a);
  applyDesignCase(b);
  for (const auto& call : calls) {
    call.setup(a, interleaved.frmMain);
    call.setup(b, sequential.frmMain);
    const int errorA = testing::errorNumberOf([&] { a.Calculate(); });
    const int errorB = testing::errorNumberOf([&] { b.Calculate(); });
    EXPECT_EQ(errorA, errorB) << call.what;
    EXPECT_EQ(errorA != 0, call.faults) << call.what;
    for (const PropertyInfo& p : clsZelbarProperties())
      EXPECT_EQ(a.get(p.n), b.get(p.n)) << call.what << ": " << p.name;
    EXPECT_EQ(interleaved.frmMain.solver.cycles, sequential.frmMain.solver.cycles) << call.what;
    EXPECT_EQ(interleaved.frmMain.solver.evaluations, sequential.frmMain.solver.evaluations) << call.what;
    EXPECT_EQ(interleaved.frmMain.trials, sequential.frmMain.trials) << call.what;
  }
}

}  // namespace
}  // namespace zelbar
