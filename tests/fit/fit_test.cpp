// Fitting model parameters to points that the model itself made: the
// parameters it made them with come back, within their standard errors when
// the points carry noise, and a parameter the model does not use is named.
#include "fit/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "case/case.h"

namespace {

using namespace zelbar;

constexpr double kRateFactor = 1.6;     // the points' rate constant against the design's
constexpr double kLoadingFactor = 0.8;  // the same for the maximum loading

// The design case in SI at a fixed speed.
cases::Case base() {
  cases::Case c = cases::designCase(cases::UnitSystem::SI);
  c.rotor.search = false;
  return c;
}

struct Inlet {
  const char* temperature;  // °C
  const char* moisture;     // g/kg
};
// A spread of process inlet states around the design's 30 °C, 13 g/kg.
const Inlet kInlets[] = {{"20", "6"}, {"25", "10"}, {"30", "13"}, {"35", "18"}, {"30", "8"}, {"22", "14"}};

// Points at the inlets, measured as the model calculates them with the rate
// constant and maximum loading changed.
std::vector<fit::Point> modelPoints() {
  cases::Case truth = base();
  truth.model.parameters.rateConstant *= kRateFactor;
  truth.model.parameters.maxLoadingPct *= kLoadingFactor;
  std::vector<fit::Point> points;
  size_t line = 2;
  for (const Inlet& in : kInlets) {
    fit::Point p;
    p.line = line++;
    p.input = base();
    for (cases::Case* c : {&p.input, &truth}) {
      cases::setCaseKey(*c, "process.temperature", in.temperature);
      cases::setCaseKey(*c, "process.moisture", in.moisture);
    }
    p.keys = {{"process.temperature", in.temperature}, {"process.moisture", in.moisture}};
    const cases::RunResult r = cases::runCase(truth);
    EXPECT_TRUE(r.results) << in.temperature << " °C, " << in.moisture << " g/kg";
    if (!r.results) continue;
    p.measured = {r.results->process.outletTemperature, r.results->process.outletMoisture,
                  r.results->reactivation.outletTemperature, r.results->reactivation.outletMoisture};
    points.push_back(std::move(p));
  }
  return points;
}

std::vector<fit::Parameter> parameters(const std::vector<std::string>& names) {
  return fit::parseParameters(names, base());
}

TEST(Fit, RecoversTheParametersThePointsWereMadeWith) {
  const fit::FitReport r = fit::fitCase(base(), modelPoints(), parameters({"rate_constant", "max_loading_pct"}));
  ASSERT_TRUE(r.converged) << r.termination;
  const cases::Case design = base();
  EXPECT_NEAR(r.values[0], design.model.parameters.rateConstant * kRateFactor,
              0.005 * design.model.parameters.rateConstant * kRateFactor);
  EXPECT_NEAR(r.values[1], design.model.parameters.maxLoadingPct * kLoadingFactor,
              0.005 * design.model.parameters.maxLoadingPct * kLoadingFactor);
  EXPECT_TRUE(r.notIdentifiable.empty());
  ASSERT_TRUE(r.standardErrors[0] && r.standardErrors[1]);
  for (size_t k = 0; k < fit::kOutputs; ++k) {
    EXPECT_EQ(r.before[k].count, std::size(kInlets));
    EXPECT_GT(r.before[k].rms, 0.1) << fit::kOutputNames[k];
    EXPECT_LT(r.after[k].rms, 0.01) << fit::kOutputNames[k];
  }
  // The calibrated case is the base with the fitted values, the rest as it was.
  cases::Case expected = base();
  expected.model.parameters.rateConstant = r.values[0];
  expected.model.parameters.maxLoadingPct = r.values[1];
  EXPECT_EQ(fit::calibratedCase(base(), r), expected);
  ASSERT_TRUE(r.correlation[0][1]);
  EXPECT_DOUBLE_EQ(*r.correlation[0][0], 1);
  EXPECT_LT(std::abs(*r.correlation[0][1]), 1);
}

// The model's points with measurement noise of 0.2 K and 0.1 g/kg, from a
// fixed seed.
std::vector<fit::Point> noisyPoints() {
  std::vector<fit::Point> points = modelPoints();
  std::mt19937 random(20261224);
  std::normal_distribution<double> temperatureNoise(0, 0.2), moistureNoise(0, 0.1);
  for (fit::Point& p : points)
    for (size_t k = 0; k < fit::kOutputs; ++k)
      *p.measured[k] += k % 2 == 0 ? temperatureNoise(random) : moistureNoise(random);
  return points;
}

TEST(Fit, TruthLiesWithinTwoStandardErrorsOfAFitToNoisyPoints) {
  const std::vector<fit::Point> points = noisyPoints();
  const fit::FitReport r = fit::fitCase(base(), points, parameters({"rate_constant", "max_loading_pct"}));
  ASSERT_TRUE(r.converged) << r.termination;
  const cases::Case design = base();
  const double truth[] = {design.model.parameters.rateConstant * kRateFactor,
                          design.model.parameters.maxLoadingPct * kLoadingFactor};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(r.standardErrors[i]) << r.parameters[i].name;
    EXPECT_GT(*r.standardErrors[i], 0) << r.parameters[i].name;
    EXPECT_LE(std::abs(r.values[i] - truth[i]), 2 * *r.standardErrors[i])
        << r.parameters[i].name << ": " << r.values[i] << " ± " << *r.standardErrors[i] << ", truth " << truth[i];
  }
  EXPECT_GT(r.residualSigma, 0.05);
}

