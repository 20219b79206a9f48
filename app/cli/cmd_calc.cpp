#include "commands.h"
namespace zelbar::cli {
Action addCalc(CLI::App& app) {
  app.add_subcommand("calc", "Run host calculations");
  return [] { return 0; };
}
}  // namespace zelbar::cli
