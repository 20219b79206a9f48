#pragma once
// Subcommands of the `zelbar` command line. Each adds itself to the parser
// and returns the action that runs it, giving the exit status.
#include <CLI/CLI.hpp>
#include <functional>

namespace zelbar::cli {

using Action = std::function<int()>;

Action addEval(CLI::App& app);
Action addCalc(CLI::App& app);
Action addSweep(CLI::App& app);
Action addScript(CLI::App& app);
Action addNew(CLI::App& app);
Action addRun(CLI::App& app);
Action addFit(CLI::App& app);
Action addSpeedCurve(CLI::App& app);
Action addYear(CLI::App& app);
Action addCurves(CLI::App& app);

}  // namespace zelbar::cli
