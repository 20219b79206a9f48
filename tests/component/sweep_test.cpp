// `zelbar sweep`: the command line program, run on case tables.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

namespace zelbar {
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> fields(const std::string& record) {
  std::vector<std::string> out;
  std::string f;
  bool quoted = false;
  for (char c : record) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      out.push_back(std::exchange(f, {}));
    else
      f += c;
  }
  out.push_back(f);
  return out;
}

class Sweep : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = zelbar::testing::zelbarProgram();
    ASSERT_TRUE(fs::exists(program_)) << program_;
    std::string pattern = (fs::temp_directory_path() / "zelbar-sweep-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  Outcome sweep(const std::string& args) {
    const std::string command = program_.string() + " sweep " + args + " > " + (dir_ / "stdout").string() +
                                " 2> " + (dir_ / "stderr").string();
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir_ / "stdout"), readFile(dir_ / "stderr")};
  }

  // Starts `zelbar sweep ARGS` with its standard output and error in files
  // of the test's folder.
  pid_t start(const std::vector<std::string>& args) {
    std::vector<std::string> words = {program_.string(), "sweep"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // Waits for `pid` at most `limit`; its wait status, or nothing when it is
  // still running (it is then killed).
  static std::optional<int> finish(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
  }

  // The names in the test's folder that start with `prefix`.
  std::vector<std::string> namesStarting(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path program_, dir_;
};

// A process number that belongs to no process: a child that has ended.
pid_t endedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Rows of every kind: the speed search, section 3, purge feedback, a row
// whose calculation fails and one whose cell is not a number.
const char* const kRows[] = {
    "86,91,12,0,,",  "90,100,0,0,,",  "80,70,16,45,,",  "86,91,12,45,TRUE,", "86,91,12,0,,",
    "75,60,0,30,,",  "95,120,20,0,,", "86,91,-1,0,,",   "86,abc,12,0,,",     "86,91,12,0,,80",
};
constexpr const char* kHeader = "iSect1Ti,iSect1Wi,iRPH,iSect3Fraction,iPurgeReact,iSect2Ti";

TEST_F(Sweep, RowsDoNotDependOnEachOtherTheirOrderOrTheNumberOfEngines) {
  std::string forward = std::string("\xEF\xBB\xBF") + kHeader + "\r\n", backward = std::string(kHeader) + "\n";
  for (const char* row : kRows) forward += std::string(row) + "\r\n";
  for (size_t i = std::size(kRows); i-- > 0;) backward += std::string(kRows[i]) + "\n";
  const fs::path inForward = write("forward.csv", forward), inBackward = write("backward.csv", backward);

  const Outcome one = sweep(inForward.string() + " -j 1 -o " + (dir_ / "one.csv").string());
  const Outcome eight = sweep(inForward.string() + " -j 8 -o " + (dir_ / "eight.csv").string());
  const Outcome reversed = sweep(inBackward.string() + " --jobs 3");
  EXPECT_EQ(one.status, 1) << one.err;  // rows failed, the others went on
  EXPECT_EQ(eight.status, 1) << eight.err;
  EXPECT_NE(one.err.find("2 of 10 rows failed"), std::string::npos) << one.err;

  const std::string file = readFile(dir_ / "one.csv");
  EXPECT_EQ(file, readFile(dir_ / "eight.csv"));
  std::vector<std::string> records = lines(file), back = lines(reversed.out);
  ASSERT_EQ(records.size(), 11u);
  ASSERT_EQ(back.size(), 11u);
  EXPECT_EQ(back[0], records[0]);
  for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(back[records.size() - i], records[i]) << "row " << i;
  // The same row gives the same record wherever it stands.
  EXPECT_EQ(records[1], records[5]);
  EXPECT_EQ(fields(records[9]).end()[-2], "13: Type mismatch (iSect1Wi)");
  EXPECT_TRUE(fields(records[10]).end()[-2].starts_with("1002: The desiccant's loading bounds leave no room for "
                                                        "drying (Wmin "))
      << records[10];
}

// One engine takes every row in turn, each from the snapshot of its start-up:
// a row after a failing row, after the purge feedback or after a window-mode
// row is the row alone in a fresh process.
TEST_F(Sweep, EveryRowOfOneEngineIsThatRowSweptAlone) {
  std::vector<std::string> alone;
  for (const char* row : kRows) {
    const Outcome run = sweep(write("alone.csv", std::string(kHeader) + "\n" + row + "\n").string());
    const std::vector<std::string> records = lines(run.out);
    ASSERT_EQ(records.size(), 2u) << row << run.err;
    alone.push_back(records[1]);
  }
  // The window-mode row with the purge feedback first, then every row, twice.
  std::string csv = std::string(kHeader) + ",iDLL\n86,91,12,45,TRUE,,FALSE\n";
  for (int pass = 0; pass < 2; ++pass)
    for (const char* row : kRows) csv += std::string(row) + ",\n";
  const Outcome run = sweep(write("all.csv", csv).string() + " -j 1");
  const std::vector<std::string> records = lines(run.out);
  ASSERT_EQ(records.size(), 2 + 2 * alone.size()) << run.err;
  for (size_t i = 0; i < 2 * alone.size(); ++i) {
    EXPECT_EQ(records[2 + i], alone[i % alone.size()]) << "row " << i % alone.size() + 1 << " of pass " << i / alone.size() + 1;
  }
}

TEST_F(Sweep, EachRowIsTheHostCallOfAFreshProcess) {
  const fs::path in = write("cases.csv",
                            "iSect1Vel,iRotorDepthmm,iDLL\n"
                            ",,\n"
                            "788,200,true\n"
                            "0,,\n"
                            "\"1,000\",,\n");
  const Outcome run = sweep(in.string());
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> records = lines(run.out);
  ASSERT_EQ(records.size(), 5u) << run.out;
  const std::vector<std::string> header = fields(records[0]);
  ASSERT_EQ(header.size(), 17u + 19u + 3u);
  EXPECT_EQ(header.front(), "iDLL");
  EXPECT_EQ(header[17], "oRPH");
  EXPECT_EQ(header[header.size() - 4], "oError");
  EXPECT_EQ(header[header.size() - 3], "cycles");
  EXPECT_EQ(header[header.size() - 2], "error");
  EXPECT_EQ(header.back(), "warnings");

  // Missing cells take the design case.
  EXPECT_EQ(records[1], records[2]);

  // The host's way: start-up, one object, the design case, Calculate.
  Engine engine;
  engine.Main();
  clsZelbar host(engine);
  applyDesignCase(host);
  host.iRPH = 12;
  host.Calculate();
  const std::vector<std::string> design = fields(records[1]);
  ASSERT_EQ(design.size(), header.size());
  for (size_t k = 0; k < header.size() - 4; ++k) {
    SCOPED_TRACE(header[k]);
    const PropertyInfo* p = findProperty(header[k]);
    ASSERT_NE(p, nullptr);
    const PropertyValue v = host.get(p->n);
    if (const double* d = std::get_if<double>(&v)) {
      char expected[40];
      std::snprintf(expected, sizeof expected, "%#.17g", *d);
      EXPECT_EQ(design[k], expected);
    } else if (const bool* b = std::get_if<bool>(&v)) {
      EXPECT_EQ(design[k], *b ? "TRUE" : "FALSE");
    }
  }
  EXPECT_EQ(design[header.size() - 3], std::to_string(engine.frmMain.solver.cycles));
  EXPECT_EQ(design[header.size() - 2], "");
  EXPECT_EQ(design.back(), "");

  // A failing row: its error, no outputs, and the rows after it go on.
  const std::vector<std::string> failed = fields(records[3]);
  EXPECT_EQ(failed[header.size() - 2], "11: Division by zero");
  EXPECT_EQ(failed[17], "");
  EXPECT_EQ(failed[header.size() - 3], "");
  EXPECT_EQ(fields(records[4])[4], "1000.0000000000000");
  EXPECT_EQ(fields(records[4])[header.size() - 2], "");
}

// A row with iDLL false is calculated from the engine window's own fields,
// which a fresh engine holds at their design values; the row says which of
// its cells went unused.
TEST_F(Sweep, RowsWithIDLLFalseNameTheInputsTheyIgnore) {
  const fs::path in = write("cases.csv",
                            "iDLL,iSect1Ti,iRPH,iPurgeReact,iElevation\n"
                            "FALSE,70,16,,\n"
                            "FALSE,95,16,FALSE,5000\n"
                            "FALSE,,0,,\n"
                            "FALSE,,,,\n"
                            "TRUE,70,16,,\n");
  const Outcome run = sweep(in.string());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> records = lines(run.out);
  ASSERT_EQ(records.size(), 6u) << run.out;
  const std::vector<std::string> header = fields(records[0]);
  ASSERT_EQ(header.back(), "warnings");
  const size_t wout = std::find(header.begin(), header.end(), "oSect1Wout") - header.begin();
  const char* const expected[] = {
      "iDLL false: ignored iSect1Ti iRPH",
      "iDLL false: ignored iSect1Ti iRPH iElevation",
      "iDLL false",  // iRPH 0 still asks for the speed search
      "iDLL false",
      "",
  };
  for (size_t r = 0; r < std::size(expected); ++r) EXPECT_EQ(fields(records[r + 1]).back(), expected[r]) << r;
  // The ignored inputs change nothing.
  EXPECT_EQ(fields(records[1])[wout], fields(records[2])[wout]);
  EXPECT_NE(fields(records[1])[wout], fields(records[5])[wout]);
}

TEST_F(Sweep, UnusableCaseFilesAreRefused) {
  const struct {
    const char* what;
    const char* csv;
    const char* message;
  } cases[] = {
      {"unknown column", "iSect1Ti,iSect4Ti\n86,86\n", "\"iSect4Ti\" is not an input property"},
      {"output column", "iSect1Ti,oRPH\n86,12\n", "\"oRPH\" is not an input property"},
      {"column twice", "iRPH,irph\n12,12\n", "column \"iRPH\" is given twice"},
      {"too many fields", "iRPH\n12\n12,13\n", "cases.csv:3: 2 fields, but the header names 1 columns"},
      {"quote not closed", "iRPH\n\"12\n", "cases.csv:2: a quoted field is not closed"},
      {"empty file", "", "no header line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = sweep(write("cases.csv", c.csv).string());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(sweep((dir_ / "missing.csv").string()).status, 2);
  EXPECT_EQ(sweep(write("ok.csv", "iRPH\n12\n").string() + " -j 0").status, 2);
}

TEST_F(Sweep, TheOutputFileAppearsOnlyWhole) {
  const fs::path in = write("cases.csv", "iRPH\n12\n16\n");
  const fs::path out = write("out.csv", "rows of an earlier run\n");
  // A temporary of a run that was killed, one of a run still going (this
  // test's process) and one of another output file.
  const std::string stale = ".out.csv.tmp-" + std::to_string(endedProcess());
  const std::string live = ".out.csv.tmp-" + std::to_string(::getpid());
  write(stale, "12.0,");
  write(live, "12.0,");
  write(".other.csv.tmp-" + std::to_string(endedProcess()), "12.0,");

  const Outcome run = sweep(in.string() + " -o " + out.string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(lines(readFile(out)).size(), 3u);
  EXPECT_FALSE(fs::exists(dir_ / stale));
  EXPECT_TRUE(fs::exists(dir_ / live));
  EXPECT_EQ(namesStarting(".out.csv.tmp-"), std::vector<std::string>{live});
  EXPECT_EQ(namesStarting(".other.csv.tmp-").size(), 1u);

  // An output that cannot be created leaves the earlier one as it was.
  const Outcome folder = sweep(in.string() + " -o " + (dir_ / "missing" / "out.csv").string());
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("cannot be written"), std::string::npos) << folder.err;
}

TEST_F(Sweep, ASignalStopsTheRunAndKeepsTheFinishedRowsInOrder) {
  // Rows that are told apart by their process inlet temperature, each
  // through the speed search: far more work than the test waits for.
  constexpr int kRows = 400;
  std::string table = "iSect1Ti,iRPH\n";
  for (int i = 0; i < kRows; ++i) table += std::to_string(70 + i * 0.05) + ",0\n";
  const fs::path in = write("cases.csv", table);

  const struct {
    const char* what;
    int signal;
    bool toFile;
  } cases[] = {
      {"interrupted, to a file", SIGINT, true},
      {"terminated, to standard output", SIGTERM, false},
      {"killed, to a file", SIGKILL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = write("out.csv", "rows of an earlier run\n");
    std::vector<std::string> args = {in.string(), "-j", "2"};
    if (c.toFile) args.insert(args.end(), {"-o", out.string()});
    const pid_t pid = start(args);
    ASSERT_GT(pid, 0);
    // Wait for a few finished rows where they are written.
    const fs::path written = c.toFile ? dir_ / (".out.csv.tmp-" + std::to_string(pid)) : dir_ / "stdout";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (lines(readFile(written)).size() < 4 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(lines(readFile(written)).size(), 4u) << "no rows came";
    EXPECT_EQ(readFile(out), "rows of an earlier run\n");  // untouched while the rows are written

    ::kill(pid, c.signal);
    const std::optional<int> status = finish(pid, std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value()) << "the run did not stop";
    EXPECT_EQ(readFile(out), "rows of an earlier run\n");
    const fs::path partial = dir_ / "out.csv.partial";
    if (c.signal == SIGKILL) {
      // A killed run leaves its hidden temporary, never a file that looks
      // complete; the next run removes it.
      EXPECT_TRUE(WIFSIGNALED(*status));
      EXPECT_FALSE(fs::exists(partial));
      EXPECT_EQ(namesStarting(".out.csv.tmp-").size(), 1u);
      ASSERT_EQ(sweep(write("short.csv", "iRPH\n12\n").string() + " -o " + out.string()).status, 0);
      EXPECT_TRUE(namesStarting(".out.csv.tmp-").empty());
      continue;
    }
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 128 + c.signal);
    EXPECT_TRUE(namesStarting(".out.csv.tmp-").empty());
    EXPECT_EQ(fs::exists(partial), c.toFile);

    // Whole records of the first rows, in input order, and a count of them.
    const std::vector<std::string> records = lines(readFile(c.toFile ? partial : dir_ / "stdout"));
    ASSERT_GE(records.size(), 4u);
    const std::vector<std::string> header = fields(records[0]);
    const size_t ti = std::find(header.begin(), header.end(), "iSect1Ti") - header.begin();
    const size_t error = std::find(header.begin(), header.end(), "error") - header.begin();
    ASSERT_LT(ti, header.size());
    ASSERT_LT(error, header.size());
    for (size_t k = 1; k < records.size(); ++k) {
      const std::vector<std::string> row = fields(records[k]);
      ASSERT_EQ(row.size(), header.size()) << "row " << k << " is torn: " << records[k];
      EXPECT_DOUBLE_EQ(std::stod(row[ti]), 70 + (k - 1) * 0.05) << "row " << k;
      EXPECT_EQ(row[error], "") << "row " << k << " failed";
    }
    const std::string err = readFile(dir_ / "stderr");
    const std::string where = c.toFile ? partial.string() : std::string("standard output");
    EXPECT_NE(err.find(where + " holds the first " + std::to_string(records.size() - 1) + " of " +
                       std::to_string(kRows) + " rows"),
              std::string::npos)
        << err;
    fs::remove(partial);
  }
}

}  // namespace
}  // namespace zelbar
