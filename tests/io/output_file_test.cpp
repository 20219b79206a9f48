// The one writer of output files: whole or absent, through links, never over
// a read-only file, removing only the temporaries of its own killed runs,
// and an update lock that waits a bounded time.
#include "io/output_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zelbar::io::OutputFile;
using zelbar::io::UpdateLock;
using zelbar::io::WriteError;
using zelbar::io::writeFile;

class OutputFileTest : public ::testing::Test {
 protected:
  OutputFileTest() : dir_(fs::temp_directory_path() / ("zelbar-io-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~OutputFileTest() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
  // A process id that belonged to a process that has ended.
  static long endedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
  }
  fs::path dir_;
};

TEST_F(OutputFileTest, WritesThroughALinkAndKeepsTheModeOfTheFileItReplaces) {
  put(dir_ / "real.csv", "old");
  fs::permissions(dir_ / "real.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.csv", dir_ / "link.csv");
  writeFile(dir_ / "link.csv", "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  EXPECT_EQ(read(dir_ / "real.csv"), "new");
  EXPECT_EQ(fs::status(dir_ / "real.csv").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

TEST_F(OutputFileTest, RefusesWhatItMustNotReplaceAndLeavesItAsItWas) {
  put(dir_ / "kept.csv", "kept");
  fs::permissions(dir_ / "kept.csv", fs::perms::owner_read);
  fs::create_symlink("kept.csv", dir_ / "to-kept.csv");
  fs::create_directory(dir_ / "folder");
  const struct {
    const char* what;
    fs::path path;
    const char* reason;
  } cases[] = {
      {"read-only", dir_ / "kept.csv", "(it is read-only)"},
      {"a link to a read-only file", dir_ / "to-kept.csv", "(it is read-only)"},
      {"a folder", dir_ / "folder", "(a folder)"},
      {"in a missing folder", dir_ / "missing" / "out.csv", "(No such file or directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      writeFile(c.path, "new");
      ADD_FAILURE() << "written";
    } catch (const WriteError& e) {
      EXPECT_EQ(std::string(e.what()), c.path.string() + ": cannot be written " + c.reason);
    }
  }
  EXPECT_EQ(read(dir_ / "kept.csv"), "kept");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "kept.csv", "to-kept.csv"}));
}

TEST_F(OutputFileTest, RemovesOnlyTheTemporariesOfItsOwnKilledRuns) {
  const std::string ended = std::to_string(endedProcess()), live = std::to_string(::getpid());
  const std::vector<std::string> others = {
      ".out.csv.tmp-" + live,             // a run of this process still writing
      ".out.csv.tmp-editor",              // another program's
      ".out.csv.tmp-" + ended + "-save",  // another program's, by an ended process
      ".other.csv.tmp-" + ended,          // of another file
  };
  for (const std::string& n : others) put(dir_ / n, "theirs");
  put(dir_ / (".out.csv.tmp-" + ended), "killed");
  put(dir_ / (".out.csv.tmp-" + ended + "-0badf00d"), "killed");
  {
    OutputFile out(dir_ / "out.csv");
    EXPECT_NE(out.temporary().filename().string(), ".out.csv.tmp-" + live);  // that name is taken
    out.stream() << "rows";
    EXPECT_FALSE(fs::exists(dir_ / "out.csv"));  // absent until complete
    out.commit();
  }
  std::vector<std::string> expected = others;
  expected.push_back("out.csv");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(read(dir_ / "out.csv"), "rows");
  // An output abandoned before it is complete leaves nothing.
  { OutputFile out(dir_ / "abandoned.csv"); }
  EXPECT_FALSE(fs::exists(dir_ / "abandoned.csv"));
  EXPECT_EQ(names().size(), expected.size());
}

TEST_F(OutputFileTest, TheUpdateLockWaitsABoundedTimeForAStoppedHolder) {
  const fs::path file = dir_ / "Zelbar.ini";
  const UpdateLock held(file);  // another open of the lock file is another holder
  const auto started = std::chrono::steady_clock::now();
  try {
    const UpdateLock waiting(file, std::chrono::milliseconds(200));
    ADD_FAILURE() << "locked twice";
  } catch (const WriteError& e) {
    EXPECT_NE(std::string(e.what()).find("another program has held its lock"), std::string::npos) << e.what();
  }
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
