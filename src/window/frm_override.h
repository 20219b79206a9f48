#pragma once
// The window "Override Outlet Values": the shown outlet values of the main
// window, edited by hand and written back on "Apply".
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/window.h"

namespace zelbar {

class FrmMain;

class FrmOverride : public ui::Window {
 public:
  explicit FrmOverride(ui::Application& app);
  void attach(FrmMain& main) { main_ = &main; }

  void cmdApply_Click();
  void cmdCancel_Click();

  ui::ControlArray<ui::Label> lblName, lblTo, lblMo, lblBTUo, lblDPT, lblDeltaP, Label20, Label22;
  ui::ControlArray<ui::TextBox> txtP, txt2, txt3;
  ui::CommandButton *cmdCancel = nullptr, *cmdApply = nullptr;

 protected:
  void Form_Load() override;

 private:
  FrmMain* main_ = nullptr;
};

}  // namespace zelbar
