// A year of weather through the detailed model: each hour's case as
// `zelbar run` runs it, the set-point controls, the totals and the cases
// that cannot run.
#include "year/year.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>

#include "solver/rotor_solver.h"
#include "support/run_program.h"
#include "year/year_units.h"

namespace zelbar::year {
namespace {

const std::filesystem::path kWeatherDir = ZELBAR_WEATHER_DIR;
const std::filesystem::path kCases = ZELBAR_EXAMPLE_CASES;

std::optional<weather::Weather> sharedWeather(const char* name) {
  const auto path = kWeatherDir / name;
  if (!std::filesystem::exists(path)) return std::nullopt;
  return weather::readWeatherFile(path);
}

YearCase yearOf(const char* caseFile, YearSettings settings = {}) {
  return {cases::readCaseFile(kCases / caseFile), settings};
}

class ScratchFolder {
 public:
  ScratchFolder() : dir_(std::filesystem::temp_directory_path() / ("zelbar_year_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(dir_); }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

// Every hour of the year with control none gives what `zelbar run` gives
// for that hour's case written out as a case file, bit for bit.
TEST(YearRun, ControlNoneIsEachHoursCaseRunAlone) {
  struct Sample {
    const char* caseFile;
    const char* weatherFile;
    std::vector<size_t> hours;
  };
  const std::vector<Sample> samples = {
      {"design_ip.json", "723170TYA.CSV", {0, 3000, 5000, 8759}},
      {"purge.json", "tmy_45.000_8.000_2005_2023.epw", {12, 4390}},
      {"design_si.json", "tmy_45.000_8.000_2005_2023.epw", {200, 6000}},
  };
  const ScratchFolder scratch;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.caseFile);
    const auto w = sharedWeather(s.weatherFile);
    if (!w) GTEST_SKIP() << "no shared weather files at " << kWeatherDir;
    const YearCase y = yearOf(s.caseFile);
    YearOptions options;
    options.hours = s.hours;
    options.jobs = 2;
    const Year year = runYear(y, *w, options);
    ASSERT_EQ(year.hours.size(), s.hours.size());
    for (const HourResult& h : year.hours) {
      SCOPED_TRACE(h.index);
      const auto file = scratch / ("hour" + std::to_string(h.index) + ".json");
      cases::writeCaseFile(hourCase(y, *w, w->hours[h.index]), file);
      const auto run = testing::runCommand(testing::zelbarProgram().string() + " run --format json " + file.string());
      ASSERT_EQ(run.status, 0) << run.out;
      const nlohmann::json results = nlohmann::json::parse(run.out)[0]["results"];
      ASSERT_TRUE(h.on && !h.failed);
      EXPECT_EQ(h.processOutletTemperature, results["process"]["outlet_temperature"].get<double>());
      EXPECT_EQ(h.processOutletMoisture, results["process"]["outlet_moisture"].get<double>());
      EXPECT_EQ(h.rotorSpeed, results["rotor_speed"].get<double>());
      EXPECT_EQ(h.run->results->reactivation.outletTemperature,
                results["reactivation"]["outlet_temperature"].get<double>());
      EXPECT_EQ(h.supplyMoisture, h.processOutletMoisture);
      if (y.base.purge.share > 0) {
        EXPECT_EQ(h.run->results->purge->outletMoisture, results["purge"]["outlet_moisture"].get<double>());
      }
    }
  }
}

// Warm-started hours of a year (each from the matrix of the hour before, a
// day a chain) stay within twice the cycle test's tolerance of cold starts
// (each run within it of the periodic state), and
// every hour but a day's first starts warm.
TEST(YearRun, WarmStartedHoursStayWithinTheCycleTestsOfColdStarts) {
  const auto w = sharedWeather("723170TYA.CSV");
  if (!w) GTEST_SKIP() << "no shared weather files at " << kWeatherDir;
  YearCase y = yearOf("design_ip.json");
  y.base.rotor.search = false;
  YearOptions options;
  for (size_t start : {0, 2400, 4800}) // a winter, a spring and a summer day and the next
    for (size_t k = 0; k < 48; ++k) options.hours.push_back(start + k);
  options.jobs = 2;
  const Year cold = runYear(y, *w, options);
  y.base.solver.warmStart = true;
  const Year warm = runYear(y, *w, options);
  ASSERT_EQ(warm.hours.size(), cold.hours.size());
  double worstC = 0, worstMoisture = 0;  // °C, gr/lb
  for (size_t i = 0; i < warm.hours.size(); ++i) {
    const HourResult &a = warm.hours[i], &b = cold.hours[i];
    ASSERT_TRUE(a.on && !a.failed && b.on && !b.failed) << a.index;
    EXPECT_EQ(a.run->warmStarted, i % 24 != 0) << a.index;
    worstC = std::max(worstC, std::abs(a.processOutletTemperature - b.processOutletTemperature) / 1.8);
    worstMoisture = std::max(worstMoisture, std::abs(a.processOutletMoisture - b.processOutletMoisture));
  }
  EXPECT_EQ(warm.summary.warmStartedHours, static_cast<long>(warm.hours.size() - warm.hours.size() / 24));
  // Real weather moves more from hour to hour than a smooth day: the warm
  // and the cold run each stop within the cycle test of the periodic state,
  // from either side of it.
  EXPECT_LE(worstC, 2 * kCycleTempTolC);
  std::printf("year: largest deviation from cold starts %.5f degC, %.5f gr/lb over %zu hours\n", worstC,
              worstMoisture, warm.hours.size());
}

// Under each control the supply of every hour the wheel meets lies within
// 0.1 % of the set point, the wheel is off where the outdoor air meets it
// already, and the totals are the sums of the hours.
TEST(YearRun, SetPointControlsHoldTheSupplyMoisture) {
  const auto w = sharedWeather("723170TYA.CSV");
  if (!w) GTEST_SKIP() << "no shared weather files at " << kWeatherDir;
  std::vector<size_t> hours;
  for (size_t i = 0; i < w->hours.size(); i += 53) hours.push_back(i);
  // A day's hours in a row, so that the searches start from the hour before.
  for (size_t i = 4800; i < 4824; ++i) hours.push_back(i);
  struct Setting {
    Control control;
    double setPoint;  // gr/lb
    std::optional<double> minimum;
  };
  for (const Setting& s : {Setting{Control::Bypass, 40, {}}, Setting{Control::ReactivationTemperature, 40, 120.0},
                           Setting{Control::Speed, 40, 4.0}}) {
    SCOPED_TRACE(std::string(controlName(s.control)));
    YearSettings settings;
    settings.control = s.control;
    settings.setPoint = s.setPoint;
    settings.minimum = s.minimum;
    YearCase y = yearOf("design_ip.json", settings);
    YearOptions options;
    options.hours = hours;
    options.jobs = 4;
    const Year year = runYear(y, *w, options);
    int on = 0, off = 0, held = 0;
    double water = 0, heat = 0, fan = 0;
    for (const HourResult& h : year.hours) {
      SCOPED_TRACE(h.index);
      ASSERT_FALSE(h.failed) << h.error->description;
      if (!h.on) {
        ++off;
        EXPECT_LE(h.outdoorMoisture, s.setPoint);
        EXPECT_EQ(h.heaterInput, 0);
        EXPECT_EQ(h.fanPower, 0);
        continue;
      }
      ++on;
      EXPECT_GT(h.outdoorMoisture, s.setPoint);
      if (!h.unmet && !h.limited) {
        ++held;
        EXPECT_NEAR(h.supplyMoisture, s.setPoint, 0.001 * s.setPoint);
      }
      water += h.waterRemoved;
      heat += h.heaterInput;
      fan += h.fanPower / 1000;
    }
    EXPECT_GT(off, 10);
    EXPECT_GT(held, 10);
    EXPECT_EQ(year.summary.year.on, on);
    EXPECT_EQ(year.summary.year.off, off);
    EXPECT_DOUBLE_EQ(year.summary.year.water, water);
    EXPECT_DOUBLE_EQ(year.summary.year.heaterEnergy, heat);
    EXPECT_DOUBLE_EQ(year.summary.year.fanEnergy, fan);
    double monthsWater = 0;
    for (const MonthTotals& m : year.summary.months) monthsWater += m.water;
    EXPECT_NEAR(monthsWater, water, 1e-9 * water);
    std::printf("%s: %d on-hours, %d held, %.2f detailed runs per on-hour\n", std::string(controlName(s.control)).c_str(),
                on, held, static_cast<double>(year.summary.runs) / on);
  }
}

// A reactivation heater set point below the case's lowers the heater's input
// by the reactivation air's enthalpy rise; a bypass share takes the air
// through the wheel down by its share.
TEST(YearRun, HeaterInputAndFlowsFollowTheAirStreams) {
  const cases::Case c = cases::readCaseFile(kCases / "design_ip.json");
  const FaceAreas a = openFaceAreas(c);
  const double open = 1.525 / 2 * 1.525 / 2 * 3.1416 * 0.93;
  EXPECT_DOUBLE_EQ(a.process + a.reactivation + a.purge, open);
  EXPECT_DOUBLE_EQ(a.reactivation, open * c.reactivation.share / 360);
  // 1 kg/s of dry air at 5 g/kg from 10 °C to 120 °C: 1.006 + 0.005 × 1.805 kJ/(kg K) over 110 K.
  EXPECT_NEAR(heaterInputKW(3600, 10, 0.005, 120), 110 * (1.006 + 0.005 * 1.805), 1e-9);
  EXPECT_EQ(heaterInputKW(3600, 130, 0.005, 120), 0);
  EXPECT_NEAR(fanPowerW(250, 3, 2, 0.5), 3000, 1e-9);
}

TEST(YearRun, CasesThatCannotRunAreNamed) {
  struct Bad {
    const char* what;
    std::function<void(YearCase&)> change;
    const char* message;
  };
  const std::vector<Bad> bad = {
      {"no rotor diameter", [](YearCase& y) { y.base.velocityCalculator.rotorDiameterMm = 0; }, "rotor_diameter_mm"},
      {"no open area", [](YearCase& y) { y.base.velocityCalculator.openAreaPct = 0; }, "open_area_pct"},
      {"a negative set point", [](YearCase& y) { y.year.setPoint = -5; }, "is -5 gr/lb: a supply moisture is above 0"},
      {"a set point beyond saturation", [](YearCase& y) { y.year.setPoint = 600; }, "beyond saturation"},
      {"no set point", [](YearCase& y) { y.year.setPoint.reset(); }, "\"year.set_point\" is needed"},
      {"a heater minimum above the case's", [](YearCase& y) {
         y.year.control = Control::ReactivationTemperature;
         y.year.minimum = 260;
       }, "above the case's reactivation temperature (248 °F)"},
      {"a speed minimum above the case's", [](YearCase& y) {
         y.year.control = Control::Speed;
         y.base.rotor.search = false;
         y.base.rotor.speed = 10;
         y.year.minimum = 12;
       }, "above the case's rotor speed (10 rev/h)"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    YearSettings s;
    s.control = Control::Bypass;
    s.setPoint = 40;
    YearCase y = yearOf("design_ip.json", s);
    b.change(y);
    try {
      checkYearCase(y);
      ADD_FAILURE() << "no error";
    } catch (const YearError& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
}

TEST(YearDocument, YearSectionReadsInTheCasesUnits) {
  const YearCase y = parseYearCase(R"({"zelbar_case": 1, "units": "SI", "process": {"velocity": 3},
    "year": {"process_inlet": "mix", "return_fraction": 0.25, "return_air": {"temperature": 24, "moisture": 9},
             "reactivation_inlet": "fixed", "reactivation_air": {"temperature": 30, "moisture": 12},
             "site": "station_pressure", "control": "speed", "set_point": 6, "minimum": 3, "fan_efficiency": 0.7}})",
                                   "mix.json");
  EXPECT_EQ(y.base.units, cases::UnitSystem::SI);
  EXPECT_EQ(y.base.process.velocity, 3);
  EXPECT_EQ(y.year.processInlet, Inlet::Mix);
  EXPECT_EQ(y.year.returnAir.moisture, 9);
  EXPECT_EQ(y.year.reactivationInlet, Inlet::Fixed);
  EXPECT_EQ(y.year.site, SiteElevation::StationPressure);
  EXPECT_EQ(y.year.control, Control::Speed);
  EXPECT_EQ(y.year.setPoint, 6);
  EXPECT_EQ(y.year.fanEfficiency, 0.7);
  // The hour's process inlet mixes by the dry air's shares; the reactivation
  // inlet keeps the fixed source's moisture.
  weather::Weather w;
  weather::Hour h;
  h.dryBulbC = 34;
  h.humidityRatio = 0.017;
  h.pressurePa = 101325;
  w.hours = {h};
  const cases::Case c = hourCase(y, w, h);
  EXPECT_DOUBLE_EQ(c.process.moisture, 0.75 * 17 + 0.25 * 9);
  EXPECT_NEAR(c.process.temperature, 31.5, 0.1);
  EXPECT_EQ(c.reactivation.moisture, 12);
  EXPECT_NEAR(c.elevation, 0, 1e-6);

  for (const char* text : {R"({"zelbar_case": 1, "year": {"contol": "none"}})",
                           R"({"zelbar_case": 1, "year": {"control": "valve"}})",
                           R"({"zelbar_case": 1, "year": {"process_inlet": "mix"}})",
                           R"({"zelbar_case": 1, "year": {"fan_efficiency": 0}})"})
    EXPECT_THROW(parseYearCase(text, "bad.json"), cases::CaseError) << text;
}

TEST(YearDocument, StationPressureGivesTheModelsElevation) {
  for (double ft : {0.0, 1000.0, 5000.0, 12000.0}) {
    bool clamped = true;
    const double pa = units::sitePressurePsia(ft) / units::kStdAtmPsia * kPaPerAtm;
    EXPECT_NEAR(elevationOfPressureFt(pa, clamped), ft, 1e-6);
    EXPECT_FALSE(clamped);
  }
  bool clamped = false;
  EXPECT_EQ(elevationOfPressureFt(110000, clamped), kLowestElevationFt);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(elevationOfPressureFt(40000, clamped), kHighestElevationFt);
  EXPECT_TRUE(clamped);
}

}  // namespace
}  // namespace zelbar::year
