// `zelbar new [--units ip|si] [-o FILE]`: writes the design case as the
// window holds it at its first start; in SI as the window shows it after the
// switch to SI.
#include <iostream>
#include <memory>

#include "case/case.h"
#include "case_options.h"
#include "toolkit/errors.h"
#include "cli_common.h"
#include "commands.h"

namespace zelbar::cli {

Action addNew(CLI::App& app) {
  auto* sub = app.add_subcommand("new", "Write the design case as a case file");
  struct Options {
    std::optional<cases::UnitSystem> units;
    std::string output;
  };
  auto opt = std::make_shared<Options>();
  addUnitsOption(sub, opt->units, "Unit system of the case (default: ip)");
  sub->add_option("-o,--output", opt->output, "Case file to write, whole or not at all (default: standard output)");
  return [opt]() {
    try {
      const cases::Case& design = cases::designCase(opt->units.value_or(cases::UnitSystem::IP));
      if (!writeOutput("new", opt->output, cases::writeCase(design))) return 2;
    } catch (const cases::CaseError& e) {
      std::cerr << "zelbar new: " << e.what() << "\n";
      return 2;
    } catch (const RuntimeError& e) {
      std::cerr << "zelbar new: start-up failed: error " << e.number() << ": " << e.description() << "\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace zelbar::cli
