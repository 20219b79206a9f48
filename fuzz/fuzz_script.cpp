// `zelbar script SCRIPT`: the script reader and the window commands it runs,
// on a fresh engine with no saved settings.
//
// Input: the script. The command ends with status 0, 1 (a command failed, said
// on standard error) or 2 (the script cannot be run as written, said on
// standard error before anything runs, so with nothing on standard output).
#include <cstdint>
#include <string>
#include <string_view>

#include "cli_command.h"

namespace {

using zelbar::fuzz::fail;
using zelbar::fuzz::shown;

// More commands only make an input slower, not more searching.
constexpr size_t kMostCommands = 24;

size_t commandsOf(std::string_view text) {
  size_t commands = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line[first] != '#') ++commands;
    start = end + 1;
  }
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (commandsOf(text) > kMostCommands) return 0;

  const auto& scratch = zelbar::fuzz::scratch();
  scratch.clear();
  const auto config = scratch.path() / "config";
  const auto file = scratch.path() / "script.txt";
  zelbar::fuzz::writeFile(file, text);
  const zelbar::fuzz::CommandRun run =
      zelbar::fuzz::runCommand(zelbar::cli::addScript, {"script", "--config-dir", config.string(), file.string()});

  switch (run.status) {
    case 0: break;
    case 2:
      if (!run.out.empty()) fail("exit status 2 after running commands: " + shown(run.out));
      [[fallthrough]];
    case 1:
      if (!run.err.starts_with("zelbar script: "))
        fail("exit status " + std::to_string(run.status) + " without a message: " + shown(run.err));
      break;
    default: fail("exit status " + std::to_string(run.status));
  }
  return 0;
}
