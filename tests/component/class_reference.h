#pragma once
// Reading a host call of the public class for a comparison with the reference tables.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "component/cls_zelbar.h"
#include "engine/engine.h"
#include "support/reference_table.h"

namespace zelbar::testing {

// An output by interface name: a number, or the text of oError.
inline nlohmann::json outputOf(const clsZelbar& host, const std::string& name) {
  const PropertyValue v = host.get(findProperty(name)->n);
  if (const auto* text = std::get_if<std::string>(&v)) return *text;
  return std::get<double>(v);
}

// The speeds the last speed search tried, in order (rev/h).
inline std::vector<double> trialSpeeds(const Engine& engine) {
  std::vector<double> speeds;
  for (const auto& [rph, wout] : engine.frmMain.trials) speeds.push_back(rph);
  return speeds;
}

// Every output, the counts of the last run and the trial speeds.
inline void expectReferenceResults(const ReferenceCase& c, const Engine& engine, const clsZelbar& host) {
  expectOutputs(c, [&](const std::string& name) { return outputOf(host, name); });
  expectCounts(c, engine.frmMain.solver.cycles, engine.frmMain.solver.evaluations, trialSpeeds(engine));
}

}  // namespace zelbar::testing
