// A case entered into the window as a user enters it: what the window then
// holds, the checks' warnings, and the results of "Calculate".
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "case/case.h"
#include "engine/engine.h"

namespace zelbar::cases {
namespace {

// A case that reaches every kind of control: texts, a purge section with
// both flows reversed, the speed entered, the feedback, another cell model
// and isotherms, parameters, the velocity calculator.
Case everyControlCase() {
  Case c = designCase(UnitSystem::IP);
  c.project = "Plant 4";
  c.company = "North Works";
  c.notes = "first line\nsecond line";
  c.process.name = "Supply";
  c.reactivation.name = "Regen";
  c.purge.name = "Purge air";
  c.reactivation.share = 100;
  c.purge.share = 40;
  c.process.velocity = 700.5;
  c.reactivation.velocity = 650;
  c.purge.velocity = 600;
  c.process.temperature = 80.25;
  c.reactivation.temperature = 250;
  c.purge.temperature = 85;
  c.process.moisture = 88;
  c.reactivation.moisture = 90;
  c.purge.moisture = 87;
  c.rotor.speed = 14;
  c.rotor.search = false;
  c.rotor.depthMm = 250;
  c.elevation = 1200;
  c.reactivation.flow = Flow::Parallel;
  c.purge.flow = Flow::Counter;
  c.model.cellModel = "Pellan Type 1";
  c.model.isotherms = {"Segmented", "Langmuir"};
  c.model.parameters.rateConstant = 480;
  c.model.parameters.matrixDensity = 14.5;
  c.model.parameters.purgeRatePct = 75;
  c.model.parameters.autoFactorA = false;
  c.model.parameters.performanceFactorPct = 95;
  c.velocityCalculator = {1400, 90, {4000, 2000, 1000}};
  return c;
}

TEST(ApplyCase, TheWindowHoldsEveryValueOfTheCase) {
  Locale comma = Locale::invariant();
  comma.decimalSeparator = ",";
  comma.groupingSeparator = ".";
  for (const Locale& locale : {Locale::invariant(), comma}) {
    for (UnitSystem u : {UnitSystem::IP, UnitSystem::SI}) {
      const auto engine = startedEngine(locale);
      const Case c = converted(everyControlCase(), u);
      const Applied applied = applyCase(*engine, c, false);
      EXPECT_TRUE(applied.warnings.empty());
      EXPECT_EQ(readCase(*engine), c) << unitSystemName(u) << " " << locale.decimalSeparator;
      EXPECT_EQ(engine->frmMain.cmdFlowDir2->caption(), "===>");
      EXPECT_EQ(engine->frmMain.CmdFlowDir3->caption(), "<===");
      EXPECT_TRUE(engine->frmMain.txtRPH->enabled());
      EXPECT_EQ(engine->frmMain.lblName(1).caption(), "Regen");
    }
  }
}

// Every text box of the main window with its text.
std::map<std::string, std::string> boxTexts(const Engine& e) {
  std::map<std::string, std::string> texts;
  for (const char* name : {"txtSect2Fract", "txtSect3Fract", "txtVelp", "txtVel2", "txtVel3", "txtTpi", "txtTr",
                           "txtT3", "txtYpi", "txtYr", "txtY3", "txtRPH", "txtDepth", "txtElev", "txtK", "txtRho",
                           "txtPF", "txtcRotorDiam", "txtcAirVol(0)", "txtcAirVol(1)", "txtcAirVol(2)"})
    texts[name] = static_cast<const ui::TextBox*>(e.frmMain.findByFullName(name))->text();
  return texts;
}

TEST(ApplyCase, ASavedWindowOpensWithTheSameTextsAndResults) {
  for (bool si : {false, true}) {
    // A user's window: the unit switch's texts ("4.00"), a few values typed.
    const auto saving = startedEngine();
    FrmMain& w = saving->frmMain;
    if (si) w.mnuSI->click();
    w.txtTpi->setText(si ? "31.5" : "88.5");
    w.txtSect3Fract->setText("40");
    w.txtK->setText("480");
    w.CmdFlowDir3->click();
    w.cmdCalc->click();
    const Case saved = parseCase(writeCase(readCase(*saving)));
    const auto opening = startedEngine();
    const RunResult reopened = runCase(*opening, saved);
    EXPECT_EQ(boxTexts(*opening), boxTexts(*saving)) << si;
    EXPECT_EQ(reopened.results->process.outletMoisture, saving->state.Sect1Wout * (si ? 1000 : 7000)) << si;
  }
}

TEST(ApplyCase, ACaseAppliedTwiceLeavesTheWindowAsOnce) {
  const auto engine = startedEngine();
  const Case c = everyControlCase();
  applyCase(*engine, c);
  const RunResult again = runCase(*engine, c);
  const RunResult fresh = runCase(c);
  ASSERT_TRUE(again.results && fresh.results);
  EXPECT_EQ(again.results->process.outletMoisture, fresh.results->process.outletMoisture);
  EXPECT_EQ(again.results->purge->outletTemperature, fresh.results->purge->outletTemperature);
  // Back to the design case from a purge case in another unit system.
  const RunResult design = runCase(*engine, designCase(UnitSystem::SI), UnitSystem::IP);
  const RunResult designFresh = runCase(designCase(UnitSystem::SI), {UnitSystem::IP});
  EXPECT_EQ(design.results->process.outletMoisture, designFresh.results->process.outletMoisture);
}

TEST(RunCase, DesignCaseGivesTheWindowsResultsAtFullPrecision) {
  const RunResult r = runCase(designCase(UnitSystem::IP));
  ASSERT_TRUE(r.results);
  EXPECT_FALSE(r.error);
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.results->rotorSpeed, 10);
  EXPECT_NEAR(r.results->process.outletTemperature, 122.9, 0.05);
  EXPECT_NEAR(r.results->process.outletMoisture, 45.9, 0.05);
  EXPECT_NE(r.results->process.outletTemperature, std::round(r.results->process.outletTemperature * 10) / 10);
  EXPECT_FALSE(r.results->purge);
  EXPECT_TRUE(r.results->process.outletRh);
  EXPECT_FALSE(r.trials.empty());
  EXPECT_EQ(r.trials.back().speed, 10);
  EXPECT_EQ(r.trials.back().outletMoisture, r.results->process.outletMoisture);
  EXPECT_GT(r.cycles, 0);
  EXPECT_GT(r.evaluations, 0);

