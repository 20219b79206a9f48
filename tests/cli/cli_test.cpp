// The command line from outside: `zelbar eval` and `zelbar calc`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/reference_table.h"
#include "support/run_program.h"

namespace {

using Result = zelbar::testing::ProgramResult;

// Runs the zelbar program with arguments (shell words), capturing stdout;
// stderr goes to stdout when `withStderr`.
Result zelbar(const std::string& args, bool withStderr = false) {
  return zelbar::testing::runCommand(zelbar::testing::zelbarProgram().string() + " " + args +
                                     (withStderr ? " 2>&1" : " 2>/dev/null"));
}

std::string tempFile(const std::string& name, const std::string& content) {
  const auto dir = std::filesystem::temp_directory_path() / ("zelbar-cli-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream(path) << content;
  return path.string();
}

TEST(Eval, FunctionValuesToSeventeenDigits) {
  struct Case {
    const char* args;
    double expected;
    double tol;
  } cases[] = {
      {"SatPress 20", 0.023082, 5e-7},
      {"eW5 0.3 0.055542 0.7 6", 0.112978, 5e-7},
      {"RHe7 0.1 0.0555420 0.7 6", 0.299126, 5e-7},
      {"HumRatio 0.03 1.0", 0.0192365, 5e-8},
      {"Enthalpy 25 0.01", 50.61125, 1e-12},
  };
  for (const Case& c : cases) {
    const Result r = zelbar(std::string("eval ") + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_NEAR(std::stod(r.out), c.expected, c.tol) << c.args;
  }
  const Result dp = zelbar("eval DPx -0.002 14.696");
  EXPECT_NE(dp.out.find("\n9.9999999999999995e-07\n"), std::string::npos) << dp.out;
}

TEST(Eval, ErrorsAndUsage) {
  const Result zero = zelbar("eval DPx 0 14.696", true);
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.out, "error 5: Invalid procedure call or argument\n");
  EXPECT_EQ(zelbar("eval RHe4 -0.1").status, 1);
  EXPECT_EQ(zelbar("eval Nope 1").status, 2);
  EXPECT_EQ(zelbar("eval SatPress").status, 2);
  EXPECT_EQ(zelbar("eval SatPress x").status, 2);
}

// A mistake on the command line is answered with what to write instead.
TEST(Usage, MessagesSayWhatToFix) {
  const struct {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"calcc", 2, "zelbar: unknown command \"calcc\" (did you mean \"calc\"?); the commands are calc, curves, eval, fit, new, run, script, speed-curve, sweep, year"},
      {"", 2, "zelbar: a command is required; the commands are calc, curves, eval, fit, new, run, script, speed-curve, sweep, year"},
      {"sweep cases.csv -j 0", 2, "-j takes a whole number from 1 to 1024 (not \"0\")"},
      {"sweep cases.csv -j abc", 2, "-j takes a whole number from 1 to 1024 (not \"abc\")"},
      {"sweep cases.csv --jobs 1025", 2, "-j takes a whole number from 1 to 1024"},
      {"eval eW nan", 2, "zelbar eval: argument \"nan\" is not a finite number"},
      {"eval SatPress inf", 2, "zelbar eval: argument \"inf\" is not a finite number"},
      {"eval SatPress 1e999", 2, "zelbar eval: argument \"1e999\" is outside the range of a double"},
      {"eval eW5 0.3 0.05 0.7", 2,
       "eW5 takes 4 argument(s) (relative humidity, reference pressure atm, desiccant share, shape), got 3"},
      {"eval --help", 0, "  SatPress          temperature \xC2\xB0" "C -> saturation vapour pressure, atm\n"},
      {"eval --help", 0, "  DPx               humidity ratio kg/kg, pressure psia -> dew point \xC2\xB0" "F"},
      {"eval --help", 0, "  RHe4              loading -> relative humidity (Freundlich)\n"},
  };
  for (const auto& c : cases) {
    const Result r = zelbar(c.args, true);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
  }
  const Result version = zelbar("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("zelbar ") && version.out.find('.') != std::string::npos) << version.out;
}

TEST(Calc, DesignCaseThroughTheSpeedSearch) {
  const std::string config = tempFile("unused", "");
  const Result r = zelbar("calc --json --config-dir " + std::filesystem::path(config).parent_path().string());
  ASSERT_EQ(r.status, 0);
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_TRUE(j[0]["error"].is_null());
  const auto design = zelbar::testing::referenceCase("host_cases.json", "design-search");
  zelbar::testing::expectOutputs(design, [&](const std::string& name) { return j[0].at(name); });
  EXPECT_EQ(j[0]["trials"].size(), design.trialSpeeds.size());
}

TEST(Calc, CaseFileCallsAndErrors) {
  const std::string cases = tempFile("cases.json", R"js([
    {"iDLL": true, "iSect1Ti": 86, "iSect1Wi": 91, "iSect1Vel": 788, "iSect2Ti": 248, "iSect2Wi": 91,
     "iSect2Vel": 788, "iSect2Fraction": 90, "iRotorDepthmm": 200, "iRPH": 12},
    {"iSect1Vel": 0},
    {"new_instance": true, "iDLL": true, "iSect1Ti": 86, "iSect1Wi": 91, "iSect1Vel": 788, "iSect2Ti": 248,
     "iSect2Wi": 91, "iSect2Vel": 788, "iSect2Fraction": 90, "iRotorDepthmm": 200, "iRPH": 12,
     "window": {"txtK": "505", "chkIso(2)": 1, "optModel(1)": true}},
    {"new_instance": true, "iDLL": true}
  ])js");
  const Result r = zelbar("calc --json " + cases);
  EXPECT_EQ(r.status, 1);
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j.size(), 4u);
  const auto design = zelbar::testing::referenceCase("host_cases.json", "design-12rph");
  zelbar::testing::expectOutputs(design, [&](const std::string& name) { return j[0].at(name); });
  EXPECT_EQ(j[0]["cycles"], design.cycles);
  EXPECT_EQ(j[0]["evaluations"], design.evaluations);
  EXPECT_EQ(j[1]["error"]["number"], 11);
  EXPECT_EQ(j[1]["error"]["description"], "Division by zero");
  EXPECT_EQ(j[1]["oSect1Tout"], j[0]["oSect1Tout"]);  // outputs of the failed call stay as they were
  EXPECT_EQ(j[2]["oSect1Wout"], j[0]["oSect1Wout"]);
  EXPECT_FALSE(j[3]["error"].is_null());  // a fresh instance has every input at 0
}

