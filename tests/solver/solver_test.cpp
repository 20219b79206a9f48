#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "psychro/psychrometrics.h"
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

// A pass of the interleaved march taken as in doubt half way through starts
// again in the sequential order: whichever pass it is, every output, count
// and profile is the sequential march's, and so is every later run. Pass 0 of
// the start-up is the engine's first pass ever, which starts from a
// cell-iteration count of 0.
TEST(Solver, AFallBackOnAnyPassGivesTheSequentialMarch) {
  auto purgeCase = [](clsZelbar& h) {
    applyDesignCase(h);
    h.iRPH = 12;
    h.iSect1Fraction = 240;
    h.iSect3Fraction = 30;
    h.iSect3Ti = 90;
  };
  for (int doubtful : {0, 1, 2, 7}) {
    SCOPED_TRACE("doubtful pass " + std::to_string(doubtful));
    Engine interleaved, sequential;
    interleaved.frmMain.solver.doubtfulPass = doubtful;
    sequential.frmMain.solver.interleaveCells = false;
    interleaved.Main();
    sequential.Main();
    auto expectSame = [&](const char* what) {
      const RotorSolver &a = interleaved.frmMain.solver, &b = sequential.frmMain.solver;
      EXPECT_TRUE(interleaved.state == sequential.state) << what;
      EXPECT_EQ(a.cycles, b.cycles) << what;
      EXPECT_EQ(a.evaluations, b.evaluations) << what;
      EXPECT_EQ(a.cellIterations(), b.cellIterations()) << what;
      EXPECT_EQ(a.loadingProfile(), b.loadingProfile()) << what;
      EXPECT_EQ(a.temperatureProfile(), b.temperatureProfile()) << what;
      EXPECT_EQ(a.Wfinal, b.Wfinal) << what;
      EXPECT_EQ(interleaved.frmMain.trials, sequential.frmMain.trials) << what;
    };
    expectSame("start-up");
    clsZelbar a(interleaved), b(sequential);
    purgeCase(a);
    purgeCase(b);
    a.Calculate();
    b.Calculate();
    expectSame("three sections");
    for (const PropertyInfo& p : clsZelbarProperties()) EXPECT_EQ(a.get(p.n), b.get(p.n)) << p.name;
  }
}

// The enthalpy balance closes the enthalpy the air of each section gains per
// turn: sum over the sections of share × face velocity × (outlet - inlet
// enthalpy), over section 2's, with the reported outlets (the process outlet
// after the performance factor).
TEST(Solver, TheEnthalpyBalanceClosesTheSectionsEnthalpyFlows) {
  struct Call {
    const char* what;
    std::function<void(clsZelbar&)> setup;
    const char* performanceFactor = "100";
  } calls[] = {
      {"design case at 12 rev/h", [](clsZelbar& h) { h.iRPH = 12; }},
      {"design case, performance factor 90 %", [](clsZelbar& h) { h.iRPH = 12; }, "90"},
      {"three sections, section 3 hotter than the process air",
       [](clsZelbar& h) {
         h.iRPH = 14;
         h.iSect3Fraction = 45;
         h.iSect1Fraction = 225;
         h.iSect3Ti = 120;
         h.iSect3Vel = 500;
       }},
      {"slow wheel, humid process air",
       [](clsZelbar& h) {
         h.iRPH = 4;
         h.iSect1Wi = 150;
         h.iSect2Ti = 280;
       }},
  };
  for (const Call& call : calls) {
    Engine e;
    e.Main();
    e.frmMain.txtPF->setText(call.performanceFactor);
    clsZelbar h(e);
    applyDesignCase(h);
    call.setup(h);
    h.Calculate();
    const ModelState& s = e.state;
    ASSERT_EQ(s.PerfFactor * 100, std::stod(call.performanceFactor)) << call.what;
    auto flow = [](double share, double vel, double tin, double win, double tout, double wout) {
      return share == 0 ? 0 : share * vel * (psychro::Enthalpy(tout, wout) - psychro::Enthalpy(tin, win));
    };
    const double h1 = flow(s.Sect1Fraction, s.Sect1Vel, s.Sect1Ti, s.Sect1Wi, s.Sect1Tout, s.Sect1Wout);
    const double h2 = flow(s.Sect2Fraction, s.Sect2Vel, s.Sect2Ti, s.Sect2Wi, s.Sect2Tout, s.Sect2Wout);
    const double h3 = flow(s.Sect3Fraction, s.Sect3Vel, s.Sect3Ti, s.Sect3Wi, s.Sect3Tout, s.Sect3Wout);
    ASSERT_NE(h2, 0) << call.what;
    EXPECT_NEAR(s.Hbalance, (h1 + h2 + h3) / h2, 1e-12) << call.what;
    EXPECT_GT(std::abs(s.Hbalance), 1e-5) << call.what << ": a balance of 0 would show no fault";
  }
}

}  // namespace
}  // namespace zelbar