  // The same numbers as the window opened by a user who presses Calculate.
  Engine window;
  window.frmMain.show();
  window.frmMain.cmdCalc->click();
  EXPECT_EQ(r.results->process.outletTemperature, window.state.Sect1Tout * 1.8 + 32);
  EXPECT_EQ(r.results->process.outletMoisture, window.state.Sect1Wout * 7000);
  EXPECT_EQ(window.frmMain.lblToutP->caption(), "122.9");
  EXPECT_EQ(window.frmMain.lblYoutP->caption(), "45.9");
}

TEST(RunCase, SIDesignCaseIsTheWindowSwitchedToSI) {
  const RunResult r = runCase(designCase(UnitSystem::SI));
  Engine window;
  window.frmMain.show();
  window.frmMain.mnuSI->click();
  window.frmMain.cmdCalc->click();
  ASSERT_TRUE(r.results);
  const ModelState& s = window.state;
  EXPECT_EQ(r.results->rotorSpeed, s.RPH);
  EXPECT_EQ(r.results->process.outletTemperature, s.Sect1Tout);
  EXPECT_EQ(r.results->process.outletMoisture, s.Sect1Wout * 1000);
  EXPECT_EQ(r.results->reactivation.outletTemperature, s.Sect2Tout);
  EXPECT_EQ(r.results->reactivation.pressureDrop, s.Sect2DeltaP);
  EXPECT_EQ(r.results->moistureBalance, s.Wbalance);
}

TEST(RunCase, ResultsInTheOtherUnitSystemAreTheSameRun) {
  const RunResult ip = runCase(designCase(UnitSystem::IP));
  const RunResult si = runCase(designCase(UnitSystem::IP), {UnitSystem::SI});
  EXPECT_EQ(si.input, converted(designCase(UnitSystem::IP), UnitSystem::SI));
  EXPECT_DOUBLE_EQ(si.results->process.outletTemperature * 1.8 + 32, ip.results->process.outletTemperature);
  EXPECT_DOUBLE_EQ(si.results->process.outletMoisture * 7, ip.results->process.outletMoisture);
  EXPECT_DOUBLE_EQ(si.results->process.pressureDrop / 249.09, ip.results->process.pressureDrop);
  EXPECT_DOUBLE_EQ((si.results->process.dewPoint * 1.8 + 32), ip.results->process.dewPoint);
}

TEST(RunCase, ReplacedValuesBecomeWarnings) {
  struct Check {
    const char* key;
    double value;
    UnitSystem units;
    const char* field;
    double used;
    const char* message;
  } checks[] = {
      {"process.temperature", 130, UnitSystem::IP, "process.temperature", 120,
       "Process Temperature is out of range, maximum will be used."},
      {"process.temperature", 50, UnitSystem::SI, "process.temperature", 48.9,
       "Process Temperature is out of range, maximum will be used."},
      {"reactivation.velocity", 100, UnitSystem::IP, "reactivation.velocity", 150,
       "Velocity is out of range, minimum will be used."},
      {"reactivation.velocity", 0.5, UnitSystem::SI, "reactivation.velocity", 0.76,
       "Velocity is out of range, minimum will be used."},
      {"reactivation.share", 10, UnitSystem::IP, "reactivation.share", 18,
       "Reactivation fraction is out of range, minimum will be used."},
      {"rotor.depth_mm", 500, UnitSystem::IP, "rotor.depth_mm", 400,
       "Rotor Depth is out of range, maximum will be used."},
  };
  for (const Check& c : checks) {
    Case k = designCase(c.units);
    setCaseKey(k, c.key, std::to_string(c.value));
    const RunResult r = runCase(k);
    ASSERT_EQ(r.warnings.size(), 1u) << c.key << " " << c.value;
    EXPECT_EQ(r.warnings[0].field, c.field);
    EXPECT_EQ(r.warnings[0].given, c.value);
    EXPECT_EQ(r.warnings[0].used, c.used);
    EXPECT_EQ(r.warnings[0].message, c.message);
    // The results are those of the value used.
    Case limited = k;
    setCaseKey(limited, c.key, std::to_string(c.used));
    EXPECT_EQ(runCase(limited).results->process.outletMoisture, r.results->process.outletMoisture) << c.key;
  }
}

TEST(RunCase, TheSpeedSearchsTrialAboveTheRangeIsWarnedAsGiven) {
  Case c = designCase(UnitSystem::IP);
  c.rotor.search = false;
  c.rotor.speed = 40;
  const RunResult r = runCase(c);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].field, "rotor.speed");
  EXPECT_EQ(r.warnings[0].given, 40);
  EXPECT_EQ(r.warnings[0].used, 36);
  EXPECT_EQ(r.results->rotorSpeed, 36);
}

