// Printing, the Ctrl + right click gesture and the "Override Outlet Values"
// dialog.
#include "window/window_fixture.h"

namespace zelbar::testing {
namespace {

using Printing = WindowTest;
using OverrideDialog = WindowTest;

TEST_F(Printing, OnePagePerCopyAndNothingOnCancel) {
  auto& printer = e.app.headlessPrinter;
  printer.copies = 3;
  w.cmdPrint->click();
  EXPECT_TRUE(printer.cancelError);
  EXPECT_EQ(printer.printed, (std::vector<std::string>{"frmMain", "frmMain", "frmMain"}));
  printer.printed.clear();
  printer.cancel = true;
  w.cmdPrint->click();
  EXPECT_TRUE(printer.printed.empty());
  EXPECT_TRUE(prompts().empty());
}

TEST_F(Printing, OnlyCtrlWithTheRightButtonOpensTheDialog) {
  struct Case {
    int button, shift;
  };
  const Case ignored[] = {{ui::kRightButton, 0},
                          {ui::kRightButton, ui::kCtrl | ui::kShift},
                          {ui::kRightButton, ui::kCtrl | ui::kAlt},
                          {ui::kLeftButton, ui::kCtrl},
                          {ui::kRightButton, ui::kShift}};
  for (const Case& c : ignored) {
    w.fmeResults->mouseDown(c.button, c.shift, 100, 100);
    EXPECT_FALSE(e.frmOverride.loaded()) << c.button << " " << c.shift;
  }
  w.fmeResults->mouseDown(ui::kRightButton, ui::kCtrl, 100, 100);
  EXPECT_TRUE(e.frmOverride.shown());
  // Not modal: the main window goes on working.
  w.txtTpi->setText("90");
  w.cmdCalc->click();
  EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");
  EXPECT_TRUE(e.frmOverride.shown());
}

void openDialog(FrmMain& w) { w.fmeResults->mouseDown(ui::kRightButton, ui::kCtrl, 0, 0); }

TEST_F(OverrideDialog, LoadsTheShownResultsAndAppliesTheEditedTexts) {
  FrmOverride& d = e.frmOverride;
  w.txtSect3Fract->setText("45");
  w.cmdCalc->click();
  openDialog(w);
  const ui::Label* process[7] = {w.lblToutP, w.lblYoutP, w.lblBTUlbP, w.lblDPTp, w.lbldPp, w.lblTBal, w.lblYbal};
  const ui::Label* purge[5] = {w.lblTout3, w.lblYout3, w.lblBTUlb3, w.lblDPT3, w.lbldP3};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(d.txtP(i).text(), process[i]->caption()) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.txt3(i).text(), purge[i]->caption()) << i;
  EXPECT_EQ(d.txt2(0).text(), w.lblTout2->caption());
  for (int i : {5, 6}) {
    EXPECT_EQ(d.txt2(i).text(), "");
    EXPECT_EQ(d.txt3(i).text(), "");
  }
  EXPECT_EQ(d.lblTo(1).caption(), " Temp.Out, \xC2\xB0" "F");
  EXPECT_EQ(d.lblName(4).caption(), "Reactivation");

  const std::string computed = w.lblToutP->caption();
  d.txtP(0).setText("95");
  d.txt3(4).setText("not checked");
  d.txt2(5).setText("never applied");
  d.cmdApply->click();
  EXPECT_FALSE(d.shown());
  EXPECT_EQ(w.lblToutP->caption(), "95");
  EXPECT_EQ(w.lbldP3->caption(), "not checked");
  EXPECT_EQ(w.Label14->caption(), "");
  w.cmdCalc->click();
  EXPECT_EQ(w.lblToutP->caption(), computed);
}

TEST_F(OverrideDialog, CancelKeepsTheEditsInTheDialogOnly) {
  FrmOverride& d = e.frmOverride;
  openDialog(w);
  const std::string shown = w.lblYoutP->caption();
  d.txtP(1).setText("12.3");
  d.cmdCancel->click();
  EXPECT_FALSE(d.shown());
  EXPECT_EQ(w.lblYoutP->caption(), shown);
  openDialog(w);
  EXPECT_EQ(d.txtP(1).text(), "12.3");
}

TEST_F(OverrideDialog, CaptionsAndHeadersStayAsFirstLoaded) {
  FrmOverride& d = e.frmOverride;
  w.mnuSI->click();
  w.txtName(0).setText("Supply");
  openDialog(w);
  const char* si[5] = {" Temp.Out, \xC2\xB0" "C", " Moisture Out, g/kg", " kJ/kg H2O", " Dew Point Temp.,\xC2\xB0" "C",
                       " Delta P, Pa"};
  const ui::Label* rows[5] = {&d.lblTo(1), &d.lblMo(1), &d.lblBTUo(1), &d.lblDPT(1), &d.lblDeltaP(1)};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i]->caption(), si[i]);
  EXPECT_EQ(d.lblName(3).caption(), "Supply");
  d.cmdCancel->click();

  // Later names and units do not reach the dialog; "Apply" writes its first
  // two headers back and takes the third from the main window.
  w.mnuIP->click();
  w.txtName(0).setText("Outside air");
  w.txtName(2).setText("Scavenge");
  openDialog(w);
  EXPECT_EQ(d.lblTo(1).caption(), si[0]);
  d.cmdApply->click();
  EXPECT_EQ(w.lblName(0).caption(), "Supply");
  EXPECT_EQ(w.lblName(2).caption(), "Scavenge");
  EXPECT_EQ(d.lblName(5).caption(), "Scavenge");
}

}  // namespace
}  // namespace zelbar::testing
