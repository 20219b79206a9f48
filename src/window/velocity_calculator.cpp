// The velocity calculator: face velocities from the air volumes, the rotor
// diameter, the open share of the face and the section shares.
#include <cmath>

#include "model/units.h"
#include "solver/air_flow.h"
#include "window/frm_main.h"

namespace zelbar {

namespace {
constexpr double kSecondsPerHour = 3600;
constexpr double kDegreesPerTurn = 360;
// Shown where a section has no open face (a share, the diameter or the open
// share is 0), and pasted nowhere.
constexpr const char* kNoVelocity = "n/a";
}  // namespace

void FrmMain::cmdCalcVel_Click() {
  const bool si = s.SIUnits;
  for (int i = 0; i < 3; ++i) AirVolume[i] = si ? num(txtcAirVol(i)) : num(txtcAirVol(i)) / units::kScfmPerM3h;
  RotorDiam = num(*txtcRotorDiam);
  AvailArea = num(*txtcPercentArea) / 100;
  const double deg2 = num(*txtSect2Fract), deg3 = num(*txtSect3Fract);
  VelFract2 = deg2 / kDegreesPerTurn;
  VelFract3 = deg3 / kDegreesPerTurn;
  const double openAreaM2 = zelbar::openAreaM2(RotorDiam, AvailArea);
  // The process share is zero when the other two add up to a full turn;
  // judged in degrees, where 300 + 60 is exactly 360, rather than on the
  // fractions, whose difference leaves a rounding residue.
  const double processShare = kDegreesPerTurn - deg2 - deg3 == 0 ? 0 : 1 - VelFract2 - VelFract3;
  bool known[3] = {true, true, true};
  auto velocity = [&](int i, double share) {
    const double area = openAreaM2 * share;
    const double v = area == 0 ? 0 : AirVolume[i] / area / kSecondsPerHour;
    if (area == 0 || !std::isfinite(v)) {
      known[i] = false;
      return 0.0;
    }
    return v;
  };
  CalcVelocity[0] = velocity(0, processShare);
  CalcVelocity[1] = velocity(1, VelFract2);
  CalcVelocity[2] = VelFract3 > 0 ? velocity(2, VelFract3) : 0;
  for (int i = 0; i < 3; ++i) {
    if (!known[i])
      lblcVel(i).setCaption(kNoVelocity);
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

void FrmMain::txtcRotorDiam_Change() {
  VelCalcNeeded = true;
  CheckCalcVel();
}

void FrmMain::txtcPercentArea_Change() {
  VelCalcNeeded = true;
  CheckCalcVel();
}

void FrmMain::cmdPasteVel_Click() {
  // The shown velocities as they stand; a section without one keeps its
  // face velocity rather than taking a text that is not a number.
  ui::TextBox* targets[3] = {txtVelp, txtVel2, txtVel3};
  for (int i = 0; i < 3; ++i)
    if (lblcVel(i).caption() != kNoVelocity) targets[i]->setText(lblcVel(i).caption());
}

}  // namespace zelbar
