// `zelbar curves`: the written coefficients reproduce the validation they
// report, the formats carry the same coefficients, and unusable ranges and
// options are refused with status 2, naming the option.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_test.h"

namespace {

using nlohmann::json;

constexpr const char* kCaseIp = R"({"zelbar_case": 1, "rotor": {"search": false}})";
constexpr const char* kCaseSi = R"({"zelbar_case": 1, "units": "SI", "rotor": {"search": false}})";
constexpr const char* kQuantities[] = {"leaving_dry_bulb", "leaving_humidity_ratio", "regeneration_energy",
                                       "regeneration_velocity"};

class CurvesCommand : public zelbar::testing::CommandTest {
 protected:
  CurvesCommand() : CommandTest("zelbar-curves-cli-") {}
};

// A difference in the curves' units in the deviations' units.
double inUnits(const std::string& quantity, double d, bool si) {
  if (quantity == "leaving_dry_bulb") return si ? d : d * 1.8;
  if (quantity == "leaving_humidity_ratio") return d * (si ? 1000 : 7000);
  if (quantity == "regeneration_energy") return d / (si ? 1000 : 2326);
  return si ? d : d / 0.00508;
}

double userValue(const json& c, const json& p) {
  const double t = p["dry_bulb"], w = p["humidity_ratio"], v = p["velocity"];
  const std::vector<double> f = c["f"], g = c["g"];
  return (f[0] + f[1] * t + f[2] * t * t + f[3] * w + f[4] * w * w + f[5] * t * w) * (g[0] + g[1] * v + g[2] * v * v);
}

double sixteenValue(const std::vector<double>& c, const json& p) {
  const double t = p["dry_bulb"], w = p["humidity_ratio"], v = p["velocity"];
  const double terms[] = {1,         t,         t * t,         w,         w * w,        v,           v * v,       t * w,
                          t * t * w * w, t * v, t * t * v * v, w * v, w * w * v * v, std::log(t), std::log(w), std::log(v)};
  double sum = 0;
  for (int i = 0; i < 16; ++i) sum += c[i] * terms[i];
  return sum;
}

// The coefficients of the idf file's objects, in the order written.
std::vector<double> idfNumbers(const std::string& text, const std::string& object) {
  std::vector<double> out;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  int field = 0;
  while (std::getline(in, line)) {
    if (line == object + ",") {
      inside = true;
      field = 0;
      continue;
    }
    if (!inside) continue;
    ++field;
    const std::string value = line.substr(2, line.find_first_of(",;") - 2);
    const int coefficients = object == "Curve:Biquadratic" ? 6 : 3;
    if (field >= 2 && field <= 1 + coefficients) out.push_back(std::stod(value));
    if (line.find(';') != std::string::npos) inside = false;
  }
  return out;
}

TEST_F(CurvesCommand, WrittenCoefficientsReproduceTheReportedValidation) {
  for (const char* caseText : {kCaseIp, kCaseSi}) {
    const bool si = std::string(caseText).find("SI") != std::string::npos;
    const std::string c = file("case.json", caseText), out = (dir_ / "curves.json").string();
    const auto r = zelbar("curves " + c + " --points 60 -o " + out);
    ASSERT_EQ(r.status, 0) << err_;
    EXPECT_NE(r.out.find("validation at"), std::string::npos) << r.out;
    const json j = json::parse(std::ifstream(out));
    const json& points = j["validation_points"];
    ASSERT_GE(points.size(), 16u);
    for (const char* form : {"user", "sixteen"})
      for (const char* q : kQuantities) {
        double sum = 0, largest = 0;
        for (const json& p : points) {
          const double model = p[q];
          const double curve = std::string(form) == "user" ? userValue(j["forms"][form][q], p)
                                                           : sixteenValue(j["forms"][form][q], p);
          const double d = std::abs(inUnits(q, curve - model, si));
          sum += d * d;
          largest = std::max(largest, d);
        }
        const json& reported = j["validation"][form][q];
        const double rms = std::sqrt(sum / static_cast<double>(points.size()));
        EXPECT_NEAR(rms, reported["rms"].get<double>(), 1e-9 * std::max(1.0, rms)) << form << " " << q;
        EXPECT_NEAR(largest, reported["largest"].get<double>(), 1e-9 * std::max(1.0, largest)) << form << " " << q;
      }
    // The humidity ratio comes within 0.3 g/kg in the better form.
    const double humidity = std::min(j["validation"]["user"]["leaving_humidity_ratio"]["rms"].get<double>(),
                                     j["validation"]["sixteen"]["leaving_humidity_ratio"]["rms"].get<double>());
    EXPECT_LT(si ? humidity : humidity / 7, 0.3);
  }
}

TEST_F(CurvesCommand, IdfAndRecordCarryTheDocumentsCoefficients) {
  const std::string c = file("case.json", kCaseSi);
  const auto doc = zelbar("curves " + c + " --points 40 --format json");
  ASSERT_EQ(doc.status, 0) << err_;
  const json j = json::parse(doc.out);
  const auto idf = zelbar("curves " + c + " --points 40 --format idf");
  ASSERT_EQ(idf.status, 0) << err_;
  const std::vector<double> biquadratic = idfNumbers(idf.out, "Curve:Biquadratic"),
                            quadratic = idfNumbers(idf.out, "Curve:Quadratic");
  ASSERT_EQ(biquadratic.size(), 24u);
  ASSERT_EQ(quadratic.size(), 12u);
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(biquadratic[6 * k + i], j["forms"]["user"][kQuantities[k]]["f"][i].get<double>());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(quadratic[3 * k + i], j["forms"]["user"][kQuantities[k]]["g"][i].get<double>());
  }
  EXPECT_NE(idf.out.find("Minimum Value of y"), std::string::npos);
  EXPECT_NE(idf.out.find("Nominal Regeneration Temperature {C}: 120"), std::string::npos) << idf.out;

