// `zelbar run --profiles` and `zelbar speed-curve`: what they write, in
// JSON and CSV, and how they refuse what they cannot use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/command_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Result = zelbar::testing::ProgramResult;

class ProfileCommands : public zelbar::testing::CommandTest {
 protected:
  ProfileCommands() : CommandTest("zelbar-profile-cli-") {}

  json jsonOf(const std::string& args) {
    const Result r = zelbar(args);
    EXPECT_EQ(r.status, 0) << err_;
    return json::parse(r.out);
  }

  static std::string example(const std::string& name) { return (examples() / name).string(); }
};

// The CSV's tables, each a list of lines, split at the blank lines.
std::vector<std::vector<std::string>> tables(const std::string& csv) {
  std::vector<std::vector<std::string>> out(1);
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      out.emplace_back();
    } else {
      out.back().push_back(line);
    }
  }
  return out;
}

TEST_F(ProfileCommands, RunWritesTheProfilesOnlyWhenAsked) {
  const std::string design = example("design_ip.json"), purge = example("purge.json");
  EXPECT_FALSE(jsonOf("run --format json " + design).at(0).contains("profiles"));
  const json runs = jsonOf("run --format json --profiles " + design + " " + purge);
  ASSERT_EQ(runs.size(), 2u);
  for (const json& run : runs) {
    SCOPED_TRACE(run["file"].get<std::string>());
    const json& p = run.at("profiles");
    const bool withPurge = run["results"]["purge"].is_object();
    EXPECT_EQ(p.contains("purge"), withPurge);
    for (const char* section : {"process", "reactivation", "purge"}) {
      if (!p.contains(section)) continue;
      for (const char* key : {"outlet_temperature", "outlet_moisture", "matrix_temperature", "matrix_loading"})
        EXPECT_EQ(p[section][key].size(), 25u) << section << "." << key;
    }
    const json& history = p["convergence"];
    ASSERT_EQ(history.size(), run["cycles"].get<std::size_t>());
    EXPECT_EQ(history[0]["temperature_balance"].is_null(), withPurge);
    EXPECT_EQ(history.back()["outlet_temperature"], run["results"]["process"]["outlet_temperature"]);
    for (const char* key : {"cycle", "outlet_temperature", "outlet_moisture", "temperature_balance", "moisture_balance"})
      EXPECT_TRUE(history.back().contains(key)) << key;
  }
  // The results themselves are what they are without the recording.
  EXPECT_EQ(runs[0]["results"], jsonOf("run --format json " + design).at(0)["results"]);
}

TEST_F(ProfileCommands, RunWritesTheProfilesAsCsvTables) {
  const std::string purge = example("purge.json");
  const Result r = zelbar("run --format csv --profiles " + purge);
  ASSERT_EQ(r.status, 0) << err_;
  const auto t = tables(r.out);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].size(), 2u);  // the results, as without --profiles
  EXPECT_EQ(t[0], tables(zelbar("run --format csv " + purge).out)[0]);
  EXPECT_EQ(t[1][0], "file,section,step,outlet_temperature,outlet_moisture");
  EXPECT_EQ(t[1].size(), 1 + 3 * 25u);
  EXPECT_EQ(t[2][0], "file,section,cell,matrix_temperature,matrix_loading");
  EXPECT_EQ(t[2].size(), 1 + 3 * 25u);
  EXPECT_EQ(t[3][0],
            "file,cycle,outlet_temperature,outlet_moisture,temperature_balance,moisture_balance,march_enthalpy_balance");
  const json one = jsonOf("run --format json --profiles " + purge).at(0);
  EXPECT_EQ(t[3].size(), 1 + one["cycles"].get<std::size_t>());
  // Rows in the JSON's order, at full precision; no balances in the first cycle.
  EXPECT_EQ(t[1][26].rfind(purge + ",reactivation,1,", 0), 0u) << t[1][26];
  const std::string last = t[2][25];
  EXPECT_EQ(std::stod(last.substr(last.rfind(',') + 1)), one["profiles"]["process"]["matrix_loading"][24].get<double>());
  EXPECT_EQ(t[3][1].substr(t[3][1].size() - 2), ",,");
}

TEST_F(ProfileCommands, SpeedCurveOfTheDesignCaseMeetsTheSearch) {
  const json run = jsonOf("run --format json " + example("design_ip.json")).at(0);
  const json curve = jsonOf("speed-curve --format json " + example("design_ip.json"));
  ASSERT_EQ(curve.size(), 69u);  // 2 to 36 rev/h by 0.5
  const json* lowest = &curve[0];
  for (const json& p : curve)
    if (p["outlet_moisture"].get<double>() < (*lowest)["outlet_moisture"].get<double>()) lowest = &p;
  EXPECT_EQ((*lowest)["speed"], run["results"]["rotor_speed"]);
  EXPECT_EQ((*lowest)["speed"], 10.0);
  for (const json& trial : run["trials"]) {
    const auto at = static_cast<std::size_t>((trial["speed"].get<double>() - 2) / 0.5);
    EXPECT_EQ(curve[at]["speed"], trial["speed"]);
    EXPECT_EQ(curve[at]["outlet_moisture"], trial["outlet_moisture"]) << trial["speed"];
  }
  // CSV by default, in the units asked for, into a file.
  const std::string out = (dir_ / "curve.csv").string();
  const Result csv = zelbar("speed-curve " + example("design_ip.json") + " --from 9 --to 11 --step 1 --units si -o " + out);
  ASSERT_EQ(csv.status, 0) << err_;
  EXPECT_EQ(csv.out, "");
  std::ifstream in(out);
  std::string header, first;
  std::getline(in, header);
  std::getline(in, first);
  EXPECT_EQ(header, "speed,outlet_moisture,outlet_temperature");
  const json si = jsonOf("speed-curve --format json --from 9 --to 9 --units si " + example("design_ip.json"));
  std::istringstream fields(first);
  std::string speed, moisture, temperature;
  std::getline(fields, speed, ',');
  std::getline(fields, moisture, ',');
  std::getline(fields, temperature, ',');
  EXPECT_EQ(speed, "9.0000000000000000");
  EXPECT_EQ(std::stod(moisture), si[0]["outlet_moisture"].get<double>());
  EXPECT_EQ(std::stod(temperature), si[0]["outlet_temperature"].get<double>());
}

TEST_F(ProfileCommands, SpeedCurveRefusesWhatItCannotUse) {
  const std::string design = example("design_ip.json");
  std::ofstream(dir_ / "dry.json") << R"({"zelbar_case": 1, "reactivation": {"temperature": 80, "moisture": 90}})";
  struct Bad {
    std::string args;
    int status;
    std::string says;
  };
  const Bad cases[] = {
      {design + " --step 0", 2, "step must be above 0"},
      {design + " --from 12 --to 4", 2, "is above the last"},
      {design + " --to 40", 2, "36.5 rev/h is outside"},
      {design + " --format xml", 2, "xml"},
      {(dir_ / "missing.json").string(), 2, "missing.json"},
      {(dir_ / "dry.json").string() + " --from 4 --to 5", 1, "error 1002: at 4 rev/h"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.args);
    const Result r = zelbar("speed-curve " + b.args + " -o " + (dir_ / "never.csv").string());
    EXPECT_EQ(r.status, b.status);
    EXPECT_NE(err_.find(b.says), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(dir_ / "never.csv"));
  }
}

}  // namespace
