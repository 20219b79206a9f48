// The case document: defaults, round trips, unit conversion, errors naming
// the key or the position, and the sweep's key setter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "case/case.h"

namespace zelbar::cases {
namespace {

TEST(CaseDocument, DesignCaseIsTheWindowAtItsFirstStart) {
  const Case& ip = designCase(UnitSystem::IP);
  EXPECT_EQ(ip.units, UnitSystem::IP);
  EXPECT_EQ(ip.process.velocity, 788);
  EXPECT_EQ(ip.process.temperature, 86);
  EXPECT_EQ(ip.reactivation.temperature, 248);
  EXPECT_EQ(ip.reactivation.share, 90);
  EXPECT_EQ(ip.purge.share, 0);
  EXPECT_EQ(ip.reactivation.flow, Flow::Counter);
  EXPECT_EQ(ip.purge.flow, Flow::Parallel);
  EXPECT_TRUE(ip.rotor.search);
  EXPECT_EQ(ip.rotor.speed, 10);  // chosen by the start's speed search
  EXPECT_EQ(ip.model.cellModel, "Pellan Type 2");
  EXPECT_EQ(ip.model.isotherms, std::vector<std::string>{"Freundlich"});
  EXPECT_EQ(ip.model.parameters.rateConstant, 505);
  EXPECT_TRUE(ip.model.parameters.autoFactorA);
  // In SI what the window shows after the switch: rounded texts.
  const Case& si = designCase(UnitSystem::SI);
  EXPECT_EQ(si.process.velocity, 4);
  EXPECT_EQ(si.process.temperature, 30);
  EXPECT_EQ(si.process.moisture, 13);
  EXPECT_EQ(si.reactivation.temperature, 120);
  EXPECT_EQ(si.rotor.depthMm, 200);
}

TEST(CaseDocument, MissingKeysTakeTheDesignCaseInTheDocumentsUnits) {
  const Case c = parseCase(R"({"zelbar_case": 1, "units": "si", "process": {"temperature": 35.5}})");
  Case expected = designCase(UnitSystem::SI);
  expected.process.temperature = 35.5;
  EXPECT_EQ(c, expected);
  EXPECT_EQ(parseCase(R"({"zelbar_case": 1})"), designCase(UnitSystem::IP));
  EXPECT_EQ(parseCase(R"({"zelbar_case": 1, "units": "Ip"})").units, UnitSystem::IP);
}

TEST(CaseDocument, WrittenThenReadGivesTheSameCase) {
  Case c = designCase(UnitSystem::IP);
  c.project = "Plant 4 \"north\"";
  c.notes = "line one\nline two";
  c.purge.share = 30;
  c.purge.flow = Flow::Counter;
  c.purgeToReactivation = true;
  c.rotor.search = false;
  c.rotor.speed = 14.5;
  c.process.temperature = 0.1 + 0.2;  // a double with no short decimal form
  c.model.cellModel = "QVR";
  c.model.isotherms = {"Segmented", "6th Order"};
  c.model.parameters.autoFactorA = false;
  c.velocityCalculator.volumes = {1, 2.5, 3};
  EXPECT_EQ(parseCase(writeCase(c)), c);
  const Case si = parseCase(writeCase(c, UnitSystem::SI));
  EXPECT_EQ(si.units, UnitSystem::SI);
  EXPECT_EQ(si, converted(c, UnitSystem::SI));
}

TEST(CaseDocument, ConversionChangesOnlyTheQuantitiesWithUnits) {
  const Case ip = designCase(UnitSystem::IP);
  const Case si = converted(ip, UnitSystem::SI);
  EXPECT_DOUBLE_EQ(si.process.temperature, 30);
  EXPECT_DOUBLE_EQ(si.process.moisture, 13);
  EXPECT_DOUBLE_EQ(si.process.velocity, 788 * 0.00508);
  EXPECT_DOUBLE_EQ(si.velocityCalculator.volumes[0], 5000 / 0.588577779);
  EXPECT_EQ(si.rotor.depthMm, ip.rotor.depthMm);
  EXPECT_EQ(si.reactivation.share, ip.reactivation.share);
  EXPECT_EQ(si.velocityCalculator.rotorDiameterMm, ip.velocityCalculator.rotorDiameterMm);
  EXPECT_EQ(si.model, ip.model);
  Case ft = designCase(UnitSystem::IP);
  ft.elevation = 5000;
  EXPECT_DOUBLE_EQ(converted(ft, UnitSystem::SI).elevation, 1524);
  const Case back = converted(si, UnitSystem::IP);
  EXPECT_DOUBLE_EQ(back.process.temperature, 86);
  EXPECT_DOUBLE_EQ(back.reactivation.velocity, 788);
}

TEST(CaseDocument, UnusableDocumentsNameTheKeyOrThePosition) {
  struct Bad {
    const char* text;
    const char* key;       // the key the error names, "" for none
    const char* message;   // part of the message
  } cases[] = {
      {R"({"zelbar_case": 1, "rotor": {"sped": 3}})", "rotor.sped", "\"rotor.sped\" is not a case key"},
      {R"({"zelbar_case": 1, "pressure": 3})", "pressure", "is not a case key"},
      {R"({"zelbar_case": 1, "process": {"temperature": "86"}})", "process.temperature", "must be a number"},
      {R"({"zelbar_case": 1, "process": 86})", "process", "must be an object"},
      {R"({"zelbar_case": 1, "rotor": {"search": 1}})", "rotor.search", "must be true or false"},
      {R"({"zelbar_case": 1, "purge": {"flow": "with"}})", "purge.flow", "\"counter\" or \"parallel\""},
      {R"({"zelbar_case": 1, "model": {"cell_model": "QVR2"}})", "model.cell_model", "one of \"Pellan Type 1\""},
      {R"({"zelbar_case": 1, "model": {"isotherms": ["Langmuir", "Langmuir"]}})", "model.isotherms", "twice"},
      {R"({"zelbar_case": 1, "model": {"isotherms": "Langmuir"}})", "model.isotherms", "list of captions"},
      {R"({"zelbar_case": 1, "velocity_calculator": {"volumes": [1, 2]}})", "velocity_calculator.volumes",
       "three numbers"},
      {R"({"zelbar_case": 1, "units": "metric"})", "units", "\"IP\" or \"SI\""},
      {R"({"zelbar_case": 2})", "zelbar_case", "case format version 2 is newer than this program reads (1)"},
      {R"({"zelbar_case": 1.5})", "zelbar_case", "whole number"},
      {R"({"process": {}})", "zelbar_case", "not a case document"},
      {R"([{"zelbar_case": 1}])", "", "one JSON object"},
  };
  for (const Bad& b : cases) {
    try {
      parseCase(b.text, "x.json");
      ADD_FAILURE() << b.text << " was read";
    } catch (const CaseError& e) {
      EXPECT_EQ(e.key, b.key) << b.text;
      EXPECT_EQ(e.source, "x.json");
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
      EXPECT_TRUE(std::string(e.what()).starts_with("x.json: ")) << e.what();
    }
  }
}

TEST(CaseDocument, MalformedJsonGivesFileLineAndColumn) {
  try {
    parseCase("{\n  \"zelbar_case\": 1,\n  \"units\" \"IP\"\n}", "bad.json");
    FAIL();
  } catch (const CaseError& e) {
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.column, 14);  // where the parser stopped: the end of the stray "IP"
    EXPECT_TRUE(std::string(e.what()).starts_with("bad.json:3:14: not valid JSON: ")) << e.what();
  }
  try {
    readCaseFile("/nonexistent/case.json");
    FAIL();
  } catch (const CaseError& e) {
    EXPECT_EQ(std::string(e.what()), "/nonexistent/case.json: cannot be read (No such file or directory)");
  }
}

TEST(CaseDocument, FilesAreWrittenWholeOrNotAtAll) {
  const auto dir = std::filesystem::temp_directory_path() / ("zelbar-case-doc-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "saved.json";
  writeCaseFile(designCase(UnitSystem::IP), path, UnitSystem::SI);
  EXPECT_EQ(readCaseFile(path), converted(designCase(UnitSystem::IP), UnitSystem::SI));
  EXPECT_FALSE(std::filesystem::exists(dir / "saved.json.tmp"));
  EXPECT_THROW(writeCaseFile(designCase(UnitSystem::IP), dir / "missing" / "x.json"), CaseError);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

TEST(CaseDocument, SweepCellsSetKeysByTheirDottedNames) {
  Case c = designCase(UnitSystem::IP);
  setCaseKey(c, "model.parameters.rate_constant", "404.5");
  setCaseKey(c, "rotor.search", "false");
  setCaseKey(c, "purge.flow", "counter");
  setCaseKey(c, "model.isotherms", "Langmuir; Segmented");
  setCaseKey(c, "velocity_calculator.volumes", "1;2;3e3");
  setCaseKey(c, "process.name", "Supply, east");
  EXPECT_EQ(c.model.parameters.rateConstant, 404.5);
  EXPECT_FALSE(c.rotor.search);
  EXPECT_EQ(c.purge.flow, Flow::Counter);
  EXPECT_EQ(c.model.isotherms, (std::vector<std::string>{"Langmuir", "Segmented"}));
  EXPECT_EQ(c.velocityCalculator.volumes, (std::array<double, 3>{1, 2, 3000}));
  EXPECT_EQ(c.process.name, "Supply, east");
  const std::pair<const char*, const char*> bad[] = {
      {"rotor.sped", "3"},          {"rotor.speed", "fast"}, {"rotor.speed", "1e999"},
      {"rotor.search", "yes"},      {"units", "SI"},         {"model.isotherms", "Langmuir;Nope"},
      {"velocity_calculator.volumes", "1;2"}};
  for (const auto& [key, text] : bad) {
    try {
      setCaseKey(c, key, text);
      ADD_FAILURE() << key << " = " << text;
    } catch (const CaseError& e) {
      EXPECT_EQ(e.key, key);
    }
  }
}

TEST(CaseDocument, EnteredNumbersAreTheShortestExactTextInTheLocale) {
  Locale comma = Locale::invariant();
  comma.decimalSeparator = ",";
  comma.groupingSeparator = ".";
  const struct {
    double value;
    const char* invariant;
    const char* comma;
  } cases[] = {{12, "12", "12"},           {0.1, "0.1", "0,1"},           {-13.25, "-13.25", "-13,25"},
               {0.1 + 0.2, "0.30000000000000004", "0,30000000000000004"}, {1e-5, "1e-05", "1e-05"},
               {1234567.5, "1234567.5", "1234567,5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(enteredText(c.value, Locale::invariant()), c.invariant);
    EXPECT_EQ(enteredText(c.value, comma), c.comma);
    EXPECT_EQ(textToNumber(enteredText(c.value, comma), comma), c.value);
  }
}

}  // namespace
}  // namespace zelbar::cases
