// The rotor speed search, through which every calculation of the window and
// of the public class runs, and the painters of the "Calculate" button.
#include <vector>

#include "toolkit/convert.h"
#include "window/frm_main.h"
#include "window/trials_ahead.h"
#include "window/speed_choice.h"

namespace zelbar {

namespace {
constexpr int kSearchTopRPH = 36;     // upper end of the search, rev/h

// The speeds of a search in the order it will probably ask for them: the
// whole speeds upward, each followed by the half step below it, so that the
// refinement around a best speed b (b - 0.5 and b + 0.5) is at hand as soon
// as b + 1 ends the upward part.
std::vector<double> likelyOrder(int top) {
  std::vector<double> order;
  for (int rph = kSearchBottomRPH; rph <= top; ++rph) {
    order.push_back(rph);
    if (rph > kSearchBottomRPH) order.push_back(rph - kHalfStepRPH);
  }
  order.push_back(top + kHalfStepRPH);
  return order;
}

// Speculation of one search; whatever ends the search ends it.
struct Speculation {
  SpeculativeTrials* pool;
  Speculation(SpeculativeTrials* p, std::vector<double> order) : pool(p) {
    if (pool) pool->begin(std::move(order));
  }
  ~Speculation() {
    if (pool) pool->end();
  }
  Speculation(const Speculation&) = delete;
  Speculation& operator=(const Speculation&) = delete;
};

}  // namespace

void FrmMain::runTrial(double rph) {
  s.RPH = rph;
  Calculate();
}

void FrmMain::OptimizeRPH() {
  s.MaxRPH = kSearchTopRPH;
  trials.clear();
  auto trial = [&](double rph) {
    if (searchPool)
      searchPool->trial(rph, [&] { runTrial(rph); });
    else
      runTrial(rph);
    trials.emplace_back(rph, s.Sect1Wout);
    return s.Sect1Wout;
  };
  if (!s.OptRPH) {
    Calculate();
  } else {
    txtRPH->setEnabled(false);
    // In window mode the purge feedback writes the purge outlet into the
    // reactivation inlet's field, which the next trial reads: trial after
    // trial then.
    const bool readsLastTrial = !s.DLLMode && chkSect3Moist->value() == 1;
    const Speculation speculation(searchPool, readsLastTrial ? std::vector<double>{} : likelyOrder(s.MaxRPH));
    searchRotorSpeed(s.MaxRPH, TrialWout, trial, [&] {
      if (searchPool) searchPool->lastTrials();
    });
    txtRPH->setText(plain(s.RPH));
  }
  CalcNeeded = false;
  CheckCalc();
  lblDate->setCaption(formatShortDate(app().today(), app().locale));
}

void FrmMain::chkOptRPH_Click() {
  if (chkOptRPH->value() == 0) {
    s.OptRPH = false;
    txtRPH->setEnabled(true);
  } else {
    txtRPH->setEnabled(false);
    s.OptRPH = true;
    s.MaxRPH = static_cast<std::int16_t>(limits.RPHMax);
  }
  CalcNeeded = true;
  CheckCalc();
}

void FrmMain::CheckCalc() {
  if (!CalcNeeded) {
    cmdCalc->setCaption("Calculation Complete");
    cmdCalc->setBackColor(ui::kButtonFace);
  } else {
    cmdCalc->setBackColor(ui::kYellow);
    cmdCalc->setCaption("Requires Calculation");
  }
}

void FrmMain::Wait() { app().screen.setMousePointer(ui::kDefaultPointer); }

}  // namespace zelbar
