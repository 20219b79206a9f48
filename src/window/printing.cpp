// Printing the window, and the gesture on the results frame that opens the
// "Override Outlet Values" dialog.
#include <exception>

#include "window/frm_main.h"
#include "window/frm_override.h"

namespace zelbar {

void FrmMain::cmdPrint_Click() {
  ui::PrinterService& printer = *app().printer;
  printer.cancelError = true;
  // Any error from here on, a cancelled dialog included, ends printing
  // without a message.
  try {
    const int copies = printer.showPrinter();
    for (int copy = 1; copy <= copies; ++copy) printer.printWindow(*this);
  } catch (const std::exception&) {
  }
}

void FrmMain::fmeResults_MouseDown(int button, int shift, double, double) {
  // A right click with the Ctrl key alone; the dialog is not modal.
  if (button == ui::kRightButton && shift == ui::kCtrl) frmOverride.show();
}

}  // namespace zelbar
