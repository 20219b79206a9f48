// The zelbar program.
#include "command_line.h"

int main(int argc, char** argv) { return zelbar::cli::runCommandLine(argc, argv); }
