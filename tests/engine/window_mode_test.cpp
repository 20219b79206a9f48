// Window-mode calculations: the driver, the range and saturation checks and
// the speed search, run from the engine window's fields as the "Calculate"
// button runs them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "psychro/psychrometrics.h"

namespace zelbar {
namespace {

class WindowMode : public ::testing::Test {
 protected:
  WindowMode() : w(engine.frmMain), s(engine.state) { w.load(); }

  std::vector<std::string> calculate() {
    auto& shown = engine.app.headlessMessageBox.shown;
    shown.clear();
    w.cmdCalc->click();
    std::vector<std::string> prompts;
    for (const auto& m : shown) prompts.push_back(m.prompt);
    return prompts;
  }

  Engine engine;
  FrmMain& w;
  ModelState& s;
};

TEST_F(WindowMode, FirstStartRunsTheSpeedSearch) {
  EXPECT_TRUE(s.OptRPH);
  EXPECT_TRUE(w.mnuOptRPH->checked());
  EXPECT_EQ(w.chkOptRPH->value(), 1);
  EXPECT_FALSE(w.txtRPH->enabled());
  EXPECT_EQ(w.txtRPH->text(), "10");
  EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");
  EXPECT_EQ(w.cmdCalc->backColor(), ui::kButtonFace);
  EXPECT_FALSE(w.lblToutP->caption().empty());
  EXPECT_EQ(w.lblProcFract->caption(), "270");
  EXPECT_EQ(engine.app.screen.mousePointer(), ui::kDefaultPointer);
  EXPECT_EQ(w.MSPieChart->data().at(1), "25");
  EXPECT_EQ(w.MSPieChart->data().at(2), "0");
  EXPECT_EQ(w.MSPieChart->data().at(3), "75");
  EXPECT_EQ(w.caption(), "Zelbar v1.0.0");
}

TEST_F(WindowMode, RangeChecksReplaceWithTheLimit) {
  w.txtTpi->setText("130");
  EXPECT_EQ(calculate(), std::vector<std::string>{"Process Temperature is out of range, maximum will be used."});
  EXPECT_EQ(w.txtTpi->text(), "120");
  EXPECT_DOUBLE_EQ(s.Sect1Ti, (120 - 32) / 1.8);
  EXPECT_EQ(engine.app.headlessMessageBox.shown.at(0).title, "Zelbar");
  EXPECT_EQ(engine.app.headlessMessageBox.shown.at(0).style, 0);

  w.txtSect2Fract->setText("10");
  EXPECT_EQ(calculate(), std::vector<std::string>{"Reactivation fraction is out of range, minimum will be used."});
  EXPECT_EQ(w.txtSect2Fract->text(), "18");
  EXPECT_DOUBLE_EQ(s.Sect2Fraction, 18.0 / 360);
}

TEST_F(WindowMode, LimitsThemselvesPass) {
  w.mnuOptRPH->click();  // at 50 mm the search would run past the speed limit
  for (const char* depth : {"50", "400"}) {
    w.txtDepth->setText(depth);
    EXPECT_TRUE(calculate().empty()) << depth;
    EXPECT_EQ(w.txtDepth->text(), depth);
  }
}

TEST_F(WindowMode, AbsentSection3IsNeitherCheckedNorShown) {
  w.txtT3->setText("200");
  EXPECT_TRUE(calculate().empty());
  EXPECT_FALSE(w.txtT3->visible());
  EXPECT_FALSE(w.lblTout3->visible());
  EXPECT_FALSE(w.cmdPasteCPu->enabled());
  w.txtSect3Fract->setText("45");
  w.txtT3->setText("200");
  EXPECT_EQ(calculate(), std::vector<std::string>{"Section 3 Temperature is out of range, maximum will be used."});
  EXPECT_TRUE(w.txtT3->visible());
  EXPECT_EQ(w.lblProcFract->caption(), "225");
  EXPECT_DOUBLE_EQ(s.Sect1Fraction, 0.625);
}

TEST_F(WindowMode, SiLimitTextsPassTheirOwnTestNextTime) {
  w.chkSI->setValue(1);
  const std::pair<ui::TextBox*, const char*> siCase[] = {
      {w.txtTpi, "30"}, {w.txtYpi, "13"}, {w.txtTr, "120"}, {w.txtYr, "13"}, {w.txtT3, "30"},
      {w.txtY3, "13"},  {w.txtVelp, "4"}, {w.txtVel2, "4"}, {w.txtVel3, "4"}, {w.txtElev, "0"}};
  for (auto [box, text] : siCase) box->setText(text);
  struct Case {
    ui::TextBox* box;
    const char* typed;
    const char* written;
  } cases[] = {{w.txtTpi, "50", "48.9"}, {w.txtVel2, "0.5", "0.76"}, {w.txtTr, "200", "176.7"}};
  for (const Case& c : cases) {
    c.box->setText(c.typed);
    EXPECT_EQ(calculate().size(), 1u) << c.typed;
    EXPECT_EQ(c.box->text(), c.written);
    EXPECT_TRUE(calculate().empty()) << c.written << " is reported again";
  }
  EXPECT_DOUBLE_EQ(s.Sect1Ti, 48.9);
}

// The SI limits of the range check, each at the limit, just inside it and one
// step beyond: 120 °F and -13 °F are 48.9 °C and -25.0 °C as written back,
// 200 gr/lb is 28.57 g/kg, 150 and 1500 ft/min are 0.76 and 7.62 m/s. The
// limit's own text passes even where it lies a little outside the limit.
TEST_F(WindowMode, SiLimitsAtTheLimitAndOneStepBeyond) {
  w.mnuOptRPH->click();  // one calculation at the entered speed
  w.chkSI->setValue(1);
  w.txtSect3Fract->setText("30");
  const std::pair<ui::TextBox*, const char*> inside[] = {
      {w.txtTpi, "40"}, {w.txtYpi, "13"}, {w.txtTr, "120"}, {w.txtYr, "13"}, {w.txtT3, "40"},
      {w.txtY3, "13"},  {w.txtVelp, "4"}, {w.txtVel2, "4"}, {w.txtVel3, "4"}, {w.txtElev, "0"}};
  for (auto [box, text] : inside) box->setText(text);
  ASSERT_TRUE(calculate().empty());
  const std::string pm = "Process moisture is out of range, ", sm2 = "Section 2 moisture is out of range, ",
                    sm3 = "Section 3 moisture is out of range, ", pt = "Process Temperature is out of range, ",
                    t3 = "Section 3 Temperature is out of range, ", v = "Velocity is out of range, ",
                    max = "maximum will be used.", min = "minimum will be used.";
  struct Step {
    ui::TextBox* box;
    const char* typed;
    std::string message;  // empty: it passes
    const char* written;  // the field after the check
  } steps[] = {
      {w.txtYpi, "28.57", "", "28.57"},         {w.txtYpi, "28.5714", "", "28.5714"},
      {w.txtYpi, "28.5715", pm + max, "28.57"}, {w.txtYpi, "28.58", pm + max, "28.57"},
      {w.txtYpi, "0", "", "0"},                 {w.txtYpi, "-0.01", pm + min, "0.00"},
      {w.txtYr, "28.57", "", "28.57"},          {w.txtYr, "28.58", sm2 + max, "28.57"},
      {w.txtY3, "28.57", "", "28.57"},          {w.txtY3, "28.58", sm3 + max, "28.57"},
      {w.txtTpi, "48.88", "", "48.88"},         {w.txtTpi, "48.89", pt + max, "48.9"},
      {w.txtTpi, "-25", "", "-25"},             {w.txtTpi, "-25.01", pt + min, "-25.0"},
      {w.txtT3, "48.88", "", "48.88"},          {w.txtT3, "48.89", t3 + max, "48.9"},
      {w.txtVelp, "7.62", "", "7.62"},          {w.txtVelp, "7.63", v + max, "7.62"},
      {w.txtVel3, "0.762", "", "0.762"},        {w.txtVel3, "0.7619", v + min, "0.76"},
      {w.txtVel3, "0.76", "", "0.76"},
  };
  for (const Step& step : steps) {
    const std::string before = step.box->text();
    step.box->setText(step.typed);
    const std::vector<std::string> expected =
        step.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.message};
    // The range check's messages; a dry or cold limit may draw others after them.
    std::vector<std::string> ranges;
    for (const std::string& m : calculate())
      if (m.find("out of range") != std::string::npos) ranges.push_back(m);
    EXPECT_EQ(ranges, expected) << step.box->name() << " " << step.typed;
    EXPECT_EQ(step.box->text(), step.written) << step.box->name() << " " << step.typed;
    step.box->setText(before);
  }
}

TEST_F(WindowMode, SupersaturatedProcessInletIsReplaced) {
  w.txtYpi->setText("195");
  const auto prompts = calculate();
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts[0], "Process inlet air is supersaturated, saturated condition will be used ");
  EXPECT_EQ(engine.app.headlessMessageBox.shown[0].style, 48);
  EXPECT_EQ(engine.app.headlessMessageBox.shown[0].title, "Warning");
  const double ps = psychro::SatPress(30);
  const double wSat = ps * w.MolRatio / (1 - ps);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.2f", wSat * 7000);
  EXPECT_EQ(w.txtYpi->text(), expected);
}

