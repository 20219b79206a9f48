#pragma once
// The reference tables under tests/reference: host calls of the public class
// with every output, the cycle and evaluation counts of the last run and the
// speed search's trial speeds, computed by an independent implementation; and
// how closely this build must match them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/document.h"

namespace zelbar::testing {

// Balances are fractions near zero: compared absolutely. Every other number
// relatively; counts, trial speeds and texts exactly.
inline constexpr double kBalanceTolerance = 1e-12;
inline constexpr double kRelativeTolerance = 1e-11;

// The folder of the tables: ZELBAR_REFERENCE_DIR from the environment, else
// the one the build names.
inline std::filesystem::path referenceDir() {
  if (const char* dir = std::getenv("ZELBAR_REFERENCE_DIR"); dir != nullptr && *dir != '\0') return dir;
#ifdef ZELBAR_REFERENCE_DIR
  return ZELBAR_REFERENCE_DIR;
#else
  return "tests/reference";
#endif
}

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ReferenceCase {
  std::string name;
  nlohmann::json inputs;   // i-properties by interface name
  nlohmann::json window;   // engine window controls set before the call, an empty object for none
  nlohmann::json outputs;  // o-properties by interface name
  nlohmann::json error;    // null when the call succeeds
  long cycles = 0;
  long evaluations = 0;
  std::vector<double> trialSpeeds;  // rev/h, in the order the search tried them
};

// The cases of a table file of the folder, in order.
inline std::vector<ReferenceCase> referenceCases(const std::string& file) {
  const nlohmann::json doc = io::parseDocument(readText(referenceDir() / file), file);
  std::vector<ReferenceCase> cases;
  for (const nlohmann::json& c : doc.at("cases")) {
    ReferenceCase r;
    r.name = c.at("name").get<std::string>();
    r.inputs = c.at("inputs");
    r.window = c.value("window", nlohmann::json::object());
    r.outputs = c.at("outputs");
    r.error = c.at("error");
    r.cycles = c.at("cycles").get<long>();
    r.evaluations = c.at("evaluations").get<long>();
    r.trialSpeeds = c.at("trial_speeds").get<std::vector<double>>();
    cases.push_back(std::move(r));
  }
  return cases;
}

// The case of that name in the table file.
inline ReferenceCase referenceCase(const std::string& file, const std::string& name) {
  for (ReferenceCase& c : referenceCases(file))
    if (c.name == name) return c;
  throw std::runtime_error(file + " has no case \"" + name + "\"");
}

// The run-time error number a case raises, 0 when it succeeds.
inline int expectedError(const ReferenceCase& c) { return c.error.is_null() ? 0 : c.error.at("number").get<int>(); }

inline bool isBalance(std::string_view output) { return output == "oWbalance" || output == "oTbalance"; }

inline bool matchesReference(std::string_view output, double expected, double actual) {
  if (!std::isfinite(actual)) return false;
  const double tolerance = isBalance(output) ? kBalanceTolerance : kRelativeTolerance * std::abs(expected);
  return std::abs(actual - expected) <= tolerance;
}

inline std::string fullPrecision(double v) {
  std::ostringstream os;
  os.precision(17);
  os << v;
  return os.str();
}

// Checks one output of a case against the table; `actual` is a number or,
// for oError, a text.
inline void expectOutput(const ReferenceCase& c, const std::string& output, const nlohmann::json& actual) {
  const nlohmann::json& expected = c.outputs.at(output);
  if (expected.is_string()) {
    EXPECT_EQ(actual, expected) << c.name << ": " << output;
    return;
  }
  if (!actual.is_number()) {
    ADD_FAILURE() << c.name << ": " << output << " is " << actual.dump() << ", the table has " << expected.dump();
    return;
  }
  const double want = expected.get<double>(), got = actual.get<double>();
  if (!matchesReference(output, want, got))
    ADD_FAILURE() << c.name << ": " << output << " is " << fullPrecision(got) << ", the table has " << fullPrecision(want)
      << " (difference " << fullPrecision(got - want) << ")";
}

// Checks every output of a case; `outputOf(name)` gives this build's value.
template <class OutputOf>
void expectOutputs(const ReferenceCase& c, OutputOf&& outputOf) {
  for (const auto& [output, expected] : c.outputs.items()) expectOutput(c, output, outputOf(output));
}

inline void expectCounts(const ReferenceCase& c, long cycles, long evaluations, const std::vector<double>& trials) {
  EXPECT_EQ(cycles, c.cycles) << c.name << ": cycles of the last run";
  EXPECT_EQ(evaluations, c.evaluations) << c.name << ": cell evaluations of the last run";
  EXPECT_EQ(trials, c.trialSpeeds) << c.name << ": trial speeds of the speed search";
}

}  // namespace zelbar::testing
