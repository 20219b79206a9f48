#include "commands.h"
namespace zelbar::cli {
Action addScript(CLI::App& app) {
  app.add_subcommand("script", "(to come)");
  return [] { return 2; };
}
}  // namespace zelbar::cli
