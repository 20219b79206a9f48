// zelbar: the command line of the wheel model. `runCommandLine` is its
// whole run, for the program (program.cpp) and for `python -m zelbar`.
#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "case/nearest_name.h"
#include "command_line.h"
#include "commands.h"
#include "zelbar_version.h"

namespace {

std::string commandList(const std::vector<std::string>& commands) {
  std::string list;
  for (const std::string& c : commands) list += (list.empty() ? "" : ", ") + c;
  return "the commands are " + list + " (zelbar --help for more)";
}

// "unknown command "calcc" (did you mean "calc"?); the commands are calc, eval, …":
// the nearest command is named when it is within half the word's length.
std::string unknownCommand(const std::string& word, const std::vector<std::string>& commands) {
  std::string message = "zelbar: unknown command \"" + word + "\"";
  if (const auto nearest = zelbar::nearestName(word, commands)) message += " (did you mean \"" + *nearest + "\"?)";
  return message + "; " + commandList(commands);
}

}  // namespace

int zelbar::cli::runCommandLine(int argc, char** argv) {
  CLI::App app{"Zelbar: performance model of rotary desiccant dehumidifier wheels"};
  app.require_subcommand(1);
  app.set_version_flag("-V,--version", "zelbar " + std::to_string(zelbar::version::kMajor) + "." +
                                        std::to_string(zelbar::version::kMinor) + "." +
                                        std::to_string(zelbar::version::kRevision));
  std::map<CLI::App*, zelbar::cli::Action> actions;
  auto add = [&](zelbar::cli::Action (*fn)(CLI::App&)) {
    const auto before = app.get_subcommands({});
    zelbar::cli::Action action = fn(app);
    for (CLI::App* sub : app.get_subcommands({}))
      if (std::find(before.begin(), before.end(), sub) == before.end()) actions[sub] = std::move(action);
  };
  add(zelbar::cli::addEval);
  add(zelbar::cli::addCalc);
  add(zelbar::cli::addSweep);
  add(zelbar::cli::addScript);
  add(zelbar::cli::addNew);
  add(zelbar::cli::addRun);
  add(zelbar::cli::addFit);
  add(zelbar::cli::addSpeedCurve);
  add(zelbar::cli::addYear);
  add(zelbar::cli::addCurves);

  std::vector<std::string> commands;
  for (const CLI::App* sub : app.get_subcommands({})) commands.push_back(sub->get_name());
  std::sort(commands.begin(), commands.end());
  // The first word names the command; one that names none is answered here,
  // with the commands there are, before the parser says only that one is
  // required.
  if (argc == 1) {
    std::cerr << "zelbar: a command is required; " << commandList(commands) << "\n";
    return 2;
  }
  if (argv[1][0] != '-' && std::find(commands.begin(), commands.end(), argv[1]) == commands.end()) {
    std::cerr << unknownCommand(argv[1], commands) << "\n";
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  for (auto& [sub, action] : actions)
    if (sub->parsed()) return action();
  return 2;
}
