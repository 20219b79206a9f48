// `zelbar fit`: a calibration from files to the report and the calibrated
// case, and the inputs it refuses with exit status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/command_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Points that the model makes with the design's rate constant 1.6 times and
// its maximum loading 0.8 times (808 and 36), at four process inlet states.
constexpr const char* kPoints =
    "process.temperature,process.moisture,measured.process.outlet_temperature,measured.process.outlet_moisture,"
    "measured.reactivation.outlet_temperature,measured.reactivation.outlet_moisture\n"
    "20,6,35.767714395538881,1.4746797844725241,72.696856813383363,26.575960636766975\n"
    "25,10,45.093874590751192,3.8090903818646522,59.718376227746433,31.569457586714993\n"
    "30,13,50.925219081347393,6.4421120722471281,57.224342755957835,32.669432479935296\n"
    "30,8,46.053644880643176,3.2792906837269782,71.839065358070485,27.162127854013676\n";

constexpr const char* kBase = R"({"zelbar_case": 1, "units": "SI", "rotor": {"search": false}})";

class FitCommand : public zelbar::testing::CommandTest {
 protected:
  FitCommand() : CommandTest("zelbar-fit-cli-") {}
};

TEST_F(FitCommand, WritesTheReportAndTheCalibratedCase) {
  const std::string base = file("base.json", kBase), points = file("points.csv", kPoints);
  const fs::path report = dir_ / "report.json", calibrated = dir_ / "calibrated.json";
  const auto r =
      zelbar("fit --base " + base + " --points " + points + " --params rate_constant,max_loading_pct=10:90 --report " +
             report.string() + " -o " + calibrated.string());
  ASSERT_EQ(r.status, 0) << err_ << r.out;
  EXPECT_NE(r.out.find("rate_constant"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Solver: converged"), std::string::npos) << r.out;

  const json j = json::parse(std::ifstream(report));
  const double rate = j.at("parameters").at("rate_constant").get<double>();
  const double loading = j.at("parameters").at("max_loading_pct").get<double>();
  EXPECT_NEAR(rate, 808, 808 * 0.005);
  EXPECT_NEAR(loading, 36, 36 * 0.005);
  EXPECT_EQ(j.at("bounds").at("max_loading_pct"), json({10.0, 90.0}));
  EXPECT_TRUE(j.at("standard_errors").at("rate_constant").is_number());
  EXPECT_EQ(j.at("correlation").at("max_loading_pct").at("max_loading_pct"), 1.0);
  for (const char* key : {"rms_before", "rms_after"})
    for (const char* output : {"process.outlet_temperature", "process.outlet_moisture",
                               "reactivation.outlet_temperature", "reactivation.outlet_moisture"})
      EXPECT_TRUE(j.at(key).at(output).is_number()) << key << " " << output;
  EXPECT_GT(j["rms_before"]["process.outlet_moisture"].get<double>(),
            j["rms_after"]["process.outlet_moisture"].get<double>());
  ASSERT_EQ(j.at("points").size(), 4u);
  EXPECT_EQ(j["points"][0]["line"], 2);
  EXPECT_EQ(j["points"][0]["inputs"]["process.temperature"], "20");

  const json c = json::parse(std::ifstream(calibrated));
  EXPECT_EQ(c["model"]["parameters"]["rate_constant"].get<double>(), rate);
  EXPECT_EQ(c["model"]["parameters"]["max_loading_pct"].get<double>(), loading);
  EXPECT_EQ(c["model"]["parameters"]["matrix_density"], 15.0);
  EXPECT_EQ(c["rotor"]["search"], false);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();
}

TEST_F(FitCommand, RefusesUnusableInputWithStatusTwo) {
  const std::string base = file("base.json", kBase), points = file("points.csv", kPoints);
  const std::string searching = file("searching.json", R"({"zelbar_case": 1, "units": "SI"})");
  const std::string header = "process.temperature,measured.process.outlet_moisture\n";
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--base " + base + " --points " + file("bad_row.csv", header + "25,4\n26,5,7\n") + " --params rate_constant",
       "bad_row.csv:3: 3 fields, but the header names 2 columns"},
      {"--base " + base + " --points " + file("bad_cell.csv", header + "25,4\n26,dry\n") + " --params rate_constant",
       "bad_cell.csv:3: \"measured.process.outlet_moisture\" must be a number, not \"dry\""},
      {"--base " + base + " --points " + file("quote.csv", header + "25,\"4\n") + " --params rate_constant",
       "quote.csv:2: a quoted field is not closed"},
      {"--base " + base + " --points " + file("unknown.csv", "process.temp,measured.process.outlet_moisture\n25,4\n") +
           " --params rate_constant",
       "unknown.csv:1: column \"process.temp\" is not a case key"},
      {"--base " + base + " --points " + points + " --params rate_constant,rate_konstant",
       "--params: \"rate_konstant\" is not a model parameter that can be fitted"},
      {"--base " + base + " --points " + file("one.csv", header + "25,4\n") + " --params rate_constant",
       "1 measured values are given from 1 points for 1 parameters; at least 2 are needed"},
      {"--base " + searching + " --points " + points + " --params rate_constant",
       "base case: the speed search is on (rotor.search true)"},
      {"--base " + base + " --points " + (dir_ / "missing.csv").string() + " --params rate_constant",
       "missing.csv: cannot be read"},
  };
  const fs::path report = dir_ / "report.json", calibrated = dir_ / "calibrated.json";
  for (const auto& c : cases) {
    const auto r = zelbar("fit " + c.args + " --report " + report.string() + " -o " + calibrated.string());
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(err_.find("zelbar fit: "), std::string::npos) << err_;
    EXPECT_NE(err_.find(c.message), std::string::npos) << c.message << "\n" << err_;
    EXPECT_FALSE(fs::exists(report) || fs::exists(calibrated)) << c.args;
  }
}

}  // namespace
