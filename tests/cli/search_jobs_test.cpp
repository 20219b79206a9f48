// The speed search on several workers: `zelbar calc` and `zelbar script`
// give with --search-jobs 8 exactly what they give trial after trial.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/reference_table.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using zelbar::testing::ProgramResult;

class SearchJobs : public ::testing::Test {
 protected:
  SearchJobs() : dir_(fs::temp_directory_path() / ("zelbar-search-jobs-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~SearchJobs() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  // The program with a settings directory of its own for each run.
  std::string commandLine(const std::string& command, int jobs) {
    const fs::path cfg = dir_ / ("cfg" + std::to_string(jobs));
    fs::remove_all(cfg);
    return "LC_ALL=C " + zelbar::testing::zelbarProgram().string() + " " + command + " --config-dir " +
           cfg.string() + " --search-jobs " + std::to_string(jobs) + " 2>&1";
  }
  ProgramResult zelbar(const std::string& command, int jobs) {
    return zelbar::testing::runCommand(commandLine(command, jobs));
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Both runs side by side; their output and exit status compared.
  void expectSameOnOneAndEight(const std::string& command) {
    auto run = [&](int jobs) {
      const std::string out = (dir_ / ("out" + std::to_string(jobs))).string();
      return "{ " + commandLine(command, jobs) + " > " + out + "; echo $? >> " + out + "; }";
    };
    zelbar::testing::runCommand(run(1) + " & " + run(8) + "; wait");
    EXPECT_EQ(read("out1"), read("out8")) << command;
  }

  fs::path dir_;
};

// Host calls in one process, in order, so that each starts from what the
// ones before left (an instance keeps its inputs, the window its fields):
// searches with and without a purge section, the purge feedback in
// component and in window mode, a failing search, a search whose first
// trial rewrites fields, model and isotherm choices.
const char* const kCalls = R"json([
  {"iRPH": 0},
  {"iRPH": 0, "iSect3Fraction": 40, "iSect3Ti": 75, "iSect3Wi": 60},
  {"iRPH": 0, "iSect3Fraction": 40, "iPurgeReact": true},
  {"iRPH": 0, "iSect3Fraction": 0, "iPurgeReact": false, "iSect2Ti": 80},
  {"iRPH": 0, "iSect2Ti": 248, "iDLL": false, "iPurgeReact": true, "window": {"txtSect3Fract": "40"}},
  {"iRPH": 0, "iDLL": false, "iPurgeReact": false, "window": {"chkSect3Moist": 0, "txtPF": "100.0", "txtTpi": "130"}},
  {"iRPH": 0, "iDLL": true, "iSect1Ti": 95, "iSect1Wi": 40, "iSect2Ti": 300},
  {"iRPH": 0, "iSect1Ti": 86, "iSect1Wi": 91, "iSect2Ti": 248, "window": {"optModel(1)": true, "chkIso(0)": 0, "chkIso(2)": 1}},
  {"iRPH": 0, "window": {"optModel(3)": true, "chkIso(2)": 0, "chkIso(0)": 1}},
  {"new_instance": true, "iRPH": 0}
])json";

TEST_F(SearchJobs, CalcGivesTheSameCallsOnOneAndEightWorkers) {
  const std::string command = "calc --json " + write("calls.json", kCalls).string();
  expectSameOnOneAndEight(command);
  // The calls did what they are here for.
  const ProgramResult eight = zelbar(command, 8);
  const auto calls = nlohmann::json::parse(eight.out.substr(eight.out.find('[')));
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_FALSE(calls[0]["trials"].empty());
  EXPECT_FALSE(calls[6]["error"].is_null());
  EXPECT_FALSE(calls[5]["messages"].empty());
  EXPECT_GT(calls[9]["trials"].size(), 12u);
}

// The reference tables' calls, each table in one run as its own test runs it.
TEST_F(SearchJobs, TheReferenceTablesGiveTheSameCallsOnOneAndEightWorkers) {
  for (const char* table : {"host_cases.json", "model_cases.json"}) {
    nlohmann::json calls = nlohmann::json::array();
    for (const zelbar::testing::ReferenceCase& c : zelbar::testing::referenceCases(table)) {
      nlohmann::json call = c.inputs;
      call["new_instance"] = true;
      if (!c.window.empty()) call["window"] = c.window;
      calls.push_back(call);
    }
    expectSameOnOneAndEight("calc --json " + write(table, calls.dump(1)).string());
  }
}

TEST_F(SearchJobs, WindowScriptsGiveTheSameOutputOnOneAndEightWorkers) {
  // The window-mode purge feedback, where each trial reads the last one's
  // purge outlet, and a field rewritten by the first trial.
  const std::string purge =
      "show frmMain\nset txtSect3Fract 40\nclick chkSect3Moist\nclick cmdCalc\nmessages\nget txtYr\nget txtRPH\n"
      "click chkSect3Moist\nset txtPF 100.0\nset txtTpi 130\nclick cmdCalc\nmessages\nget txtRPH\nget lblYoutP\n";
  std::string trialWout;
  for (int i = 0; i <= 40; ++i) trialWout += "var TrialWout(" + std::to_string(i) + ")\n";
  expectSameOnOneAndEight("script " + write("purge.script", purge + trialWout).string());

  for (const auto& entry : fs::directory_iterator(zelbar::testing::referenceDir() / "window")) {
    if (entry.path().extension() != ".zs") continue;
    const std::string script = zelbar::testing::readText(entry.path());
    expectSameOnOneAndEight("script " + write("reference.script", script + trialWout).string());
  }

  const char* source = std::getenv("ZELBAR_SOURCE_DIR");
  const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
  const fs::path examples = root / "examples" / "scripts";
  if (!fs::exists(examples)) GTEST_SKIP() << examples << " not found";
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".script") continue;
    std::ifstream in(entry.path());
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expectSameOnOneAndEight("script " + write("example.script", script + trialWout).string());
  }
}

TEST_F(SearchJobs, AWorkerCountOutOfRangeIsRefused) {
  for (int jobs : {0, 65}) EXPECT_NE(zelbar("calc", jobs).status, 0) << jobs;
}

}  // namespace
