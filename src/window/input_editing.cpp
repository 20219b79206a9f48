// Input editing behaviour of the inlet grid and the "Preferences" menu:
// selecting a box's text on entry, marking the results stale, seeding the
// purge inputs, propagating the section names, the flow-direction buttons
// and the option menus.
#include "window/frm_main.h"

namespace zelbar {

void FrmMain::markStale() {
  CalcNeeded = true;
  CheckCalc();
}

void FrmMain::selectAll(ui::TextBox& box) {
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.text().size()));
  box.setFocus();
}

void FrmMain::txtSect3Fract_Click() {
  selectAll(*txtSect3Fract);
  // The velocity calculator's purge row follows the purge share.
  const bool present = num(*txtSect3Fract) != 0;
  lblcVel(2).setVisible(present);
  txtcAirVol(2).setVisible(present);
}

void FrmMain::txtSect3Fract_Change() {
  CalcNeeded = true;
  if (txtSect3Fract->text().empty()) txtSect3Fract->setText("0");  // runs this handler again for "0"
  try {
    // The purge air starts as the reactivation face velocity and the process
    // inlet state when the share goes from zero to a positive value.
    const bool wasZero = PrevSect3Fract.empty() || num(PrevSect3Fract) == 0;
    if (num(*txtSect3Fract) > 0 && wasZero) {
      txtVel3->setText(txtVel2->text());
      txtY3->setText(txtYpi->text());
      txtT3->setText(txtTpi->text());
    }
  } catch (const RuntimeError&) {
    CheckCalc();  // a share that is not a number still leaves the results stale
    throw;
  }
  CheckCalc();
  PrevSect3Fract = txtSect3Fract->text();
}

void FrmMain::txtName_Change(int) {
  for (int i = 0; i < 3; ++i) {
    lblName(i).setCaption(txtName(i).text());
    lblName(i + 3).setCaption(txtName(i).text());
  }
  cmdPasteCP->setCaption("Paste " + txtName(0).text());
  cmdPasteCR->setCaption("Paste " + txtName(1).text());
  cmdPasteCPu->setCaption("Paste " + txtName(2).text());
}

namespace {
constexpr const char* kWithProcess = "===>";
constexpr const char* kAgainstProcess = "<===";
}  // namespace

void FrmMain::cmdFlowDir2_Click() {
  if (s.DLLMode) return;
  s.FlowDir2 = !s.FlowDir2;
  cmdFlowDir2->setCaption(s.FlowDir2 ? kWithProcess : kAgainstProcess);
  markStale();
}

void FrmMain::CmdFlowDir3_Click() {
  if (s.DLLMode) return;
  s.FlowDir3 = !s.FlowDir3;
  CmdFlowDir3->setCaption(s.FlowDir3 ? kWithProcess : kAgainstProcess);
  markStale();
}

// A "Preferences" item mirrors its hidden option box: switching it off only
// marks the results current, switching it on recalculates.
void FrmMain::togglePreference(ui::MenuItem& item, ui::CheckBox& option) {
  if (item.checked()) {
    item.setChecked(false);
    option.setValue(0);
    CalcNeeded = false;
    CheckCalc();
  } else {
    item.setChecked(true);
    option.setValue(1);
    OptimizeRPH();
  }
}

void FrmMain::mnuOptRPH_Click() { togglePreference(*mnuOptRPH, *chkOptRPH); }

void FrmMain::mnuMoist3Out_Click() { togglePreference(*mnuMoist3Out, *chkSect3Moist); }

void FrmMain::chkSect3Moist_Click() {
  if (s.DLLMode || chkSect3Moist->value() != 1) return;
  if (s.Sect3Fraction == 0) msgBox("Please enter a value for Section 3 Fraction before selecting");
  markStale();
}

}  // namespace zelbar
