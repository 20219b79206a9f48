// The points table and the parameter list of a fit: what they set, and the
// inputs that are refused with a message naming the fault.
#include <gtest/gtest.h>

#include "case/case.h"
#include "fit/fit.h"

namespace {

using namespace zelbar;

cases::Case base() {
  cases::Case c = cases::designCase(cases::UnitSystem::SI);
  c.rotor.search = false;
  return c;
}

fit::Table table(std::vector<std::string> header, std::vector<std::vector<std::string>> rows) {
  fit::Table t{std::move(header), {}};
  size_t line = 2;
  for (auto& r : rows) t.rows.push_back({line++, std::move(r)});
  return t;
}

TEST(FitPoints, ColumnsSetKeysMeasuredValuesAndWeights) {
  const auto points = fit::readPoints(base(),
                                      table({"process.temperature", "measured.process.outlet_moisture",
                                             "measured.reactivation.outlet_temperature", "weight"},
                                            {{"25", "4.5", "", "2"}, {"", "6.1", "58"}}),
                                      "p.csv");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].line, 2u);
  EXPECT_EQ(points[0].input.process.temperature, 25);
  EXPECT_EQ(points[0].keys, (std::vector<std::pair<std::string, std::string>>{{"process.temperature", "25"}}));
  EXPECT_EQ(points[0].measured, (fit::Outputs{std::nullopt, 4.5, std::nullopt, std::nullopt}));
  EXPECT_EQ(points[0].weight, 2);
  EXPECT_EQ(points[1].input, base());
  EXPECT_EQ(points[1].measured, (fit::Outputs{std::nullopt, 6.1, 58, std::nullopt}));
  EXPECT_EQ(points[1].weight, 1);
}

TEST(FitPoints, UnusableTablesAreRefusedNamingTheFault) {
  const std::string m = "measured.process.outlet_moisture";
  struct Case {
    const char* what;
    fit::Table table;
    std::string message;
  };
  const Case cases[] = {
      {"unknown column", table({"process.temprature", m}, {{"25", "4"}}),
       "p.csv:1: column \"process.temprature\" is not a case key, a measured output"},
      {"unknown output", table({"measured.process.dew_point"}, {{"4"}}),
       "p.csv:1: column \"measured.process.dew_point\" is not a measured output; these are "
       "measured.process.outlet_temperature, "},
      {"column twice", table({m, m}, {{"4", "4"}}), "p.csv:1: column \"" + m + "\" is given twice"},
      {"units column", table({"units", m}, {{"IP", "4"}}), "p.csv:1: column \"units\" cannot vary"},
      {"nothing measured", table({"process.temperature"}, {{"25"}}), "p.csv:1: no measured column"},
      {"header only", table({m}, {}), "p.csv: no points"},
      {"no header", table({}, {}), "p.csv: no header line"},
      {"too many fields", table({m}, {{"4"}, {"4", "5"}}), "p.csv:3: 2 fields, but the header names 1 columns"},
      {"not a number", table({m}, {{"4,5"}}), "p.csv:2: \"" + m + "\" must be a number, not \"4,5\""},
      {"infinite", table({m}, {{"inf"}}), "p.csv:2: \"" + m + "\" must be a number"},
      {"negative weight", table({m, "weight"}, {{"4", "-1"}}), "p.csv:2: \"weight\" must be a number from 0 to 1e+06"},
      {"weight beyond sense", table({m, "weight"}, {{"4", "1e308"}}),
       "p.csv:2: \"weight\" must be a number from 0 to 1e+06, not \"1e308\""},
      {"bad key value", table({"process.temperature", m}, {{"warm", "4"}}),
       "p.csv:2: \"process.temperature\" must be a number, not \"warm\""},
      {"row measures nothing", table({"process.temperature", m}, {{"25", "4"}, {"26", ""}}),
       "p.csv:3: no measured value in this row"},
      {"speed search in a row", table({"rotor.search", m}, {{"true", "4"}}), "p.csv:2: the speed search is on"},
  };
  for (const Case& c : cases) {
    try {
      fit::readPoints(base(), c.table, "p.csv");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const fit::FitInputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
    }
  }
  cases::Case searching = base();
  searching.rotor.search = true;
  EXPECT_THROW(fit::readPoints(searching, table({m}, {{"4"}}), "p.csv"), fit::FitInputError);
}

TEST(FitParameters, NamesBoundsAndDefaults) {
  const auto p =
      fit::parseParameters({"rate_constant", "model.parameters.max_loading_pct", "matrix_density=5:40"}, base());
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].name, "rate_constant");
  EXPECT_EQ(p[0].start, 505);
  EXPECT_EQ(p[0].low, 50.5);
  EXPECT_EQ(p[0].high, 5050);
  EXPECT_EQ(p[1].name, "max_loading_pct");
  EXPECT_EQ(p[1].low, 1);
  EXPECT_EQ(p[1].high, 100);
  EXPECT_EQ(p[2].low, 5);
  EXPECT_EQ(p[2].high, 40);
  EXPECT_EQ(p[2].start, 15);

  cases::Case c = base();
  cases::setCaseKey(c, "model.parameters.isotherm_shape", "7.5");
  EXPECT_EQ(fit::parameterValue(c, "isotherm_shape"), 7.5);
  for (const std::string& name : fit::fittableParameters()) EXPECT_NO_THROW(fit::parameterValue(c, name)) << name;
}

TEST(FitParameters, UnusableListsAreRefusedNamingTheFault) {
  const struct {
    std::vector<std::string> entries;
    const char* message;
  } cases[] = {
      {{"rate_constnt"},
       "--params: \"rate_constnt\" is not a model parameter that can be fitted; these are rate_constant, "},
      {{"auto_factor_a"}, "--params: \"auto_factor_a\" is not a model parameter that can be fitted"},
      {{"rate_constant", "rate_constant=1:900"}, "--params: \"rate_constant\" is given twice"},
      {{"rate_constant=900:100"}, "--params: \"rate_constant=900:100\": the bounds must be LOW:HIGH"},
      {{"rate_constant=100"}, "--params: \"rate_constant=100\": the bounds must be LOW:HIGH"},
      {{"rate_constant=1:2"}, "--params: \"rate_constant\": the base's value 505"},
      {{"rate_constant=1e-300:1e300"}, "--params: \"rate_constant=1e-300:1e300\": the bounds span more than 1e+06 times"},
      {{"purge_min_rh_pct", "segmented_adjustment_pct"}, nullptr},
      {{}, "--params: no parameter to fit"},
  };
  for (const auto& c : cases) {
    if (!c.message) {
      EXPECT_NO_THROW(fit::parseParameters(c.entries, base()));
      continue;
    }
    try {
      fit::parseParameters(c.entries, base());
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const fit::FitInputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // A parameter at 0 has no range relative to its value.
  cases::Case zero = base();
  zero.model.parameters.purgeRatePct = 0;
  EXPECT_THROW(fit::parseParameters({"purge_rate_pct"}, zero), fit::FitInputError);
  EXPECT_NO_THROW(fit::parseParameters({"purge_rate_pct=0:200"}, zero));
}

}  // namespace
