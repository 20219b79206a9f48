#pragma once
// Runs one subcommand of the `zelbar` command line in this process, as the
// program's main does, with its standard output and error in memory.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "fuzz_support.h"

namespace zelbar::fuzz {

struct CommandRun {
  int status = 0;
  std::string out;
  std::string err;
};

// `zelbar ARGS...` with the subcommand that `add` puts on the parser. An
// exception that leaves the command is not caught: the program would abort.
// With FUZZ_SHOW_OUTPUT set in the environment (to rerun one input), the
// command's output and status are shown on standard error.
inline CommandRun runCommand(cli::Action (*add)(CLI::App&), const std::vector<std::string>& args) {
  CLI::App app{"zelbar"};
  app.require_subcommand(1);
  const cli::Action action = add(app);
  std::vector<std::string> words{"zelbar"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());

  CommandRun run;
  Capture out(std::cout);
  Capture err(std::cerr);
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    fail(std::string("the harness's command line does not parse: ") + e.what());
  }
  run.status = action();
  std::cout.flush();
  run.out = out.text();
  run.err = err.text();
  if (std::getenv("FUZZ_SHOW_OUTPUT") != nullptr)
    std::fprintf(stderr, "--- standard output\n%s--- standard error\n%s--- exit status %d\n", run.out.c_str(),
                 run.err.c_str(), run.status);
  return run;
}

}  // namespace zelbar::fuzz
