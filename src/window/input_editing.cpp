// Input editing behaviour of the inlet grid and the "Preferences" menu.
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

void FrmMain::mnuOptRPH_Click() {
  if (mnuOptRPH->checked()) {
    mnuOptRPH->setChecked(false);
    chkOptRPH->setValue(0);
    CalcNeeded = false;
    CheckCalc();
  } else {
    mnuOptRPH->setChecked(true);
    chkOptRPH->setValue(1);
    OptimizeRPH();
  }
}

}  // namespace zelbar