  const auto record = zelbar("curves " + c + " --points 40 --format modelica");
  ASSERT_EQ(record.status, 0) << err_;
  for (const char* name : {"TProLea[16]", "X_w_ProLea[16]", "vReg[16]", "QReg_flow[16]", "TProEnt_min", "vPro_max"})
    EXPECT_NE(record.out.find(name), std::string::npos) << name;
  const std::string opening = "TProLea[16] = {";
  const size_t first = record.out.find(opening);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(std::stod(record.out.substr(first + opening.size())),
            j["forms"]["sixteen"]["leaving_dry_bulb"][0].get<double>());
}

TEST_F(CurvesCommand, RefusesUnusableRangesAndOptionsNamingThem) {
  const std::string ip = file("ip.json", kCaseIp), si = file("si.json", kCaseSi);
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {ip + " --temperature 20:130", "--temperature 20:130 °F reaches beyond the model's"},
      {ip + " --velocity 100:800", "--velocity"},
      {ip + " --temperature 60:50", "--temperature"},
      {ip + " --moisture abc", "--moisture"},
      {ip + " --temperature 35:40 --moisture 150:200", "no unsaturated"},
      {ip + " --points 10", "fewer than the 16 coefficients"},
      {si + " --temperature -5:20", "above 0 °C"},
      {si + " --moisture 0:10", "--moisture: the sixteen-term form"},
      {ip + " --format idf --form sixteen", "cannot write"},
      {ip + " --format modelica --form user", "cannot write"},
  };
  for (const auto& c : cases) {
    const auto r = zelbar("curves " + c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << err_;
    EXPECT_NE(err_.find(c.message), std::string::npos) << c.args << "\n" << err_;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
  // The product form alone has no logarithms: 0 °C is a range it takes.
  EXPECT_EQ(zelbar("curves " + si + " --temperature 0:20 --moisture 1:5 --points 30 --format idf").status, 0) << err_;
}

}  // namespace
