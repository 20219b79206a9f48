// Loading and unloading the main window: the stored position and unit
// system, the first calculations, and saving the settings at close.
#include <cmath>

#include "toolkit/convert.h"
#include "window/frm_main.h"

namespace zelbar {

namespace {

constexpr const char* kApp = "Zelbar";
constexpr const char* kSection = "Settings";
constexpr int kDefaultPosTwips = 1000;
constexpr double kFarthestPosTwips = 1e9;
constexpr int kWindowWidth = 12135, kWindowHeight = 10650;

// A stored position as the platform stores it (a single-precision number as
// text); one that is not a number falls back to the default.
int storedPosition(const ui::Application& app, const char* key) {
  const std::string text = app.settings->get(kApp, kSection, key, std::to_string(kDefaultPosTwips));
  try {
    const double stored = textToNumber(text, app.locale);
    // Far beyond any screen: the default too (and within the range of the
    // single-precision number and of a position).
    if (std::abs(stored) <= kFarthestPosTwips) return static_cast<int>(std::lround(static_cast<float>(stored)));
  } catch (const RuntimeError&) {
  }
  return kDefaultPosTwips;
}

}  // namespace

void FrmMain::Form_Load() { runHandler([this] { loadWindow(); }); }

void FrmMain::loadWindow() {
  ui::Application& a = app();
  move(storedPosition(a, "MainLeft"), storedPosition(a, "MainTop"), width(), height());
  move(left(), top(), kWindowWidth, kWindowHeight);
  setCaption("Zelbar v" + std::to_string(a.versionMajor) + "." + std::to_string(a.versionMinor) + "." +
             std::to_string(a.versionRevision));
  // A stored unit choice that is not a boolean text counts as inch-pound.
  try {
    s.SIUnits = textToBool(a.settings->get(kApp, kSection, "SI", "False"), a.locale);
  } catch (const RuntimeError&) {
    s.SIUnits = false;
  }
  cmdCalcVel_Click();
  limits = {-13, 120, 0, 200, 60, 350, 0, 200, -13, 120, 0, 200, 150, 1500, 2, 36, 50, 400};
  Initialize();
  s.Sect2Fraction = num(*txtSect2Fract) / 360;
  s.Sect3Fraction = num(*txtSect3Fract) / 360;
  s.Sect1Fraction = 1 - s.Sect2Fraction - s.Sect3Fraction;
  UpdatePieChart();
  lblDate->setCaption(formatShortDate(a.today(), a.locale));
  s.OptRPH = chkOptRPH->value() != 0;
  Calculate();
  mnuOptRPH_Click();
  if (s.SIUnits) {
    chkSI->setValue(1);
    mnuSI_Click();
    OptimizeRPH();
  } else {
    chkSI->setValue(0);
  }
  txtT->setText(s.SIUnits ? "30" : "86");
  txtM->setText("50");
  cmdCalcMoist_Click();
}

void FrmMain::Form_Unload() {
  ui::Application& a = app();
  for (int i = static_cast<int>(a.forms().size()) - 1; i >= 1; --i) a.unloadForm(i);
  s.SIUnits = chkSI->value() != 0;
  if (state() == ui::WindowState::Minimized) return;
  auto save = [&](const char* key, int twips) {
    a.settings->save(kApp, kSection, key, numberToText(static_cast<float>(twips), a.locale));
  };
  // Closing shows no message: settings that cannot be written are not saved.
  try {
    save("MainLeft", left());
    save("MainTop", top());
    save("MainWidth", width());
    save("MainHeight", height());
    a.settings->save(kApp, kSection, "SI", boolToText(s.SIUnits));
  } catch (const RuntimeError&) {
  }
}

}  // namespace zelbar
