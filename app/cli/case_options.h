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

// --energy-balance classic|conserving: the cell step of the runs, in place
// of the case's model.energy_balance.
inline void addEnergyBalanceOption(CLI::App* sub, std::optional<std::string>& choice) {
  sub->add_option_function<std::string>(
         "--energy-balance",
         [&choice](const std::string& text) {
           if (!cases::parseEnergyBalance(text))
             throw CLI::ValidationError("--energy-balance", "must be classic or conserving, not \"" + text + "\"");
           choice = text;
         },
         "Cell step: classic (the default of a case) or conserving, in place of the case's model.energy_balance")
      ->type_name("classic|conserving");
}

// The case with the step that --energy-balance chose, if it chose one.
inline cases::Case withEnergyBalance(cases::Case c, const std::optional<std::string>& choice) {
  if (choice) c.model.energyBalance = *choice;
  return c;
}

}  // namespace zelbar::cli