TEST(RunCase, SupersaturatedInletIsWarnedWithTheSaturatedValue) {
  Case c = designCase(UnitSystem::IP);
  c.process.moisture = 195;
  const RunResult r = runCase(c);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].field, "process.moisture");
  EXPECT_EQ(r.warnings[0].given, 195);
  EXPECT_LT(r.warnings[0].used, 195);
  EXPECT_GT(r.warnings[0].used, 150);
  EXPECT_EQ(r.warnings[0].used, 190.23);  // as the box shows it; the search's later trials find it again
  EXPECT_EQ(r.warnings[0].message, "Process inlet air is supersaturated, saturated condition will be used ");
}

TEST(RunCase, FeedbackWithoutAPurgeShareIsWarnedAndDropped) {
  Case c = designCase(UnitSystem::IP);
  c.purgeToReactivation = true;
  const RunResult r = runCase(c);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].field, "purge.to_reactivation");
  EXPECT_EQ(r.warnings[0].message, "Please enter a value for Section 3 Fraction before selecting");
  // With a purge share the option is taken without a word.
  c.purge.share = 45;
  const RunResult purge = runCase(c);
  EXPECT_TRUE(purge.warnings.empty());
  ASSERT_TRUE(purge.results && purge.results->purge);
  EXPECT_FALSE(purge.results->purge->outletRh);
}

