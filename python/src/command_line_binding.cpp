// The `zelbar` command line inside the module, so that `python -m zelbar`
// runs the same commands with the same output where only the Python package
// is installed.
#include <pybind11/stl.h>

#include <iostream>
#include <string>
#include <vector>

#include "binding.h"
#include "command_line.h"

namespace zelbar::python {

namespace {

int runCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"zelbar"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int status;
  {
    // The commands touch no Python object; other threads run meanwhile.
    py::gil_scoped_release released;
    status = cli::runCommandLine(static_cast<int>(words.size()), argv.data());
    std::cout.flush();
    std::cerr.flush();
  }
  return status;
}

}  // namespace

void bindCommandLine(py::module_& m) {
  m.def("run_command_line", &runCommandLine, py::arg("args"),
        "Runs the zelbar command line with these arguments (without the program's name), writing to the "
        "process's standard output and standard error, and gives its exit status.");
}

}  // namespace zelbar::python
