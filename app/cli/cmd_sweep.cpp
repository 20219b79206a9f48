#include "commands.h"
namespace zelbar::cli {
Action addSweep(CLI::App& app) {
  app.add_subcommand("sweep", "(to come)");
  return [] { return 2; };
}
}  // namespace zelbar::cli
