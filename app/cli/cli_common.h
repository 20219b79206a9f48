#pragma once
// Helpers shared by the subcommands of the command line.
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "case/case.h"
#include "engine/engine.h"
#include "toolkit/convert.h"
#include "toolkit/ini_settings.h"

namespace zelbar::cli {

// Gives an engine the per-user INI settings store: in `configDir` when it is
// set, else in the user's configuration directory (XDG_CONFIG_HOME). The
// store lives as long as the engine's use of it; keep the returned pointer.
inline std::unique_ptr<ui::IniSettingsStore> useIniSettings(Engine& engine, const std::string& configDir) {
  auto store = std::make_unique<ui::IniSettingsStore>(configDir.empty() ? ui::IniSettingsStore::defaultDirectory()
                                                                        : std::filesystem::path(configDir));
  engine.app.settings = store.get();
  return store;
}

// The --config-dir option of the commands that keep per-user settings.
inline void addConfigDirOption(CLI::App* sub, std::string& configDir) {
  sub->add_option("--config-dir", configDir, "Directory of the per-user settings (default: $XDG_CONFIG_HOME/zelbar)");
}

// The --search-jobs option of the commands that run speed searches (0 when
// it is not given).
inline void addSearchJobsOption(CLI::App* sub, int& jobs) {
  sub->add_option("--search-jobs", jobs,
                  "Workers of the rotor speed search (default: SearchJobs in [Settings] of the settings, else the "
                  "cores available, at most 8; 1 runs the trials one after the other)")
      ->check(CLI::Range(1, kMaxSearchJobs));
}

// The workers of an interactive command's speed search: the option, else
// the stored setting, else the cores available.
inline void useSearchJobs(Engine& engine, int optionJobs) {
  engine.searchPool.setJobs(optionJobs > 0 ? optionJobs
                                           : searchJobsSetting(*engine.app.settings, defaultSearchJobs()));
}

// The user's locale for the window's texts.
inline void useUserLocale(Engine& engine) { engine.app.locale = Locale::fromEnvironment(); }

// The whole content of a file, or the reason it cannot be read ("No such
// file or directory", "Is a directory", a read error).
struct FileText {
  std::string text;
  std::optional<std::string> error;
};
// "-" reads standard input.
FileText readWholeFile(const std::string& path);
// The same for an open descriptor (standard input: 0), read to its end.
FileText readWholeDescriptor(int fd, const std::string& name = "standard input");
// A case file named on the command line ("-" for standard input); a
// CaseError names the file.
cases::Case readCaseArgument(const std::string& path);

// Flushes a command's output stream. When it cannot be written (a full disk,
// /dev/full) says so on standard error as
// "zelbar COMMAND: WHAT: cannot be written" and returns false; the command
// then ends with exit status 2.
bool outputWritten(std::ostream& out, const std::string& command, const std::string& what = "standard output");

// Writes a command's whole output: into the file `path`, whole or not at
// all, or with no path to standard output, checked as outputWritten checks
// it. When it cannot, says why on standard error as "zelbar COMMAND: ..."
// and returns false; the command then ends with exit status 2.
bool writeOutput(const std::string& command, const std::string& path, const std::string& text);

// An option taking a whole number from `lowest` to `highest`; anything else
// is refused before the command runs with "NAME takes a whole number from
// LOWEST to HIGHEST", NAME being the option's first name ("-j").
CLI::Option* addWholeNumberOption(CLI::App* sub, const std::string& names, unsigned& value, unsigned lowest,
                                  unsigned highest, const std::string& help);

}  // namespace zelbar::cli