// Sections 2 and 3 are checked for saturation up to an inlet of 48.88 °C;
// above it a hot inlet is taken as it is. The range limits are widened here:
// the window's own maximum moisture lies below saturation at that
// temperature.
TEST_F(WindowMode, SaturationOfSections2And3IsCheckedUpTo4888C) {
  w.mnuOptRPH->click();
  w.chkSI->setValue(1);
  w.limits.Sect2WiMax = w.limits.Sect3WiMax = 1000;  // gr/lb
  w.txtTpi->setText("30");
  w.txtYpi->setText("13");
  w.txtSect3Fract->setText("30");
  const std::string s2 = "Section 2 inlt air is supersaturated, saturated condition will be used ",
                    s3 = "Section 3 inlet air is supersaturated, saturated condition will be used ";
  struct Step {
    const char* temperature;  // °C, both sections, at 90 g/kg
    std::vector<std::string> messages;
  } steps[] = {{"48.88", {s2, s3}}, {"48.89", {}}, {"30", {s2, s3}}};
  for (const Step& step : steps) {
    for (ui::TextBox* t : {w.txtTr, w.txtT3}) t->setText(step.temperature);
    for (ui::TextBox* y : {w.txtYr, w.txtY3}) y->setText("90");
    std::vector<std::string> saturation;
    for (const std::string& m : calculate())
      if (m.find("supersaturated") != std::string::npos) saturation.push_back(m);
    EXPECT_EQ(saturation, step.messages) << step.temperature;
    EXPECT_EQ(w.txtYr->text() == "90", step.messages.empty()) << step.temperature;
    EXPECT_EQ(w.txtY3->text() == "90", step.messages.empty()) << step.temperature;
  }
}

