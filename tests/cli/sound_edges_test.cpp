// The faults of a class caught at the one place the class lives, seen through
// every door of the command line: documents (the one JSON reader), writers
// (the one file writer), reads (the one input reader) and status codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/command_test.h"

namespace {

namespace fs = std::filesystem;

class SoundEdges : public zelbar::testing::CommandTest {
 protected:
  SoundEdges() : CommandTest("zelbar-edges-cli-") {}

  std::string read(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Status 2 and standard error holding `message`, for each command.
  void expectRefused(const std::vector<std::string>& commands, const std::string& message) {
    for (const std::string& command : commands) {
      SCOPED_TRACE(command);
      EXPECT_EQ(zelbar(command).status, 2) << err_;
      EXPECT_NE(err_.find(message), std::string::npos) << err_;
      EXPECT_EQ(err_.find("terminate called"), std::string::npos) << err_;
    }
  }
};

constexpr const char* kPoints =
    "process.temperature,measured.process.outlet_temperature\n"
    "20,35.8\n";

// Documents: a number beyond the range of a double crashed every door that
// reads case files; a text cell of the points that is not UTF-8 crashed the
// fit's report after the whole fit.
TEST_F(SoundEdges, DocumentsAreReadByOneReaderAtEveryDoor) {
  const std::string huge = file("huge.json", R"({"zelbar_case":1,"elevation":1e400})");
  const std::string table = file("table.csv", "process.temperature\n80\n");
  const std::string points = file("points.csv", kPoints);
  expectRefused({"run " + huge, "run --format csv " + huge, "sweep --base " + huge + " " + table,
                 "speed-curve " + huge, "fit --base " + huge + " --points " + points + " --params rate_constant"},
                huge + ":1:30: \"elevation\": a number outside the range of a double");

  const std::string base = file("base.json", R"({"zelbar_case": 1, "units": "SI", "rotor": {"search": false}})");
  const std::string latin1 = file("latin1.csv", "process.name,process.temperature,measured.process.outlet_temperature\n"
                                                "Caf\xe9,20,35.8\n");
  expectRefused({"fit --base " + base + " --points " + latin1 + " --params rate_constant --report " +
                     (dir_ / "report.json").string(),
                 "sweep --base " + base + " " + latin1},
                latin1 + ":2: a text that is not UTF-8");
  EXPECT_FALSE(fs::exists(dir_ / "report.json"));
}

// Conversions: a value near the top of a double's range that leaves it in
// the other units was an infinity, shown as null.
TEST_F(SoundEdges, AConversionBeyondADoubleIsAnInputErrorNamingTheKey) {
  const std::string ip = file("ip.json", R"({"zelbar_case":1,"velocity_calculator":{"volumes":[1.5e308,2500,2500]}})");
  const std::string si = file("si.json", R"({"zelbar_case":1,"units":"SI","process":{"velocity":1e306}})");
  expectRefused({"run --units si --format csv " + ip, "run --units si --format json " + ip, "speed-curve --units si " + ip},
                ip + ": \"velocity_calculator.volumes\" 1.5e+308 is beyond the range of a double in SI units");
  expectRefused({"run --units ip " + si}, si + ": \"process.velocity\" 1e+306 is beyond the range of a double in IP units");
}

// Writers: an output went over read-only files and replaced links, and a
// save removed every ".NAME.tmp-*", other programs' too.
TEST_F(SoundEdges, OutputsGoThroughOneWriter) {
  const fs::path kept = file("kept.json", "kept");
  ::chmod(kept.c_str(), 0444);
  expectRefused({"new -o " + kept.string(), "run " + (examples() / "design_ip.json").string() + " -o " + kept.string()},
                kept.string() + ": cannot be written (it is read-only)");
  EXPECT_EQ(read(kept), "kept");

  const fs::path real = file("real.json", "old");
  fs::create_symlink(real, dir_ / "link.json");
  file(".link.json.tmp-editor", "another program's");
  file(".real.json.tmp-editor", "another program's");
  ASSERT_EQ(zelbar("new -o " + (dir_ / "link.json").string()).status, 0) << err_;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_EQ(read(real), zelbar("new").out);
  EXPECT_TRUE(fs::exists(dir_ / ".link.json.tmp-editor"));
  EXPECT_TRUE(fs::exists(dir_ / ".real.json.tmp-editor"));
}

// A sweep that completes leaves no OUT.partial of an earlier interrupted run
// beside its whole output.
TEST_F(SoundEdges, ACompletedSweepRemovesThePartialOutputOfAnEarlierRun) {
  const fs::path out = dir_ / "out.csv";
  file("out.csv.partial", "rows of an interrupted run\n");
  ASSERT_EQ(zelbar("sweep " + file("cases.csv", "iRPH\n12\n") + " -o " + out.string()).status, 0) << err_;
  EXPECT_TRUE(fs::exists(out));
  EXPECT_FALSE(fs::exists(dir_ / "out.csv.partial"));
}

// Reads: a folder was malformed JSON, and an endless input grew until memory
// ran out.
TEST_F(SoundEdges, ReadsFailAsReads) {
  const std::string folder = dir_.string();
  const std::string base = file("base.json", R"({"zelbar_case": 1, "rotor": {"search": false}})");
  expectRefused({"run " + folder, "speed-curve " + folder, "sweep --base " + folder + " " + file("t.csv", "elevation\n0\n"),
                 "fit --base " + base + " --points " + folder + " --params rate_constant"},
                folder + ": cannot be read (Is a directory)");
  expectRefused({"run /dev/zero", "calc /dev/zero"}, "/dev/zero: cannot be read (larger than 256 MiB");
}

// The fit: it said "converged" after 0 iterations at an infinite cost or an
// absurd derivative step, with the solver library's log lines on standard
// error.
TEST_F(SoundEdges, TheFitSaysWhenItDidNothing) {
  const std::string base = file("base.json", R"({"zelbar_case": 1, "units": "SI", "rotor": {"search": false}})");
  const std::string heavy = file("heavy.csv", "process.temperature,measured.process.outlet_temperature,weight\n"
                                              "20,35.8,1e308\n25,45.1,1e308\n");
  const std::string points = file("points.csv", "process.temperature,measured.process.outlet_temperature\n"
                                                "20,35.8\n25,45.1\n");
  expectRefused({"fit --base " + base + " --points " + heavy + " --params rate_constant"},
                heavy + ":2: \"weight\" must be a number from 0 to 1e+06, not \"1e308\"");
  expectRefused({"fit --base " + base + " --points " + points + " --params rate_constant=1e-300:1e300"},
                "the bounds span more than 1e+06 times the base's value 505");
  EXPECT_EQ(zelbar("fit --base " + base + " --points " + points + " --params langmuir_separation_pct").status, 1);
  EXPECT_NE(err_.find("the solver made no step from the start"), std::string::npos) << err_;
  EXPECT_EQ(err_.find("InitGoogleLogging"), std::string::npos) << err_;
}

// Status codes: every invalid option is status 2 before anything runs.
TEST_F(SoundEdges, AnInvalidOptionIsStatusTwo) {
  const std::string design = (examples() / "design_ip.json").string();
  for (const char* options : {"--to 1e308", "--to 100", "--from -1e308 --to 1e308", "--step 1e-308"}) {
    SCOPED_TRACE(options);
    EXPECT_EQ(zelbar("speed-curve " + design + " " + options).status, 2) << err_;
    EXPECT_EQ(err_.find("error 6"), std::string::npos) << err_;
  }
}

}  // namespace
