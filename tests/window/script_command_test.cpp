// `zelbar script` from outside: the program run on scripts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using Result = zelbar::testing::ProgramResult;

// How the program is run.
struct How {
  bool fromStdin = false;
  bool withStderr = false;
  std::string args;  // before the file; the test's own settings directory when empty
  std::string env;   // variables for the program, "NAME=value "
};

How fromStdin() {
  How h;
  h.fromStdin = true;
  return h;
}

How withStderr(std::string args = {}) {
  How h;
  h.withStderr = true;
  h.args = std::move(args);
  return h;
}

class ScriptCommand : public ::testing::Test {
 protected:
  ScriptCommand() : dir_(fs::temp_directory_path() / ("zelbar-script-test-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    program_ = zelbar::testing::zelbarProgram();
  }
  ~ScriptCommand() override { fs::remove_all(dir_); }

  void SetUp() override {
    if (!fs::exists(program_)) GTEST_SKIP() << program_ << " is not built";
  }

  // Runs the script from a file (or from standard input).
  Result run(const std::string& script, const How& how = {}) {
    const fs::path file = dir_ / "test.script";
    std::ofstream(file) << script;
    const std::string args = how.args.empty() ? "--config-dir " + (dir_ / "cfg").string() : how.args;
    const std::string cmd = how.env + "LC_ALL=C " + program_.string() + " script " + args + " " +
                            (how.fromStdin ? "< " : "") + file.string() + (how.withStderr ? " 2>&1" : " 2>/dev/null");
    return zelbar::testing::runCommand(cmd);
  }

  fs::path dir_;
  fs::path program_;
};

TEST_F(ScriptCommand, CommandsActOnTheOpenWindow) {
  const Result r = run(
      "# the design case as it opens\n"
      "get cmdCalc\n"
      "show mnuIP\n"
      "set txtName(1) Hot  air \n"
      "get lblName(4)\n"
      "set txtProject\n"
      "show txtProject\n"
      "click mnuSI\n"
      "get lblT\n"
      "select optUnits(4)\n"
      "get lblMunits\n"
      "var SIUnits\n"
      "var MolRatio\n"
      "set txtTpi 130\n"
      "click cmdCalc\n"
      "messages\n"
      "messages\n"
      "focus txtDepth\n"
      "show txtDepth\n"
      "printer 2\n"
      "click cmdPrint\n"
      "printed\n"
      "mousedown fmeResults 2 2\n"
      "show frmOverride\n"
      "click mnuEditCopyExcel\n"
      "clipboard\n",
      fromStdin());
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string expected =
      "Calculation Complete\n"
      "mnuIP: caption=\"IP (English)\" checked=True shortcut=Ctrl+I visible=True enabled=True back=ButtonFace\n"
      "Hot  air \n"
      "txtProject: text=\"\" visible=True enabled=True back=Window\n"
      "Temperature, \xC2\xB0" "C\n"
      "g/kg\n"
      "True\n"
      "0.6213324128408699\n";
  ASSERT_EQ(r.out.substr(0, expected.size()), expected);
  EXPECT_NE(r.out.find("\n\"Process Temperature is out of range, maximum will be used.\" style=0 title=\"Zelbar\"\n"
                       "(no messages)\n"
                       "txtDepth: text=\"200\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("page 1: frmMain\npage 2: frmMain\n"), std::string::npos);
  EXPECT_NE(r.out.find("frmOverride: caption=\"Override Outlet Values\""), std::string::npos);
  EXPECT_NE(r.out.find("shown=True"), std::string::npos);
  EXPECT_NE(r.out.find("\nElevation, m\\t0\\nRotor Depth, mm\\t200\\nRotor RPH\\t"), std::string::npos) << r.out;
}

TEST_F(ScriptCommand, TheUnitChoiceIsKeptFromOneRunToTheNext) {
  ASSERT_EQ(run("click mnuSI\nclose\n").status, 0);
  EXPECT_EQ(run("get mnuSI\nget txtTpi\nstate minimized\nclick mnuIP\nclose\n").out, "True\n30.0\n");
  EXPECT_EQ(run("get mnuSI\n").out, "True\n");
  // Without --config-dir the store follows XDG_CONFIG_HOME.
  const fs::path xdg = dir_ / "xdg";
  How viaXdg;
  viaXdg.args = " ";
  viaXdg.env = "XDG_CONFIG_HOME=" + xdg.string() + " ";
  ASSERT_EQ(run("click mnuSI\nclose\n", viaXdg).status, 0);
  EXPECT_TRUE(fs::exists(xdg / "zelbar" / "Zelbar.ini"));
  EXPECT_EQ(run("get mnuSI\n", viaXdg).out, "True\n");
}

TEST_F(ScriptCommand, MistakesAreReportedWithTheirLineBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"get cmdCalc\n\n# comment\nfrobnicate txtTpi\n", "line 4: unknown command \"frobnicate\""},
      {"get txtNope\n", "line 1: unknown control \"txtNope\""},
      {"get lblName(9)\n", "line 1: unknown control \"lblName(9)\""},
      {"check txtTpi 1\n", "line 1: \"txtTpi\" cannot be checked (not a check box)"},
      {"check chkSI 2\n", "line 1: a check box takes 0 or 1"},
      {"mousedown fmeResults 2\n", "line 1: usage: mousedown CONTROL BUTTON SHIFT"},
      {"close\nget txtTpi\nclick cmdCalc\n", "line 3: the window is closed"},
      {"var Nothing\n", "line 1: unknown variable \"Nothing\""},
      {"var AirVolume\n", "line 1: \"AirVolume\" is an array: give an index, AirVolume(0)"},
      {"messages now\n", "line 1: \"messages\" takes no argument"},
      {"get frmOverride.txtQ(0)\n", "line 1: unknown control \"frmOverride.txtQ(0)\""},
      // The copies a print dialog offers, and no more.
      {"printer 2147483647\nclick cmdPrint\n", "line 1: the number of copies is a whole number from 1 to 9999"},
      {"printer 10000\n", "line 1: the number of copies is a whole number from 1 to 9999"},
      {"printer 0\n", "line 1: the number of copies is a whole number from 1 to 9999"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.script, withStderr());
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Calculation Complete"), std::string::npos) << "ran before the check: " << r.out;
  }
  How missingFile = withStderr((dir_ / "none.script").string());
  missingFile.fromStdin = true;
  const Result missing = run("", missingFile);
  EXPECT_EQ(missing.status, 2);
  const std::string named = (dir_ / "none.script").string() + ": ";
  EXPECT_NE(missing.out.find("zelbar script: " + named + "cannot be read"), std::string::npos) << missing.out;
  EXPECT_EQ(missing.out.find(named + named), std::string::npos) << "the file is named twice: " << missing.out;
  // A folder, as the file and as standard input.
  How folder = withStderr(dir_.string());
  folder.fromStdin = true;
  const Result asFile = run("", folder);
  EXPECT_EQ(asFile.status, 2);
  EXPECT_NE(asFile.out.find(dir_.string() + ": cannot be read"), std::string::npos) << asFile.out;
  const Result asInput = zelbar::testing::runCommand(program_.string() + " script --config-dir " +
                                                     (dir_ / "cfg").string() + " < " + dir_.string() + " 2>&1");
  EXPECT_EQ(asInput.status, 2);
  EXPECT_NE(asInput.out.find("standard input: cannot be read"), std::string::npos) << asInput.out;
}

TEST_F(ScriptCommand, TheExampleScriptsRun) {
  // The source tree from the environment, else from where this file lies.
  const char* source = std::getenv("ZELBAR_SOURCE_DIR");
  const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
  const fs::path examples = root / "examples" / "scripts";
  if (!fs::exists(examples)) GTEST_SKIP() << examples << " not found";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".script") continue;
    ++count;
    std::ifstream in(entry.path());
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir_ / "cfg");
    const Result r = run(script, withStderr());
    EXPECT_EQ(r.status, 0) << entry.path() << "\n" << r.out;
    EXPECT_EQ(r.out.find("zelbar script:"), std::string::npos) << entry.path() << "\n" << r.out;
  }
  EXPECT_GT(count, 0);
}

}  // namespace
