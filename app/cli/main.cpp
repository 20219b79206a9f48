// zelbar: the command line of the wheel model.
#include <algorithm>
#include <iostream>
#include <map>

#include "commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Zelbar: performance model of rotary desiccant dehumidifier wheels"};
  app.require_subcommand(1);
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
