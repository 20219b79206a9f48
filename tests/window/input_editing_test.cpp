// Editing the inlet grid and the "Preferences" menu.
#include "window/window_fixture.h"

namespace zelbar::testing {
namespace {

using InputEditing = WindowTest;

bool stale(const FrmMain& w) {
  const bool painted = w.cmdCalc->caption() == "Requires Calculation";
  EXPECT_EQ(painted, w.CalcNeeded);
  EXPECT_EQ(w.cmdCalc->backColor(), painted ? ui::kYellow : ui::kButtonFace);
  return painted;
}

TEST_F(InputEditing, WhichEditsMarkTheResultsStale) {
  struct Case {
    ui::TextBox* box;
    const char* text;
    bool marks;
  };
  const Case cases[] = {
      {w.txtRPH, "11", true},           {w.txtDepth, "210", true},        {w.txtVelp, "700", true},
      {w.txtVel2, "700", true},         {w.txtVel3, "700", true},         {w.txtTpi, "85", true},
      {w.txtTr, "250", true},           {w.txtT3, "85", true},            {w.txtYpi, "90", true},
      {w.txtYr, "90", true},            {w.txtY3, "90", true},            {w.txtSect3Fract, "20", true},
      {w.txtSect2Fract, "95", false},   {w.txtElev, "10", false},         {&w.txtName(1), "Regen", false},
      {w.txtcRotorDiam, "1500", false}, {&w.txtcAirVol(0), "4000", false}, {w.txtM, "40", false},
  };
  for (const Case& c : cases) {
    w.cmdCalc->click();
    ASSERT_FALSE(stale(w)) << c.box->fullName();
    c.box->setText(c.text);
    EXPECT_EQ(stale(w), c.marks) << c.box->fullName();
  }
  EXPECT_TRUE(prompts().empty());
}

TEST_F(InputEditing, AClickOrTheFocusSelectsTheWholeText) {
  for (ui::TextBox* b : {w.txtSect2Fract, w.txtSect3Fract, w.txtVelp, w.txtT3, w.txtYr, w.txtElev}) {
    b->setText("123.5");
    b->setSelStart(2);
    b->setSelLength(0);
    b->click();
    EXPECT_EQ(b->selStart(), 0) << b->fullName();
    EXPECT_EQ(b->selLength(), 5) << b->fullName();
    EXPECT_EQ(w.focused(), b);
  }
  w.txtDepth->setSelLength(0);
  w.txtDepth->setFocus();
  EXPECT_EQ(w.txtDepth->selLength(), 3);
}

TEST_F(InputEditing, APurgeShareFromZeroSeedsThePurgeInputs) {
  w.txtVel2->setText("700");
  w.txtYpi->setText("80");
  w.txtTpi->setText("90");
  w.txtSect3Fract->setText("");
  EXPECT_EQ(w.txtSect3Fract->text(), "0");
  EXPECT_EQ(w.txtVel3->text(), "788");
  w.txtSect3Fract->setText("12");
  EXPECT_EQ(w.txtVel3->text(), "700");
  EXPECT_EQ(w.txtY3->text(), "80");
  EXPECT_EQ(w.txtT3->text(), "90");
  w.txtVel3->setText("650");
  w.txtSect3Fract->setText("15");
  EXPECT_EQ(w.txtVel3->text(), "650");
  EXPECT_EQ(w.PrevSect3Fract, "15");
  EXPECT_TRUE(stale(w));
  EXPECT_TRUE(prompts().empty());
}

TEST_F(InputEditing, AClickIntoThePurgeShareShowsOrHidesThePurgeVolume) {
  w.txtSect3Fract->setText("20");
  w.txtSect3Fract->click();
  EXPECT_TRUE(w.txtcAirVol(2).visible());
  EXPECT_TRUE(w.lblcVel(2).visible());
  w.txtSect3Fract->setText("0");
  w.txtSect3Fract->click();
  EXPECT_FALSE(w.txtcAirVol(2).visible());
  EXPECT_FALSE(w.lblcVel(2).visible());
  EXPECT_EQ(w.txtSect3Fract->selLength(), 1);
}

TEST_F(InputEditing, SectionNamesReachEveryCaption) {
  w.cmdCalc->click();
  w.txtName(1).setText("Regen");
  EXPECT_EQ(w.lblName(1).caption(), "Regen");
  EXPECT_EQ(w.lblName(4).caption(), "Regen");
  EXPECT_EQ(w.cmdPasteCR->caption(), "Paste Regen");
  EXPECT_EQ(w.cmdPasteCP->caption(), "Paste Process");
  EXPECT_EQ(w.lblName(2).caption(), "Purge");
  EXPECT_FALSE(stale(w));
}

TEST_F(InputEditing, FlowDirectionButtonsToggleOutsideComponentMode) {
  EXPECT_FALSE(s.FlowDir2);
  EXPECT_TRUE(s.FlowDir3);
  w.cmdCalc->click();
  w.cmdFlowDir2->click();
  EXPECT_TRUE(s.FlowDir2);
  EXPECT_EQ(w.cmdFlowDir2->caption(), "===>");
  EXPECT_TRUE(stale(w));
  w.CmdFlowDir3->click();
  EXPECT_FALSE(s.FlowDir3);
  EXPECT_EQ(w.CmdFlowDir3->caption(), "<===");
  w.cmdFlowDir2->click();
  EXPECT_EQ(w.cmdFlowDir2->caption(), "<===");

  s.DLLMode = true;
  w.cmdFlowDir2->click();
  EXPECT_FALSE(s.FlowDir2);
  s.DLLMode = false;
}

TEST_F(InputEditing, PreferenceMenus) {
  // Unchecking an option leaves the results "complete".
  w.txtTpi->setText("90");
  w.mnuOptRPH->click();
  EXPECT_FALSE(w.mnuOptRPH->checked());
  EXPECT_FALSE(s.OptRPH);
  EXPECT_TRUE(w.txtRPH->enabled());
  EXPECT_FALSE(stale(w));

  // The purge feedback with no purge share: the message, the option stays
  // checked, and the case is recalculated.
  w.txtTpi->setText("86");
  w.mnuMoist3Out->click();
  EXPECT_EQ(prompts(), std::vector<std::string>{"Please enter a value for Section 3 Fraction before selecting"});
  EXPECT_EQ(e.app.headlessMessageBox.shown.back().title, "Zelbar");
  EXPECT_TRUE(w.mnuMoist3Out->checked());
  EXPECT_FALSE(stale(w));
  w.mnuMoist3Out->click();
  EXPECT_FALSE(w.mnuMoist3Out->checked());
  EXPECT_EQ(w.chkSect3Moist->value(), 0);

  // With a purge share the feedback runs and writes the reactivation moisture.
  w.txtSect3Fract->setText("45");
  w.cmdCalc->click();
  w.mnuMoist3Out->click();
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(w.chkSect3Moist->value(), 1);
  EXPECT_EQ(w.txtYr->text(), w.fmt(s.Sect3Wout * 7000, "##0.00"));

  w.mnuOptRPH->click();
  EXPECT_TRUE(s.OptRPH);
  EXPECT_FALSE(w.txtRPH->enabled());
}

}  // namespace
}  // namespace zelbar::testing