TEST_F(WindowMode, ElevationAndMatrixDensity) {
  w.txtElev->setText("5000");
  calculate();
  EXPECT_NEAR(s.PressRatio, (14.696 - 2.64780470739 + 0.002648110748) / 14.696, 1e-12);
  EXPECT_DOUBLE_EQ(w.RhoMatrix, 15 / 0.06242);
  EXPECT_EQ(w.Elevation, 5000);
}

TEST_F(WindowMode, TextThatIsNotANumberGivesTheMessage) {
  w.txtTpi->setText("abc");
  EXPECT_EQ(calculate(),
            std::vector<std::string>{"Please check for invalid entry. Use proper numerical format for your locale"});
  EXPECT_EQ(engine.app.screen.mousePointer(), ui::kDefaultPointer);
}

TEST_F(WindowMode, ModelErrorsAreShownOtherFaultsAreNot) {
  w.optModel(4).setValue(true);
  EXPECT_EQ(calculate(), std::vector<std::string>{"The Valtrope model has no transfer law; choose another cell model"});
  w.optModel(1).setValue(true);
  w.txtK->setText("0");  // no transfer at all: the cycle never settles, and the bound ends it
  EXPECT_EQ(calculate(), std::vector<std::string>{"The wheel did not reach a periodic state in 10000 cycles"});
  w.txtK->setText("505");
  w.txtRho->setText("0");  // no matrix: a division by zero, which the button does not report
  EXPECT_TRUE(calculate().empty());
  EXPECT_EQ(engine.app.screen.mousePointer(), ui::kDefaultPointer);
}

