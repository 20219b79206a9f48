// Window behaviour still to come: handlers that do nothing yet.
#include "window/frm_main.h"
#include "window/frm_override.h"

namespace zelbar {

void FrmMain::chkSI_Click() {}
void FrmMain::mnuIP_Click() {}
void FrmMain::mnuSI_Click() {}
void FrmMain::ConvertUnits() {}
void FrmMain::mnuMoist3Out_Click() {}
void FrmMain::chkSect3Moist_Click() {}
void FrmMain::cmdFlowDir2_Click() {}
void FrmMain::CmdFlowDir3_Click() {}
void FrmMain::txtSect3Fract_Change() {}
void FrmMain::txtSect3Fract_Click() {}
void FrmMain::txtName_Change(int) {}
void FrmMain::cmdPasteVel_Click() {}
void FrmMain::txtcRotorDiam_Change() {}
void FrmMain::txtcPercentArea_Change() {}
void FrmMain::cmdCalcMoist_Click() {}
void FrmMain::RefreshMoistUnits() {}
void FrmMain::CheckCalcCalc() {}
void FrmMain::optUnits_Click(int) {}
void FrmMain::txtM_Change() {}
void FrmMain::txtT_Change() {}
void FrmMain::cmdPasteCP_Click() {}
void FrmMain::cmdPasteCR_Click() {}
void FrmMain::cmdPasteCPu_Click() {}
void FrmMain::mnuEditCopyExcel_Click() {}
void FrmMain::mnuEditCopyWord_Click() {}
void FrmMain::CopyResults() {}
void FrmMain::cmdPrint_Click() {}
void FrmMain::fmeResults_MouseDown(int, int, double, double) {}

FrmOverride::FrmOverride(ui::Application& app) : Window(app, "frmOverride") {}
void FrmOverride::Form_Load() {}
void FrmOverride::cmdApply_Click() {}
void FrmOverride::cmdCancel_Click() {}

}  // namespace zelbar
