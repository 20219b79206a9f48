#pragma once
// A command-line test with a scratch folder of its own: the zelbar program
// run with its standard error kept, files written into the folder, and the
// example cases of the source tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_program.h"

namespace zelbar::testing {

class CommandTest : public ::testing::Test {
 protected:
  // The folder is named after `prefix` and the test process.
  explicit CommandTest(const std::string& prefix)
      : dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~CommandTest() override { std::filesystem::remove_all(dir_); }

  // The program's standard output and status; its standard error in `err_`.
  // `env` goes before the program ("LC_ALL=C").
  ProgramResult zelbar(const std::string& args, const std::string& env = "") {
    const std::filesystem::path errFile = dir_ / "stderr.txt";
    ProgramResult r = runCommand(env + " " + zelbarProgram().string() + " " + args + " 2>" + errFile.string());
    std::ifstream in(errFile);
    err_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
  }

  // Writes `text` into the folder as `name`; its path.
  std::string file(const std::string& name, const std::string& text) const {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }

  // examples/cases of the source tree (ZELBAR_SOURCE_DIR, else beside tests/).
  static std::filesystem::path examples() {
    const char* source = std::getenv("ZELBAR_SOURCE_DIR");
    const std::filesystem::path root =
        source ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "examples" / "cases";
  }

  std::filesystem::path dir_;
  std::string err_;
};

}  // namespace zelbar::testing
