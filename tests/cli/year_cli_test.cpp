// `zelbar year`: its files, its warnings and the input it refuses.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/command_test.h"
#include "support/epw_year.h"

namespace zelbar::testing {
namespace {

class YearCommand : public CommandTest {
 protected:
  YearCommand() : CommandTest("zelbar_year_cli_") {}

  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

constexpr const char* kBypassCase =
    R"({"zelbar_case": 1, "units": "IP", "year": {"control": "bypass", "set_point": 40}})";

// Air with a dew point of -10 °C all year meets 40 gr/lb in every hour: the
// wheel is off throughout, which is worth a warning and no error.
TEST_F(YearCommand, AYearTheOutdoorAirMeetsIsOffWithAWarning) {
  const std::string weather = file("dry.epw", EpwYear(false, 0, -10).text());
  const std::string hourly = file("hourly.csv", ""), summary = (dir_ / "summary.json").string();
  const auto r = zelbar("year " + file("case.json", kBypassCase) + " " + weather + " -o " + hourly + " --summary " +
                        summary + " -j 2");
  EXPECT_EQ(r.status, 0) << err_;
  EXPECT_NE(err_.find("warning: the outdoor air meets the set point in every hour"), std::string::npos) << err_;
  EXPECT_NE(r.out.find("Year"), std::string::npos) << r.out;
  const std::string table = read(hourly);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 8761);
  EXPECT_EQ(table.rfind("month,day,hour,outdoor_temperature (°F),outdoor_moisture (gr/lb),", 0), 0u);
  const auto s = nlohmann::json::parse(read(summary));
  EXPECT_EQ(s["year"]["hours_off"], 8760);
  EXPECT_EQ(s["year"]["hours_on"], 0);
  EXPECT_EQ(s["year"]["water_removed"], 0);
  EXPECT_TRUE(s["year"]["heater_energy_per_water"].is_null());
  EXPECT_EQ(s["months"].size(), 12u);
  EXPECT_EQ(s["months"][1]["hours_off"], 672);
}

TEST_F(YearCommand, InputThatCannotRunIsRefusedBeforeAnythingIsWritten) {
  const std::string weather = file("dry.epw", EpwYear(false, 0, -10).text());
  const std::string caseFile = file("case.json", kBypassCase);
  EpwYear broken;
  broken.setField(40, 7, "warm");
  struct Bad {
    std::string args;
    std::string message;
  };
  const std::vector<Bad> bad = {
      {caseFile + " " + weather + " -o " + (dir_ / "missing" / "hourly.csv").string(), "missing/hourly.csv"},
      {caseFile + " " + weather + " --summary " + (dir_ / "missing" / "s.json").string(), "missing/s.json"},
      {file("nodiameter.json", R"({"zelbar_case": 1, "velocity_calculator": {"rotor_diameter_mm": 0},
                                   "year": {"control": "none"}})") + " " + weather,
       "\"velocity_calculator.rotor_diameter_mm\" must be above 0"},
      {file("wet.json", R"({"zelbar_case": 1, "year": {"control": "speed", "set_point": 900}})") + " " + weather,
       "beyond saturation"},
      {file("low.json", R"({"zelbar_case": 1, "year": {"control": "reactivation_temperature", "set_point": 40,
                            "minimum": 300}})") + " " + weather,
       "\"year.minimum\" is 300 °F, above the case's reactivation temperature"},
      {caseFile + " " + file("broken.epw", broken.text()), "broken.epw:49: field 7 (dry bulb): \"warm\" is not a number"},
      {caseFile + " " + weather + " --units metric", "--units"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.args);
    const bool output = b.args.find(" -o ") != std::string::npos;
    const auto r = zelbar("year " + b.args + (output ? "" : " -o " + (dir_ / "out.csv").string()));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(err_.find(b.message), std::string::npos) << err_;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.csv"));
  }
}

// Ctrl-C stops the year as it stops a sweep: the hours finished before the
// first unfinished one kept under .partial names, status 130.
TEST_F(YearCommand, AnInterruptKeepsTheFinishedHours) {
  const std::string weather = file("mild.epw", EpwYear().text());
  const std::string caseFile = file("case.json", R"({"zelbar_case": 1, "year": {"control": "none"}})");
  const std::string hourly = (dir_ / "hourly.csv").string(), summary = (dir_ / "summary.json").string();
  std::vector<std::string> words = {zelbarProgram().string(), "year", caseFile, weather, "-o", hourly, "--summary",
                                    summary, "-j", "2"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string err = (dir_ / "stderr").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  // A whole year takes some 30 s on two engines; a day of it well under 4 s
  // even on a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130) << read(err);
  EXPECT_FALSE(std::filesystem::exists(hourly));
  EXPECT_FALSE(std::filesystem::exists(summary));
  const std::string table = read(hourly + ".partial");
  const auto rows = std::count(table.begin(), table.end(), '\n') - 1;
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 8760);
  EXPECT_NE(read(err).find("holds the first " + std::to_string(rows) + " of 8760 hours"), std::string::npos)
      << read(err);
  EXPECT_EQ(nlohmann::json::parse(read(summary + ".partial"))["year"]["hours_on"], rows);
}

}  // namespace
}  // namespace zelbar::testing