// The errors that stop a calculation before it starts say which setting is
// at fault, as the Calculate button shows them.
TEST_F(WindowMode, ModelErrorsNameTheirCause) {
  const struct {
    const char* what;
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"reactivation air cooler than the process air", "txtTr", "80",
       "The desiccant's loading bounds leave no room for drying (Wmin 0.3291 \xE2\x89\xA5 Wmax 0.2930): the "
       "reactivation air is not drier than the process air (relative humidity 59.4 % against 48.9 %)"},
      {"a Freundlich 1/n of 0", "txtn5", "0",
       "The desiccant's loading bounds leave no room for drying (Wmin 0.4500 \xE2\x89\xA5 Wmax 0.4500) although the "
       "reactivation air is drier than the process air (relative humidity 1.0 % against 48.9 %): the Freundlich "
       "isotherm's parameters are out of range"},
      {"Valtrope", "optModel(4)", "",
       "The Valtrope model has no transfer law; choose another cell model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Control* control = w.findByFullName(c.field);
    ASSERT_NE(control, nullptr);
    auto* box = control->kind() == ui::Kind::TextBox ? static_cast<ui::TextBox*>(control) : nullptr;
    const std::string before = box ? box->text() : "";
    if (box)
      box->setText(c.text);
    else
      static_cast<ui::OptionButton*>(control)->setValue(true);
    EXPECT_EQ(calculate(), std::vector<std::string>{c.message});
    // The design case again for the next one.
    if (box)
      box->setText(before);
    else
      w.optModel(1).setValue(true);
    EXPECT_TRUE(calculate().empty());
  }
}

TEST_F(WindowMode, WithoutTheSearchOneCalculationAtTheEnteredSpeed) {
  w.mnuOptRPH->click();
  EXPECT_FALSE(s.OptRPH);
  EXPECT_TRUE(w.txtRPH->enabled());
  EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");
  w.txtRPH->setText("12");
  EXPECT_EQ(w.cmdCalc->caption(), "Requires Calculation");
  calculate();
  EXPECT_EQ(s.RPH, 12);
  EXPECT_TRUE(w.trials.empty());
  EXPECT_EQ(w.txtRPH->text(), "12");
}

TEST_F(WindowMode, PurgeFeedbackWritesTheReactivationMoisture) {
  w.txtSect3Fract->setText("45");
  w.chkSect3Moist->setValue(1);
  calculate();
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.2f", s.Sect3Wout * 7000);
  EXPECT_EQ(w.txtYr->text(), expected);
  EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");
}

TEST_F(WindowMode, PurgeOptionIsClearedWithoutASection3) {
  w.chkSect3Moist->setValue(1);
  calculate();
  EXPECT_EQ(w.chkSect3Moist->value(), 0);
  EXPECT_EQ(w.txtYr->text(), "91");
}

}  // namespace
}  // namespace zelbar
