// A text that is not a number, wherever the window reads it, gives the one
// message of the "Calculate" button and leaves the window working.
#include <algorithm>
#include <functional>

#include "window/window_fixture.h"

namespace zelbar::testing {
namespace {

using InvalidEntry = WindowTest;

TEST_F(InvalidEntry, EveryHandlerThatReadsNumbersGivesTheMessageOnce) {
  struct Case {
    const char* what;
    ui::TextBox* box;
    std::function<void()> action;  // run after the box got its bad text; null when the edit itself reads it
  };
  const Case cases[] = {
      {"calculate", w.txtTpi, [this] { w.cmdCalc->click(); }},
      {"moisture reading", w.txtM, [this] { w.cmdCalcMoist->click(); }},
      {"moisture dry bulb", w.txtT, [this] { w.cmdCalcMoist->click(); }},
      {"velocity calculator volume", &w.txtcAirVol(1), [this] { w.cmdCalcVel->click(); }},
      {"velocity calculator diameter", w.txtcRotorDiam, [this] { w.cmdCalcVel->click(); }},
      {"velocity calculator open share", w.txtcPercentArea, [this] { w.cmdCalcVel->click(); }},
      {"purge share edit", w.txtSect3Fract, nullptr},
      {"purge share click", w.txtSect3Fract, [this] { w.txtSect3Fract->click(); }},
      {"unit switch", w.txtSect2Fract, [this] { w.mnuSI->click(); }},
      {"unit switch back", w.txtSect2Fract, [this] { w.mnuIP->click(); }},
      {"report", w.txtYr, [this] { w.mnuEditCopyExcel->click(); }},
      {"purge option", w.txtRho, [this] { w.mnuMoist3Out->click(); }},
  };
  for (const Case& c : cases) {
    const std::string good = c.box->text();
    c.box->setText("1,2.3x");
    if (c.action) {
      prompts();  // what the edit itself said
      c.action();
    }
    const std::vector<std::string> said = prompts();
    EXPECT_EQ(std::count(said.begin(), said.end(), kInvalidEntry), 1) << c.what;
    EXPECT_EQ(e.app.screen.mousePointer(), ui::kDefaultPointer) << c.what;
    c.box->setText(good);
    if (c.action) c.action();
    w.cmdCalc->click();
    EXPECT_TRUE(prompts().empty()) << c.what;
    EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete") << c.what;
  }
}

TEST_F(InvalidEntry, AFailedReadingLeavesEachPanelStale) {
  w.txtT->setText("hot");
  w.cmdCalcMoist->click();
  EXPECT_EQ(w.cmdCalcMoist->caption(), "Requires Calculation");
  EXPECT_EQ(w.lblAnswer->caption(), "93.2");
  w.txtSect3Fract->setText("some");
  EXPECT_EQ(w.cmdCalc->caption(), "Requires Calculation");
  EXPECT_EQ(w.PrevSect3Fract, "");  // the share never changed to a number
  EXPECT_EQ(prompts().size(), 2u);
}

TEST_F(InvalidEntry, TheUnitSwitchStillSwitchesWhenItsCalculationFails) {
  w.txtSect2Fract->setText("ninety");
  w.mnuSI->click();
  EXPECT_EQ(prompts(), std::vector<std::string>{kInvalidEntry});
  EXPECT_TRUE(s.SIUnits);
  EXPECT_TRUE(w.mnuSI->checked());
  EXPECT_EQ(w.chkSI->value(), 1);
  EXPECT_EQ(w.txtTpi->text(), "30.0");
}

}  // namespace
}  // namespace zelbar::testing
