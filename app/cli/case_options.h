#pragma once
// Options shared by the commands that read or write case files.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "case/case.h"

namespace zelbar::cli {

// --units ip|si (either case).
inline void addUnitsOption(CLI::App* sub, std::optional<cases::UnitSystem>& units, const std::string& help) {
  sub->add_option_function<std::string>(
         "--units",
         [&units](const std::string& text) {
           units = cases::parseUnitSystem(text);
           if (!units) throw CLI::ValidationError("--units", "must be ip or si, not \"" + text + "\"");
         },
         help)
      ->type_name("ip|si");
}

}  // namespace zelbar::cli
