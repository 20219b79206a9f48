// Start-up snapshots: an engine restored from the snapshot of its start-up
// calculates as a freshly started one, bit for bit, whatever ran on it
// before.
#include "engine/engine_snapshot.h"

#include <gtest/gtest.h>

#include <functional>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar {
namespace {

// A host calculation of the design case with changes; failures are part of
// the history and are swallowed.
void hostCalculation(Engine& e, const std::function<void(clsZelbar&)>& change) {
  clsZelbar host(e);
  applyDesignCase(host);
  change(host);
  try {
    host.Calculate();
  } catch (const RuntimeError&) {
  }
}

// Everything a later calculation could see of an engine.
void expectSameEngine(const Engine& a, const Engine& b) {
  const EngineSnapshot x = takeSnapshot(a), y = takeSnapshot(b);
  EXPECT_TRUE(x.state == y.state);
  EXPECT_TRUE(x.frmMain == y.frmMain);
  EXPECT_TRUE(x.frmOverride == y.frmOverride);
  EXPECT_EQ(x.openForms, y.openForms);
  EXPECT_EQ(x.mousePointer, y.mousePointer);
  EXPECT_EQ(x.variables.trials, y.variables.trials);
  EXPECT_EQ(x.variables.TrialWout, y.variables.TrialWout);
  EXPECT_EQ(x.variables.CalcNeeded, y.variables.CalcNeeded);
  EXPECT_EQ(x.variables.componentPurgeFeedback, y.variables.componentPurgeFeedback);
  // The engine window's variables read from the engines themselves, not
  // through a snapshot (which would miss what the snapshot misses): the
  // sorbent parameters and the range limits among them, which the next
  // calculation reads again from the fields but a host may see before it.
  const FrmMain &u = a.frmMain, &v = b.frmMain;
  EXPECT_TRUE(u.sorbent == v.sorbent);
  EXPECT_TRUE(u.limits == v.limits);
  EXPECT_TRUE(u.moistCalc == v.moistCalc);
  EXPECT_EQ(u.AirVolume, v.AirVolume);
  EXPECT_EQ(u.CalcVelocity, v.CalcVelocity);
  EXPECT_EQ(u.DewPtTempF, v.DewPtTempF);
  EXPECT_EQ(u.PrevSect3Fract, v.PrevSect3Fract);
  EXPECT_EQ(u.keepSect2Wi, v.keepSect2Wi);
  EXPECT_EQ(u.componentSect2Wi, v.componentSect2Wi);
  EXPECT_EQ(u.RhoMatrix, v.RhoMatrix);
  EXPECT_EQ(u.Elevation, v.Elevation);
  EXPECT_EQ(a.calculating, b.calculating);
  EXPECT_TRUE(a.app.locale == b.app.locale);
  EXPECT_EQ(a.app.title, b.app.title);
  const RotorSolver &r = a.frmMain.solver, &q = b.frmMain.solver;
  EXPECT_EQ(r.cellIterations(), q.cellIterations());
  EXPECT_EQ(r.cycles, q.cycles);
  EXPECT_EQ(r.evaluations, q.evaluations);
  EXPECT_EQ(r.loadingProfile(), q.loadingProfile());
  EXPECT_EQ(r.Kp, q.Kp);
}

struct History {
  const char* what;
  std::function<void(Engine&)> run;
};

const History kHistories[] = {
    {"purge feedback on the host's case",
     [](Engine& e) {
       hostCalculation(e, [](clsZelbar& h) {
         h.iPurgeReact = true;
         h.iSect3Fraction = 45;
       });
     }},
    {"a failing case",
     [](Engine& e) { hostCalculation(e, [](clsZelbar& h) { h.iSect2Ti = 80; }); }},
    {"a window-mode case that fails half way",
     [](Engine& e) { hostCalculation(e, [](clsZelbar& h) { h.iDLL = false; h.iPurgeReact = true; h.iSect2Ti = 80; }); }},
    {"window edits, the purge feedback, the moisture calculator, SI units and the override dialog",
     [](Engine& e) {
       FrmMain& w = e.frmMain;
       w.txtSect3Fract->setText("45");
       w.chkSect3Moist->setValue(1);
       w.txtKf->setText("33.3");
       w.cmdCalc->click();
       w.txtT->setText("95");
       w.txtM->setText("75");
       w.cmdCalcMoist->click();
       w.chkSI->click();
       e.frmOverride.show();
     }},
};

TEST(EngineSnapshot, ARestoredEngineCalculatesAsAFreshOne) {
  Engine fresh;
  fresh.Main();
  Engine used;
  used.Main();
  const EngineSnapshot started = takeSnapshot(used);

  for (const History& h : kHistories) {
    SCOPED_TRACE(h.what);
    h.run(used);
    restore(used, started);
    expectSameEngine(used, fresh);

    // The same calculation on both, the purge feedback and section 3 on.
    Engine reference;
    reference.Main();
    for (Engine* e : {&used, &reference})
      hostCalculation(*e, [](clsZelbar& c) {
        c.iPurgeReact = true;
        c.iSect3Fraction = 30;
      });
    expectSameEngine(used, reference);
    restore(used, started);
  }
}

TEST(EngineSnapshot, RestoringFiresNoHandlerAndTellsObserversOnce) {
  Engine e;
  e.Main();
  const EngineSnapshot started = takeSnapshot(e);
  const std::string depth = e.frmMain.txtDepth->text();
  e.frmMain.txtDepth->setText("300");  // its change handler marks the results stale
  e.frmMain.cmdCalc->setCaption("x");
  ASSERT_TRUE(e.frmMain.CalcNeeded);

  int told = 0;
  e.frmMain.txtDepth->observe([&](const ui::Control&) { ++told; });
  e.frmMain.CalcNeeded = false;  // a handler that ran would set it again
  restore(e, started);
  EXPECT_EQ(e.frmMain.txtDepth->text(), depth);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(e.frmMain.CalcNeeded, started.variables.CalcNeeded);
  restore(e, started);
  EXPECT_EQ(told, 1);  // nothing changed the second time
}

TEST(EngineSnapshot, ASnapshotOfAnotherWindowIsRefused) {
  Engine e;
  EngineSnapshot snap = takeSnapshot(e);
  snap.frmMain.controls.pop_back();
  EXPECT_THROW(restore(e, snap), std::invalid_argument);
}

}  // namespace
}  // namespace zelbar