TEST(Fit, ResidualsCountInKelvinAndGramsPerKilogramInEitherUnitSystem) {
  // The same noisy points in IP: a residual of 1.8 °F and one of 7 gr/lb
  // weigh as 1 K and 1 g/kg do, so the fit lands where it does in SI.
  const std::vector<std::string> names = {"rate_constant", "max_loading_pct"};
  const std::vector<fit::Point> si = noisyPoints();
  std::vector<fit::Point> ip = si;
  for (fit::Point& p : ip) {
    p.input = cases::converted(p.input, cases::UnitSystem::IP);
    p.measured[0] = *p.measured[0] * 1.8 + 32;
    p.measured[2] = *p.measured[2] * 1.8 + 32;
    p.measured[1] = *p.measured[1] * 7;
    p.measured[3] = *p.measured[3] * 7;
  }
  const cases::Case ipBase = cases::converted(base(), cases::UnitSystem::IP);
  const fit::FitReport a = fit::fitCase(base(), si, parameters(names));
  const fit::FitReport b = fit::fitCase(ipBase, ip, fit::parseParameters(names, ipBase));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_NEAR(b.values[i], a.values[i], 1e-3 * a.values[i]) << names[i];
    ASSERT_TRUE(a.standardErrors[i] && b.standardErrors[i]);
    EXPECT_NEAR(*b.standardErrors[i], *a.standardErrors[i], 1e-2 * *a.standardErrors[i]) << names[i];
  }
  EXPECT_NEAR(b.after[0].rms, 1.8 * a.after[0].rms, 1e-2 * a.after[0].rms);
}

TEST(Fit, AParameterTheModelDoesNotUseIsNotIdentifiable) {
  // The design checks the Freundlich isotherm only: the Langmuir separation
  // factor moves nothing.
  ASSERT_EQ(base().model.isotherms, std::vector<std::string>{"Freundlich"});
  const fit::FitReport r =
      fit::fitCase(base(), modelPoints(), parameters({"rate_constant", "langmuir_separation_pct"}));
  EXPECT_EQ(r.notIdentifiable, std::vector<std::string>{"langmuir_separation_pct"});
  EXPECT_FALSE(r.standardErrors[1]);
  EXPECT_TRUE(r.standardErrors[0]);
  EXPECT_EQ(r.values[1], r.parameters[1].start);
  const nlohmann::ordered_json j = fit::reportToJson(r);
  EXPECT_TRUE(j["parameters"]["langmuir_separation_pct"].is_null());
  EXPECT_TRUE(j["standard_errors"]["langmuir_separation_pct"].is_null());
  EXPECT_TRUE(j["correlation"]["rate_constant"]["langmuir_separation_pct"].is_null());
  EXPECT_TRUE(j["parameters"]["rate_constant"].is_number());
}

