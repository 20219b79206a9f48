// Input range checks of the window: an input outside its range is reported
// and replaced in its field by the limit, and the calculation goes on.
#include "model/units.h"
#include "window/frm_main.h"

namespace zelbar {

namespace {

enum Quantity { kTemperature, kHumidity, kVelocity, kPlain };

}  // namespace

void FrmMain::ShowSection3() {
  const bool present = num(*txtSect3Fract) != 0;
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           txtVel3, txtT3, txtY3, &lblName(2), &lblName(5), lblTout3, lblYout3, lblBTUlb3, lblDPT3, lbldP3, lblTbalP,
           lblYbalP, &txtcAirVol(2), &lblcVel(2)})
    c->setVisible(present);
  cmdPasteCPu->setEnabled(present);
  cmdCalcVel_Click();
}

void FrmMain::CheckInputRanges() {
  ShowSection3();

  if (num(*txtSect2Fract) < kSect2FractMinDeg) {
    msgBox("Reactivation fraction is out of range, minimum will be used.");
    txtSect2Fract->setText(plain(kSect2FractMinDeg));
    s.Sect2Fraction = kSect2FractMinDeg / 360;
    s.Sect1Fraction = 1 - s.Sect2Fraction - s.Sect3Fraction;
  }

  if (s.RPH < limits.RPHMin) {
    msgBox("RPH is out of range, minimum will be used.");
    txtRPH->setText(plain(limits.RPHMin));
    s.RPH = limits.RPHMin;
  }
  if (s.RPH > limits.RPHMax) {
    msgBox("RPH is out of range, maximum will be used.");
    txtRPH->setText(plain(limits.RPHMax));
    s.RPH = limits.RPHMax;
  }

  const bool si = chkSI->value() != 0;
  // A limit in the window's units, and the text written for it. A field that
  // holds exactly that text passes the limit, so that a limit written back
  // in SI (48.9 for 48.89 °C) is not reported again at the next calculation.
  auto limitIn = [&](double limitIP, Quantity q, double& value, std::string& text) {
    if (!si || q == kPlain) {
      value = limitIP;
      text = plain(limitIP);
      return;
    }
    switch (q) {
      case kTemperature:
        value = units::celsiusFromFahrenheit(limitIP);
        text = fmt(value, "##0.0");
        break;
      case kHumidity:
        value = limitIP / 7;
        text = fmt(value, "##0.00");
        break;
      default:
        value = limitIP * units::kMpsPerFpm;
        text = fmt(value, "##0.00");
        break;
    }
  };
  auto check = [&](ui::TextBox& box, double minIP, double maxIP, Quantity q, const char* minMessage,
                   const char* maxMessage) {
    double limit = 0;
    std::string text;
    limitIn(minIP, q, limit, text);
    if (num(box) < limit && box.text() != text) {
      msgBox(minMessage);
      box.setText(text);
    }
    limitIn(maxIP, q, limit, text);
    if (num(box) > limit && box.text() != text) {
      msgBox(maxMessage);
      box.setText(text);
    }
  };
  const RangeLimits& L = limits;
  check(*txtDepth, L.DepthMin, L.DepthMax, kPlain, "Rotor Depth is out of range, minimum will be used.",
        "Rotor Depth is out of range, maximum will be used.");
  check(*txtTpi, L.Sect1TiMin, L.Sect1TiMax, kTemperature,
        "Process Temperature is out of range, minimum will be used.",
        "Process Temperature is out of range, maximum will be used.");
  check(*txtTr, L.Sect2TiMin, L.Sect2TiMax, kTemperature,
        "Section 2 Temperature is out of range, minimum will be used.",
        "Section 2 Temperature is out of range, maximum will be used.");
  check(*txtYpi, L.Sect1WiMin, L.Sect1WiMax, kHumidity, "Process moisture is out of range, minimum will be used.",
        "Process moisture is out of range, maximum will be used.");
  check(*txtYr, L.Sect2WiMin, L.Sect2WiMax, kHumidity, "Section 2 moisture is out of range, minimum will be used.",
        "Section 2 moisture is out of range, maximum will be used.");
  const char* velMin = "Velocity is out of range, minimum will be used.";
  const char* velMax = "Velocity is out of range, maximum will be used.";
  check(*txtVelp, L.VelMin, L.VelMax, kVelocity, velMin, velMax);
  check(*txtVel2, L.VelMin, L.VelMax, kVelocity, velMin, velMax);
  if (s.Sect3Fraction > 0) {
    check(*txtVel3, L.VelMin, L.VelMax, kVelocity, velMin, velMax);
    check(*txtT3, L.Sect3TiMin, L.Sect3TiMax, kTemperature,
          "Section 3 Temperature is out of range, minimum will be used.",
          "Section 3 Temperature is out of range, maximum will be used.");
    check(*txtY3, L.Sect3WiMin, L.Sect3WiMax, kHumidity, "Section 3 moisture is out of range, minimum will be used.",
          "Section 3 moisture is out of range, maximum will be used.");
  }
}

}  // namespace zelbar
