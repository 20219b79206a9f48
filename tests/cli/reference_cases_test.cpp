// The reference tables through `zelbar calc --json`: each table's calls in
// one run, each on a fresh instance, with no saved settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/reference_table.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zelbar::testing::ReferenceCase;

// Runs the table's cases as the calls of one case file.
void expectTableThroughCalc(const std::string& table) {
  const std::vector<ReferenceCase> cases = zelbar::testing::referenceCases(table);
  const fs::path dir = fs::temp_directory_path() / ("zelbar-cli-reference-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  json calls = json::array();
  for (const ReferenceCase& c : cases) {
    json call = c.inputs;
    call["new_instance"] = true;
    if (!c.window.empty()) call["window"] = c.window;
    calls.push_back(call);
  }
  std::ofstream(dir / "cases.json") << calls.dump(1);

  const auto r = zelbar::testing::runCommand(zelbar::testing::zelbarProgram().string() + " calc --json --config-dir " +
                                             (dir / "config").string() + " " + (dir / "cases.json").string());
  fs::remove_all(dir);
  const json results = json::parse(r.out, nullptr, false);
  ASSERT_TRUE(results.is_array()) << table << ": status " << r.status << "\n" << r.out;
  ASSERT_EQ(results.size(), cases.size()) << table;
  bool anyFailure = false;
  for (size_t i = 0; i < cases.size(); ++i) {
    const ReferenceCase& c = cases[i];
    const json& got = results[i];
    const int error = got["error"].is_null() ? 0 : got["error"]["number"].get<int>();
    EXPECT_EQ(error, zelbar::testing::expectedError(c)) << c.name;
    anyFailure = anyFailure || error != 0;
    zelbar::testing::expectOutputs(c, [&](const std::string& name) { return got.at(name); });
    std::vector<double> trials;
    for (const json& t : got.at("trials")) trials.push_back(t.at("rph").get<double>());
    zelbar::testing::expectCounts(c, got.at("cycles").get<long>(), got.at("evaluations").get<long>(), trials);
  }
  EXPECT_EQ(r.status, anyFailure ? 1 : 0) << table;
}

TEST(ReferenceTable, HostCasesThroughCalc) { expectTableThroughCalc("host_cases.json"); }

// In order, in one process: the window settings of a case persist into the later ones.
TEST(ReferenceTable, ModelCasesThroughCalc) { expectTableThroughCalc("model_cases.json"); }

}  // namespace