TEST(RunCase, ModelParametersReachTheCalculation) {
  const Case base = designCase(UnitSystem::IP);
  const double outlet = runCase(base).results->process.outletMoisture;
  const std::pair<const char*, const char*> changes[] = {
      {"model.parameters.rate_constant", "300"},   {"model.parameters.matrix_density", "20"},
      {"model.parameters.max_loading_pct", "35"},  {"model.parameters.performance_factor_pct", "90"},
      {"model.cell_model", "Pellan Type 1"},        {"model.isotherms", "Langmuir"},
      {"purge.share", "30"},                        {"elevation", "5000"}};
  for (const auto& [key, text] : changes) {
    Case c = base;
    setCaseKey(c, key, text);
    const RunResult r = runCase(c);
    ASSERT_TRUE(r.results) << key;
    EXPECT_NE(r.results->process.outletMoisture, outlet) << key;
  }
}

TEST(RunCase, ARunTimeErrorIsReturnedWithItsNumber) {
  Case c = designCase(UnitSystem::IP);
  c.model.isotherms.clear();  // the cell model needs one
  const RunResult r = runCase(c);
  ASSERT_TRUE(r.error);
  EXPECT_GT(r.error->number, 0);
  EXPECT_FALSE(r.error->description.empty());
  EXPECT_FALSE(r.results);
}

// Above some 8.7 km the barometric law gives no pressure above the inlet's
// vapour pressure: no saturated humidity (a negative one) is shown or used,
// and the error names the elevation.
TEST(RunCase, AnElevationWithoutRoomForTheInletsVapourIsAnErrorNamingIt) {
  Case c = designCase(UnitSystem::SI);
  c.elevation = 9000;
  const RunResult r = runCase(c);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->number, 1009);
  EXPECT_NE(r.error->description.find("elevation"), std::string::npos) << r.error->description;
  EXPECT_NE(r.error->description.find("9000 m"), std::string::npos) << r.error->description;
  for (const Warning& w : r.warnings) EXPECT_GE(w.used, 0) << w.field << ": " << w.message;
  c.elevation = 3000;  // a high site still runs
  EXPECT_FALSE(runCase(c).error);
}

// The speed search's own trial speeds are not the case's input: the check
// that holds the last half step to the speed limit is no warning.
TEST(RunCase, TheSpeedSearchsTrialsAreNotWarnedAbout) {
  Case c = designCase(UnitSystem::SI);
  c.rotor.depthMm = 50;  // the search climbs to its top speed
  const RunResult r = runCase(c);
  ASSERT_TRUE(r.results);
  EXPECT_EQ(r.results->rotorSpeed, 36);
  EXPECT_TRUE(r.warnings.empty()) << warningsText(r.warnings);
}

