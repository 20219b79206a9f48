#pragma once
// Running the zelbar program from a test.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zelbar::testing {

struct ProgramResult {
  int status;       // exit status, -1 when the program did not exit normally
  std::string out;  // what it wrote on standard output
};

// The zelbar program of this build (the tests get its directory in ZELBAR_BIN_DIR).
inline std::filesystem::path zelbarProgram() {
  const char* bin = std::getenv("ZELBAR_BIN_DIR");
  return std::filesystem::path(bin ? bin : "build/bin") / "zelbar";
}

// Runs a shell command line and captures its standard output.
inline ProgramResult runCommand(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {-1, ""};
  std::string out;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int rc = pclose(p);
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

}  // namespace zelbar::testing