// The fit said "converged" after no iteration: at a parameter the model does
// not use (the gradient is 0 at the start) nothing is fitted.
TEST(Fit, AFitThatMakesNoStepFails) {
  try {
    fit::fitCase(base(), modelPoints(), parameters({"langmuir_separation_pct"}));
    FAIL() << "fitted a parameter the model does not use";
  } catch (const fit::FitFailed& e) {
    EXPECT_NE(std::string(e.what()).find("the solver made no step from the start"), std::string::npos) << e.what();
  }
}

TEST(Fit, APointThatFailsIsLeftOutAndTooFewPointsStopTheFit) {
  std::vector<fit::Point> points = modelPoints();
  points.resize(2);
  // Saturated inlet air: the window's check replaces it, so the point cannot
  // be calculated as measured.
  cases::setCaseKey(points[1].input, "process.moisture", "80");
  const fit::FitReport r = fit::fitCase(base(), points, parameters({"rate_constant"}));
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_FALSE(r.points[0].error);
  ASSERT_TRUE(r.points[1].error);
  EXPECT_NE(r.points[1].error->find("process.moisture"), std::string::npos) << *r.points[1].error;
  EXPECT_EQ(r.residuals, fit::kOutputs);
  EXPECT_EQ(nlohmann::ordered_json(fit::reportToJson(r))["points"][1]["error"], *r.points[1].error);

  // Four values left for five parameters.
  try {
    fit::fitCase(base(), points,
                 parameters({"rate_constant", "max_loading_pct", "matrix_density", "adsorption_heat_factor"}));
    FAIL() << "fitted four parameters to four values";
  } catch (const fit::FitFailed& e) {
    EXPECT_STREQ(e.what(), "4 measured values remain from 1 points (1 failed) for 4 parameters; at least 5 are needed");
  }
}

}  // namespace

// Parameters that trade off against each other are flagged pair by pair,
// with the condition number of the normal matrix: the rate constant and the
// maximum loading both move the process outlet moisture, and three nearby
// points that measure only it cannot tell them apart, while six points
// measuring every outlet can.
TEST(Fit, ParametersThePointsCannotTellApartAreFlaggedPairByPair) {
  const std::vector<std::string> names = {"rate_constant", "max_loading_pct"};
  const fit::FitReport told = fit::fitCase(base(), modelPoints(), parameters(names));
  EXPECT_TRUE(told.correlated.empty()) << told.correlated.front().correlation;
  ASSERT_TRUE(told.conditionNumber);
  EXPECT_GE(*told.conditionNumber, 1);

  std::vector<fit::Point> outletMoistureOnly = modelPoints();
  outletMoistureOnly.resize(3);
  for (fit::Point& p : outletMoistureOnly)
    for (size_t k : {0, 2, 3}) p.measured[k].reset();
  const fit::FitReport traded = fit::fitCase(base(), outletMoistureOnly, parameters(names));
  ASSERT_EQ(traded.correlated.size(), 1u);
  EXPECT_EQ(traded.correlated[0].first, 0u);
  EXPECT_EQ(traded.correlated[0].second, 1u);
  EXPECT_LE(traded.correlated[0].correlation, -fit::kTradeOffCorrelation);
  ASSERT_TRUE(traded.conditionNumber);
  EXPECT_GT(*traded.conditionNumber, *told.conditionNumber);
  const nlohmann::ordered_json j = fit::reportToJson(traded);
  EXPECT_EQ(j["correlated"][0]["parameters"], nlohmann::json(names));
  EXPECT_EQ(j["condition_number"], *traded.conditionNumber);
  std::ostringstream printed;
  fit::printReport(printed, traded);
  EXPECT_NE(printed.str().find("rate_constant and max_loading_pct"), std::string::npos) << printed.str();
  EXPECT_NE(printed.str().find("cannot tell them apart"), std::string::npos);
}
