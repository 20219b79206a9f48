// The one reader of input files: a folder, a failed read and an endless
// source fail as reads that name the file.
#include "io/input_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using zelbar::io::ReadError;
using zelbar::io::readInputFile;

TEST(InputFile, ReadsAWholeFileAndFailsAsAReadOtherwise) {
  const fs::path dir = fs::temp_directory_path() / ("zelbar-input-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string text(100'000, 'x');
  std::ofstream(dir / "big.csv", std::ios::binary) << text;
  EXPECT_EQ(readInputFile(dir / "big.csv"), text);
  const struct {
    const char* what;
    fs::path path;
    size_t limit;
    const char* reason;
  } cases[] = {
      {"a folder", dir, zelbar::io::kMaxInputBytes, "Is a directory"},
      {"missing", dir / "missing.json", zelbar::io::kMaxInputBytes, "No such file or directory"},
      {"beyond the limit", dir / "big.csv", 99'999, "larger than 99999 bytes, the most an input may be"},
      {"endless", "/dev/zero", size_t{1} << 20, "larger than 1 MiB, the most an input may be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      readInputFile(c.path, c.limit);
      ADD_FAILURE() << "read";
    } catch (const ReadError& e) {
      EXPECT_EQ(std::string(e.what()), c.path.string() + ": cannot be read (" + c.reason + ")");
    }
  }
  fs::remove_all(dir);
}

}  // namespace