// Everything a call's block of the table shows, up to the next call.
std::string callBlock(const std::string& table, int call) {
  const std::string start = "Call " + std::to_string(call) + "\n";
  const size_t from = table.find(start);
  if (from == std::string::npos) return {};
  const size_t to = table.find("Call " + std::to_string(call + 1) + "\n", from);
  return table.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(Calc, TheTableShowsEachCallsInputsAndOnlyWhatItComputed) {
  const std::string cases = tempFile("table.json", R"js([
    {"iDLL": true, "iSect1Ti": 86, "iSect1Wi": 91, "iSect1Vel": 788, "iSect2Ti": 248, "iSect2Wi": 91,
     "iSect2Vel": 788, "iSect2Fraction": 90, "iRotorDepthmm": 200, "iRPH": 12},
    {"iSect1Vel": 0},
    {"iSect1Vel": 788, "iSect3Fraction": 30, "iSect3Ti": 90, "iSect3Wi": 80, "iSect3Vel": 500}
  ])js");
  const Result r = zelbar("calc " + cases);
  EXPECT_EQ(r.status, 1);
  const std::string first = callBlock(r.out, 1), failed = callBlock(r.out, 2), purge = callBlock(r.out, 3);

  // Inputs above results; two sections without a purge column.
  const size_t inputs = first.find("  Inputs                          Process   Reactivation\n");
  const size_t inlet = first.find("  Inlet temperature, \xC2\xB0" "F             86.00         248.00\n");
  const size_t outlet = first.find("  Outlet temperature, \xC2\xB0" "F           123.64         135.09\n");
  EXPECT_NE(inputs, std::string::npos) << first;
  EXPECT_LT(inputs, inlet) << first;
  EXPECT_NE(outlet, std::string::npos) << first;
  EXPECT_LT(inlet, outlet) << first;
  EXPECT_NE(first.find("  Share of the face, degrees        270.0           90.0\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("Purge"), std::string::npos) << first;

  // A failed call: its inputs and its error, none of the earlier results.
  EXPECT_NE(failed.find("  Face velocity, sfpm                 0.0          788.0\n"), std::string::npos) << failed;
  EXPECT_NE(failed.find("  error 11: Division by zero\n"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("Outlet"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("balance"), std::string::npos) << failed;

  // Section 3: the purge column in both parts.
  EXPECT_NE(purge.find("  Inputs                          Process   Reactivation        Purge\n"), std::string::npos)
      << purge;
  EXPECT_NE(purge.find("  Outlet temperature, \xC2\xB0" "F           120.57         131.46       205.15\n"),
            std::string::npos)
      << purge;

  // The design case's temperature balance is -0.0: no sign on a zero.
  const std::string config = std::filesystem::path(cases).parent_path().string();
  const Result design = zelbar("calc --config-dir " + config);
  EXPECT_NE(design.out.find("  Temperature balance               0.00%\n"), std::string::npos) << design.out;
  EXPECT_EQ(design.out.find("-0.00"), std::string::npos) << design.out;
}

TEST(Calc, ACallWithIDLLFalseIsWarnedAbout) {
  const std::string cases = tempFile("window-mode.json", R"js([
    {"iDLL": true, "iSect1Ti": 86, "iSect1Wi": 91, "iSect1Vel": 788, "iSect2Ti": 248, "iSect2Wi": 91,
     "iSect2Vel": 788, "iSect2Fraction": 90, "iRotorDepthmm": 200, "iRPH": 12},
    {"new_instance": true, "iSect1Ti": 80, "iRPH": 16, "iPurgeReact": false},
    {"iDLL": false, "iRPH": 0}
  ])js");
  const std::string errors = std::filesystem::path(cases).parent_path() / "stderr";
  const Result r = zelbar::testing::runCommand(zelbar::testing::zelbarProgram().string() + " calc " + cases + " 2>" +
                                               errors);
  EXPECT_EQ(r.status, 0) << r.out;
  std::ifstream in(errors);
  const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string because =
      ": iDLL is false, so the engine calculated its window's own case and the result depends on what ran "
      "before in this process";
  EXPECT_EQ(err, "zelbar calc: call 2" + because + "; ignored: iSect1Ti iRPH\n" + "zelbar calc: call 3" + because +
                     "\n");
  EXPECT_NE(callBlock(r.out, 2).find("  iDLL is false: the engine calculated its window's own case, not these "
                                     "inputs\n"),
            std::string::npos)
      << r.out;
}

// The model's errors as a host sees them: the number and a description that
// names the cause.
TEST(Calc, ModelErrorsNameTheirCause) {
  const std::string cases = tempFile("causes.json", R"js([
    {"iDLL": true, "iSect1Ti": 86, "iSect1Wi": 91, "iSect1Vel": 788, "iSect2Ti": 80, "iSect2Wi": 91,
     "iSect2Vel": 788, "iSect2Fraction": 90, "iRotorDepthmm": 200, "iRPH": 12},
    {"iSect2Ti": 248, "window": {"txtn5": "0"}},
    {"window": {"txtn5": "60", "optModel(4)": true}},
    {"window": {"optModel(1)": true}}
  ])js");
  const Result r = zelbar::testing::runCommand("LC_ALL=C " + zelbar::testing::zelbarProgram().string() +
                                               " calc --json --config-dir " +
                                               std::filesystem::path(cases).parent_path().string() + " " + cases);
  EXPECT_EQ(r.status, 1);
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j.size(), 4u);
  const struct {
    int number;
    const char* description;
  } expected[] = {
      {1002,
       "The desiccant's loading bounds leave no room for drying (Wmin 0.3291 \xE2\x89\xA5 Wmax 0.2930): the "
       "reactivation air is not drier than the process air (relative humidity 59.4 % against 48.9 %)"},
      {1002,
       "The desiccant's loading bounds leave no room for drying (Wmin 0.4500 \xE2\x89\xA5 Wmax 0.4500) although the "
       "reactivation air is drier than the process air (relative humidity 1.0 % against 48.9 %): the Freundlich "
       "isotherm's parameters are out of range"},
      {1007, "The Valtrope model has no transfer law; choose another cell model"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(j[i]["error"]["number"], expected[i].number) << i;
    EXPECT_EQ(j[i]["error"]["description"], expected[i].description) << i;
  }
  EXPECT_TRUE(j[3]["error"].is_null()) << j[3];  // the same object calculates again once the cause is gone
}

TEST(Calc, UnusableFiles) {
  const struct {
    const char* content;
    const char* message;
  } cases[] = {
      {"{not json", "not valid JSON"},
      {R"({"iNope": 1})", "unknown key \"iNope\""},
      {R"({"iRPH": "12"})", "\"iRPH\" has the wrong type"},
      {R"({"window": {"txtNope": "1"}})", "unknown window control \"txtNope\""},
      {R"({"oRPH": 1})", "unknown key \"oRPH\""},
      {R"({"iDLL": true, "iSect1Ti": 1e400})", "\"iSect1Ti\": a number outside the range of a double"},
      {R"([{"iDLL": true}, {"iRPH": -1e400}])", "\"iRPH\": a number outside the range of a double"},
  };
  for (const auto& c : cases) {
    const Result r = zelbar("calc " + tempFile("bad.json", c.content), true);
    EXPECT_EQ(r.status, 2) << c.content;
    EXPECT_NE(r.out.find("zelbar calc: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  const std::string folder = std::filesystem::path(tempFile("unused", "")).parent_path().string();
  const Result r = zelbar("calc " + folder, true);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find(folder + ": cannot be read"), std::string::npos) << r.out;
}

// Output that cannot be written (a full disk) is a failure of the command,
// not a success.
TEST(Output, AnUnwritableStandardOutputEndsWithStatusTwo) {
  const std::string config = std::filesystem::path(tempFile("unused", "")).parent_path().string();
  const std::string script = tempFile("get.script", "get cmdCalc\n");
  const std::string base = tempFile("base.json", R"({"zelbar_case": 1, "units": "SI", "rotor": {"search": false}})");
  const std::string points = tempFile("points.csv",
                                      "process.temperature,measured.process.outlet_temperature\n"
                                      "20,35.8\n"
                                      "30,46.1\n");
  const struct {
    const char* command;
    std::string args;
  } cases[] = {
      {"calc", "calc --config-dir " + config},
      {"calc", "calc --json --config-dir " + config},
      {"eval", "eval SatPress 20"},
      {"script", "script --config-dir " + config + " " + script},
      {"new", "new"},
      {"run", "run " + base},
      {"speed-curve", "speed-curve --from 9 --to 10 " + base},
      {"fit", "fit --base " + base + " --points " + points + " --params rate_constant"},
  };
  for (const auto& c : cases) {
    const Result r = zelbar::testing::runCommand(zelbar::testing::zelbarProgram().string() + " " + c.args +
                                                 " 2>&1 >/dev/full");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "zelbar " + std::string(c.command) + ": standard output: cannot be written\n") << c.args;
  }
}

}  // namespace
