// The velocity calculator: face velocities from the air volumes, the rotor
// diameter, the open share of the face and the section shares.
#include "model/units.h"
#include "window/frm_main.h"

namespace zelbar {

namespace {
constexpr double kPiAsUsed = 3.1416;
constexpr double kSecondsPerHour = 3600;
}  // namespace

void FrmMain::cmdCalcVel_Click() {
  const bool si = s.SIUnits;
  for (int i = 0; i < 3; ++i) AirVolume[i] = si ? num(txtcAirVol(i)) : num(txtcAirVol(i)) / units::kScfmPerM3h;
  RotorDiam = num(*txtcRotorDiam);
  AvailArea = num(*txtcPercentArea) / 100;
  VelFract2 = num(*txtSect2Fract) / 360;
  VelFract3 = num(*txtSect3Fract) / 360;
  const double radiusM = RotorDiam / 2000;
  const double openAreaM2 = radiusM * radiusM * kPiAsUsed * AvailArea;
  // A zero area or share has no face velocity: it is shown as "n/a".
  bool known[3] = {true, true, true};
  auto velocity = [&](int i, double share) {
    const double area = openAreaM2 * share;
    if (area == 0) {
      known[i] = false;
      return 0.0;
    }
    return AirVolume[i] / area / kSecondsPerHour;
  };
  CalcVelocity[0] = velocity(0, 1 - VelFract2 - VelFract3);
  CalcVelocity[1] = velocity(1, VelFract2);
  CalcVelocity[2] = VelFract3 > 0 ? velocity(2, VelFract3) : 0;
  for (int i = 0; i < 3; ++i) {
    if (!known[i])
      lblcVel(i).setCaption("n/a");
    else
      lblcVel(i).setCaption(si ? fmt(CalcVelocity[i], "#0.000") : fmt(CalcVelocity[i] / units::kMpsPerFpm, "###0.0"));
  }
  VelCalcNeeded = false;
  CheckCalcVel();
}

void FrmMain::CheckCalcVel() {
  if (VelCalcNeeded) {
    cmdCalcVel->setBackColor(ui::kYellow);
    cmdCalcVel->setCaption("Requires Calculation");
  } else {
    cmdCalcVel->setCaption("Calculation Complete");
    cmdCalcVel->setBackColor(ui::kButtonFace);
  }
}

}  // namespace zelbar
