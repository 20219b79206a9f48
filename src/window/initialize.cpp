// Engine constants, loaded when the window loads and before every host
// calculation.
#include "window/frm_main.h"

namespace zelbar {

void FrmMain::Initialize() {
  // The first touch of a control loads the window; its load handler runs in
  // full before initialisation goes on.
  load();
  SetUnitLabels();
  CpAir = 0.24;     // BTU/(lb·°F)
  CpVapor = 0.44;   // BTU/(lb·°F)
  CpMatrix = 0.23;  // BTU/(lb·°F)
  MolRatio = 18 / 28.97;
  sorbent.SegRH = sorbent::kSegRH;
  sorbent.SegW = sorbent::kSegW;
  CalcNeeded = true;
  if (!s.DLLMode) {
    s.FlowDir2 = false;
    s.FlowDir3 = true;
  }
}

}  // namespace zelbar
