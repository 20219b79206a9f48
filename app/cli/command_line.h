#pragma once
// The `zelbar` command line as a function: parses the arguments (argv[0]
// the program's name), runs the command and gives its exit status, writing
// to standard output and standard error as the program does.
namespace zelbar::cli {

int runCommandLine(int argc, char** argv);

}  // namespace zelbar::cli