// Numbers outside their physical range and shares that leave no process
// share are refused before the window sees them, by the document reader and
// by every run of a case, naming the key.
TEST(CheckCase, ImpossibleValuesAreRefusedNamingTheKey) {
  const struct {
    const char* key;
    const char* text;
    const char* message;
  } cases[] = {
      {"reactivation.share", "400", "\"reactivation.share\" is 400; it must be from 0 to below 360"},
      {"purge.share", "-5", "\"purge.share\" is -5; it must be from 0 to below 360"},
      {"purge.share", "300", "\"reactivation.share\" and \"purge.share\" together take 390° and leave no process share"},
      {"model.parameters.matrix_density", "0", "\"model.parameters.matrix_density\" is 0; it must be above 0"},
      {"model.parameters.matrix_density", "-3", "\"model.parameters.matrix_density\" is -3; it must be above 0"},
      {"model.parameters.rate_constant", "0", "\"model.parameters.rate_constant\" is 0; it must be above 0"},
      {"model.parameters.desiccant_fraction_pct", "120",
       "\"model.parameters.desiccant_fraction_pct\" is 120; it must be from above 0 to 100"},
      {"model.parameters.purge_min_rh_pct", "-1",
       "\"model.parameters.purge_min_rh_pct\" is -1; it must be from 0 to 100"},
      {"model.parameters.adsorption_heat_factor", "-0.5",
       "\"model.parameters.adsorption_heat_factor\" is -0.5; it must be 0 or more"},
  };
  EXPECT_NO_THROW(checkCase(designCase(UnitSystem::IP)));
  EXPECT_NO_THROW(checkCase(designCase(UnitSystem::SI)));
  for (const auto& t : cases) {
    Case c = designCase(UnitSystem::IP);
    setCaseKey(c, t.key, t.text);  // a single key is set; the case is checked whole
    try {
      runCase(c);
      ADD_FAILURE() << t.key << " " << t.text << " ran";
    } catch (const CaseError& e) {
      EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
    }
    try {
      parseCase(writeCase(c), "wheel.json");
      ADD_FAILURE() << t.key << " " << t.text << " was read";
    } catch (const CaseError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("wheel.json: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
    }
  }
}

// Every number of a case's results, rounded as the window rounds it, is what
// the window shows after the run: in both unit systems, "n/a" where the
// results have none, the outlet relative humidity at the outlet's own
// temperature.
TEST(RunCase, EachResultRoundsToWhatTheWindowShows) {
  Case purge = designCase(UnitSystem::IP);
  purge.rotor = {14, false, 320};
  purge.reactivation.share = 95;
  purge.purge.share = 35;
  purge.process.temperature = 86;
  purge.process.moisture = 30;
  purge.process.velocity = 1400;
  purge.reactivation.temperature = 92;
  purge.reactivation.moisture = 29;
  purge.purge.temperature = 86;
  purge.purge.moisture = 30;
  purge.purge.velocity = 540;
  purge.elevation = 2500;
  Case hot = purge;  // a real drying case, section 3 in the process direction
  hot.process.temperature = 92;
  hot.process.moisture = 105;
  hot.reactivation.temperature = 265;
  hot.reactivation.moisture = 70;
  hot.purge.temperature = 75;
  hot.purge.flow = Flow::Parallel;
  // The shown text's value and its last digit's weight; none for "n/a".
  auto shownValue = [](const std::string& text, double& unit) -> std::optional<double> {
    if (text == "n/a") return std::nullopt;
    const bool percent = !text.empty() && text.back() == '%';
    const std::string digits = percent ? text.substr(0, text.size() - 1) : text;
    const size_t point = digits.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    unit = std::pow(10.0, -decimals) / (percent ? 100 : 1);
    return std::stod(digits) / (percent ? 100 : 1);
  };
  for (const Case& base : {purge, hot}) {
    for (UnitSystem units : {UnitSystem::IP, UnitSystem::SI}) {
      const Case c = converted(base, units);
      const auto engine = startedEngine();
      const RunResult r = runCase(*engine, c);
      ASSERT_TRUE(r.results && r.results->purge) << (r.error ? r.error->description : "");
      const FrmMain& w = engine->frmMain;
      const Results& res = *r.results;
      const std::pair<const ui::Label*, std::optional<double>> pairs[] = {
          {w.lblToutP, res.process.outletTemperature},       {w.lblYoutP, res.process.outletMoisture},
          {w.lblBTUlbP, res.process.heatPerWater},           {w.lblDPTp, res.process.dewPoint},
          {w.lbldPp, res.process.pressureDrop},              {w.lblRHpo, res.process.outletRh},
          {w.lblTout2, res.reactivation.outletTemperature},  {w.lblYout2, res.reactivation.outletMoisture},
          {w.lblBTUlb2, res.reactivation.heatPerWater},      {w.lblDPT2, res.reactivation.dewPoint},
          {w.lbldP2, res.reactivation.pressureDrop},         {w.lblRHro, res.reactivation.outletRh},
          {w.lblTout3, res.purge->outletTemperature},        {w.lblYout3, res.purge->outletMoisture},
          {w.lblBTUlb3, res.purge->heatPerWater},            {w.lblDPT3, res.purge->dewPoint},
          {w.lbldP3, res.purge->pressureDrop},               {w.lblTBal, res.temperatureBalance},
          {w.lblYbal, res.moistureBalance},                  {w.lblHbal, res.enthalpyBalance}};
      for (const auto& [label, value] : pairs) {
        double unit = 0;
        const std::optional<double> shown = shownValue(label->caption(), unit);
        ASSERT_EQ(shown.has_value(), value.has_value())
            << label->name() << " in " << unitSystemName(units) << ": " << label->caption();
        if (!shown) continue;
        // Half a digit, and a little more for a value that the pattern
        // rounds half away from zero.
        EXPECT_LE(std::abs(*value - *shown), unit / 2 * (1 + 1e-9))
            << label->name() << " in " << unitSystemName(units) << ": " << *value << " shown " << label->caption();
      }
    }
  }
}

}  // namespace
}  // namespace zelbar::cases
