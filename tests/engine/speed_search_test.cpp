// The speed search on several workers leaves the engine exactly as the
// search trial after trial does: every value, message and count.
#include "engine/speed_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar {
namespace {

// The outcome of one step, for comparing the two engines.
struct Outcome {
  int error = 0;
  std::vector<std::string> messages;
};

Outcome step(Engine& e, const std::function<void(Engine&)>& body) {
  Outcome o;
  e.app.headlessMessageBox.shown.clear();
  try {
    body(e);
  } catch (const RuntimeError& x) {
    o.error = x.number();
  }
  for (const auto& m : e.app.headlessMessageBox.shown) o.messages.push_back(m.prompt + "|" + m.title);
  return o;
}

void host(Engine& e, const std::function<void(clsZelbar&)>& change) {
  clsZelbar h(e);
  applyDesignCase(h);
  change(h);
  h.Calculate();
}

void click(Engine& e, const std::function<void(FrmMain&)>& change) {
  change(e.frmMain);
  e.frmMain.OptimizeRPH();  // what the Calculate button runs
}

const struct {
  const char* what;
  std::function<void(Engine&)> body;
  bool fails = false, messages = false;  // what the step is there for
} kSteps[] = {
    {"the design search", [](Engine& e) { host(e, [](clsZelbar&) {}); }},
    {"a search with section 3 and the host's purge feedback",
     [](Engine& e) { host(e, [](clsZelbar& h) { h.iSect3Fraction = 40; h.iPurgeReact = true; }); }},
    {"a failing search", [](Engine& e) { host(e, [](clsZelbar& h) { h.iSect2Ti = 80; }); }, true},
    {"a window search whose first trial writes limits into fields",
     [](Engine& e) {
       click(e, [](FrmMain& w) {
         w.s.DLLMode = false;
         w.txtTpi->setText("130");
         w.txtPF->setText("100.0");
       });
     },
     false, true},
    {"a window search with the purge feedback",
     [](Engine& e) {
       click(e, [](FrmMain& w) {
         w.txtSect3Fract->setText("40");
         w.chkSect3Moist->setValue(1);
       });
     }},
    {"a window search after it", [](Engine& e) { click(e, [](FrmMain& w) { w.chkSect3Moist->setValue(0); }); }},
};

void expectTheSearchTrialAfterTrial() {
  Engine one, eight;
  one.Main();
  eight.Main();
  eight.searchPool.setJobs(8);
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.what);
    const Outcome a = step(one, s.body), b = step(eight, s.body);
    EXPECT_EQ(a.error != 0, s.fails) << a.error;
    EXPECT_TRUE(!s.messages || !a.messages.empty());
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.messages, b.messages);
    const EngineSnapshot x = takeSnapshot(one), y = takeSnapshot(eight);
    EXPECT_TRUE(x.state == y.state);
    EXPECT_TRUE(x.frmMain == y.frmMain);
    EXPECT_TRUE(x.frmOverride == y.frmOverride);
    EXPECT_EQ(x.variables.trials, y.variables.trials);
    EXPECT_EQ(x.variables.TrialWout, y.variables.TrialWout);
    EXPECT_EQ(x.variables.DewPtTempF, y.variables.DewPtTempF);
    const RotorSolver &r = one.frmMain.solver, &q = eight.frmMain.solver;
    EXPECT_EQ(r.cycles, q.cycles);
    EXPECT_EQ(r.evaluations, q.evaluations);
    EXPECT_EQ(r.cellIterations(), q.cellIterations());
    EXPECT_EQ(r.loadingProfile(), q.loadingProfile());
    EXPECT_EQ(r.Wfinal, q.Wfinal);
  }
}

TEST(ParallelSpeedSearch, LeavesTheEngineAsTheSearchTrialAfterTrial) { expectTheSearchTrialAfterTrial(); }

// Threads that keep every core busy while they live, so that the search's
// workers fall behind and the owner runs some of their trials itself, their
// results arriving after it has moved on.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned k = 0; k < 2 * std::max(1u, std::thread::hardware_concurrency()); ++k)
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~BusyCores() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

TEST(ParallelSpeedSearch, WorkersThatFallBehindChangeNothing) {
  const BusyCores busy;
  expectTheSearchTrialAfterTrial();
}

TEST(ParallelSpeedSearch, WorkerCountsAsText) {
  const struct {
    const char* text;
    int jobs;
  } cases[] = {{"4", 4}, {"1", 1}, {"64", 64}, {"008", 8}, {nullptr, 3}, {"", 3}, {"0", 3},
               {"65", 3}, {"-2", 3}, {"4x", 3}, {" 4", 3}, {"1e1", 3}, {"99999999999", 3}};
  for (const auto& c : cases) EXPECT_EQ(searchJobsText(c.text, 3), c.jobs) << (c.text ? c.text : "null");
}

}  // namespace
}  // namespace zelbar
