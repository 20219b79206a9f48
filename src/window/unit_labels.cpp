// Unit captions of the window for its current unit system.
#include "window/frm_main.h"

namespace zelbar {

void FrmMain::SetUnitLabels() {
  const bool si = chkSI->value() != 0;
  struct Caption {
    ui::Label* label;
    const char* ip;
    const char* si;
  };
  const Caption captions[] = {
      {lblVel, "Velocity, sfpm", "Velocity, m/s"},
      {lblT, "Temperature, \xC2\xB0" "F", "Temperature, \xC2\xB0" "C"},
      {lblM, "Moisture, gr/lb", " Moisture, g/kg"},
      {lbldTo, "Delta T, \xC2\xB0" "F", "Delta T, \xC2\xB0" "C"},
      {lbldWo, "Delta W, gr/lb", "Delta W, g/kg"},
      {lblElev, "Elevation, ft.", "Elevation, m"},
      {&lblTo(0), " Temp.Out, \xC2\xB0" "F", " Temp.Out, \xC2\xB0" "C"},
      {&lblMo(0), " Moisture Out, gr/lb", " Moisture Out, g/kg"},
      {&lblBTUo(0), " BTU/lb H2O", " kJ/kg H2O"},
      {&lblDPT(0), " Dew Point Temp.,\xC2\xB0" "F", " Dew Point Temp.,\xC2\xB0" "C"},
      {&lblDeltaP(0), " Delta P, in. WC", " Delta P, Pa"},
      {lblDepth, "Rotor Depth, mm", "Rotor Depth, mm"},
      {lblcVol, "Volume, scfm", "Volume, sm3/h"},
      {lblcDiam, "Rotor Diameter, mm", "Rotor Diameter, mm"},
      {lblcVelt, "Velocity, sfpm", "Velocity, sm/s"},
  };
  for (const Caption& c : captions) c.label->setCaption(si ? c.si : c.ip);
  RefreshMoistUnits();
}

}  // namespace zelbar
