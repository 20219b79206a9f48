// Case files on the command line: `zelbar new`, `zelbar run` and
// `zelbar sweep --base`, and the example cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <iterator>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Result = zelbar::testing::ProgramResult;

class CaseCommands : public zelbar::testing::CommandTest {
 protected:
  CaseCommands() : CommandTest("zelbar-case-cli-") {}

  // The one case of a `run --format json`.
  json runOne(const std::string& caseFile, const std::string& options = "") {
    const Result r = zelbar("run --format json " + options + " " + caseFile);
    EXPECT_EQ(r.status, 0) << err_;
    const json list = json::parse(r.out);
    EXPECT_EQ(list.size(), 1u);
    return list.at(0);
  }
};

TEST_F(CaseCommands, NewWritesTheDesignCaseInEitherUnitSystem) {
  const Result ip = zelbar("new");
  ASSERT_EQ(ip.status, 0) << err_;
  const json d = json::parse(ip.out);
  EXPECT_EQ(d["zelbar_case"], 1);
  EXPECT_EQ(d["units"], "IP");
  EXPECT_EQ(d["process"]["velocity"], 788.0);
  EXPECT_EQ(d["rotor"]["search"], true);
  const Result si = zelbar("new --units SI -o " + (dir_ / "si.json").string());
  ASSERT_EQ(si.status, 0) << err_;
  EXPECT_EQ(si.out, "");
  std::ifstream in(dir_ / "si.json");
  const json s = json::parse(in);
  EXPECT_EQ(s["units"], "SI");
  EXPECT_EQ(s["process"]["velocity"], 4.0);
  EXPECT_EQ(s["reactivation"]["temperature"], 120.0);
  EXPECT_EQ(zelbar("new --units metric").status, 2);
}

TEST_F(CaseCommands, TheExampleCasesRunAndTheDesignOnesAreCurrent) {
  ASSERT_TRUE(fs::exists(examples())) << examples();
  int count = 0;
  for (const auto& entry : fs::directory_iterator(examples())) {
    if (entry.path().extension() != ".json") continue;
    ++count;
    const json one = runOne(entry.path().string());
    EXPECT_TRUE(one["error"].is_null()) << entry.path();
    EXPECT_TRUE(one["warnings"].empty()) << entry.path() << one["warnings"];
    EXPECT_TRUE(one["results"].is_object()) << entry.path();
  }
  EXPECT_GE(count, 4);
  for (const auto& [name, options] : {std::pair{"design_ip.json", ""}, {"design_si.json", "--units si"}}) {
    std::ifstream in(examples() / name);
    EXPECT_EQ(json::parse(in), json::parse(zelbar(std::string("new ") + options).out)) << name;
  }
  const json purge = runOne((examples() / "purge.json").string());
  EXPECT_TRUE(purge["results"]["purge"].is_object());
  EXPECT_FALSE(purge["results"]["purge"].contains("outlet_rh"));
}

// --energy-balance replaces the case's cell step, which the output's case
// echoes; the march's figures stand beside the reported ones with either step.
TEST_F(CaseCommands, EnergyBalanceOptionChoosesTheCellStep) {
  const std::string design = (examples() / "design_ip.json").string();
  const json classic = runOne(design);
  const json conserving = runOne(design, "--energy-balance conserving");
  EXPECT_EQ(classic["case"]["model"]["energy_balance"], "classic");
  EXPECT_EQ(conserving["case"]["model"]["energy_balance"], "conserving");
  for (const json* one : {&classic, &conserving}) {
    const json& r = (*one)["results"];
    EXPECT_DOUBLE_EQ(r["reactivation"]["outlet_temperature"].get<double>(),
                     r["march"]["reactivation_outlet_temperature"].get<double>() +
                         (one == &classic ? r["march"]["closure_difference"].get<double>() : 0.0));
  }
  EXPECT_GT(classic["results"]["march"]["enthalpy_balance"].get<double>(), 0.3);
  EXPECT_LT(std::abs(conserving["results"]["march"]["enthalpy_balance"].get<double>()), 0.005);
  const Result bad = zelbar("run --energy-balance lossless " + design);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(err_.find("classic or conserving"), std::string::npos) << err_;
}

TEST_F(CaseCommands, DesignCaseGivesTheWindowsResultsAtFullPrecision) {
  const json one = runOne((examples() / "design_ip.json").string());
  const json& r = one["results"];
  EXPECT_EQ(r["rotor_speed"], 10.0);
  const double tout = r["process"]["outlet_temperature"], wout = r["process"]["outlet_moisture"];
  EXPECT_NEAR(tout, 122.9, 0.05);
  EXPECT_NEAR(wout, 45.9, 0.05);
  EXPECT_NE(tout, 122.9);
  EXPECT_FALSE(one["trials"].empty());
  EXPECT_EQ(one["trials"].back()["speed"], 10.0);
  EXPECT_GT(one["cycles"].get<int>(), 0);
  // The same numbers whatever the user's locale.
  const Result de = zelbar("run --format json " + (examples() / "design_ip.json").string(), "LC_ALL=de_DE.UTF-8");
  EXPECT_EQ(json::parse(de.out).at(0)["results"], r);
}

TEST_F(CaseCommands, SIDesignCaseIsBitForBitTheWindowScript) {
  const json one = runOne((examples() / "design_si.json").string());
  const Result script = zelbar::testing::runCommand(
      "printf 'click mnuSI\\nclick cmdCalc\\nvar Sect1Tout\\nvar Sect1Wout\\nvar Sect2Tout\\nvar RPH\\nvar Wbalance\\n' | " +
      zelbar::testing::zelbarProgram().string() + " script --config-dir " + (dir_ / "cfg").string());
  ASSERT_EQ(script.status, 0);
  std::istringstream lines(script.out);
  double sect1Tout, sect1Wout, sect2Tout, rph, wbalance;
  lines >> sect1Tout >> sect1Wout >> sect2Tout >> rph >> wbalance;
  const json& r = one["results"];
  EXPECT_EQ(r["process"]["outlet_temperature"].get<double>(), sect1Tout);
  EXPECT_EQ(r["process"]["outlet_moisture"].get<double>(), sect1Wout * 1000);
  EXPECT_EQ(r["reactivation"]["outlet_temperature"].get<double>(), sect2Tout);
  EXPECT_EQ(r["rotor_speed"].get<double>(), rph);
  EXPECT_EQ(r["moisture_balance"].get<double>(), wbalance);
}

TEST_F(CaseCommands, AReplacedInletIsAWarningAndTheRunUsesTheLimit) {
  const json hot = runOne(file("hot.json", R"({"zelbar_case": 1, "process": {"temperature": 130}})"));
  ASSERT_EQ(hot["warnings"].size(), 1u);
  EXPECT_EQ(hot["warnings"][0],
            (json{{"field", "process.temperature"}, {"given", 130.0}, {"used", 120.0},
                  {"message", "Process Temperature is out of range, maximum will be used."}}));
  const json limit = runOne(file("limit.json", R"({"zelbar_case": 1, "process": {"temperature": 120}})"));
  EXPECT_EQ(hot["results"], limit["results"]);
  // The case is given back as read, and the table names the warning.
  EXPECT_EQ(hot["case"]["process"]["temperature"], 130.0);
  const Result table = zelbar("run " + (dir_ / "hot.json").string());
  EXPECT_NE(table.out.find("process.temperature: Process Temperature is out of range, maximum will be used. "
                           "(given 130, used 120)"),
            std::string::npos)
      << table.out;
  // In SI units the warning is in SI too.
  const json si = runOne((dir_ / "hot.json").string(), "--units si");
  EXPECT_DOUBLE_EQ(si["warnings"][0]["used"].get<double>(), (120.0 - 32) / 1.8);
}

TEST_F(CaseCommands, UnusableFilesAreReportedAndTheGoodCaseStillRuns) {
  const std::string bad[] = {
      file("malformed.json", "{\n  \"zelbar_case\": 1,\n  \"process\": {\"temperature\": 86,}\n}"),
      file("unknown.json", R"({"zelbar_case": 1, "process": {"temprature": 86}})"),
      file("type.json", R"({"zelbar_case": 1, "rotor": {"search": "yes"}})"),
      file("newer.json", R"({"zelbar_case": 7})"),
      (dir_ / "missing.json").string()};
  std::string args;
  for (const std::string& f : bad) args += f + " ";
  const Result r = zelbar("run --format json " + args + (examples() / "design_ip.json").string());
  EXPECT_EQ(r.status, 2);
  const json list = json::parse(r.out);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["file"], (examples() / "design_ip.json").string());
  EXPECT_TRUE(list[0]["results"].is_object());
  for (const std::string& part :
       {bad[0] + ":3:33: not valid JSON", bad[1] + ": \"process.temprature\" is not a case key",
        bad[2] + ": \"rotor.search\" must be true or false",
        bad[3] + ": case format version 7 is newer than this program reads (1)", bad[4] + ": cannot be read"})
    EXPECT_NE(err_.find(part), std::string::npos) << part << "\n" << err_;
}

TEST_F(CaseCommands, ARunTimeErrorGivesStatusOneAndAnUnusableFileWins) {
  const std::string failing =
      file("noiso.json", R"({"zelbar_case": 1, "model": {"cell_model": "Valtrope", "isotherms": ["Langmuir"]}})");
  const Result r = zelbar("run --format json " + failing + " " + (examples() / "design_ip.json").string());
  EXPECT_EQ(r.status, 1);
  const json list = json::parse(r.out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0]["results"].is_null());
  EXPECT_GT(list[0]["error"]["number"].get<int>(), 1000);
  EXPECT_TRUE(list[1]["error"].is_null());
  EXPECT_NE(err_.find("noiso.json: error "), std::string::npos) << err_;
  EXPECT_EQ(zelbar("run " + failing + " " + file("bad.json", "{")).status, 2);
}

TEST_F(CaseCommands, OutputFilesAreWholeOrAbsent) {
  const std::string design = (examples() / "design_ip.json").string();
  const fs::path out = dir_ / "out.csv";
  ASSERT_EQ(zelbar("run --format CSV -o " + out.string() + " " + design + " " + design).status, 0) << err_;
  std::ifstream in(out);
  std::string header, first, second, extra;
  std::getline(in, header);
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_TRUE(header.starts_with("file,zelbar_case,units,project")) << header;
  EXPECT_NE(header.find(",process.outlet_moisture,"), std::string::npos);
  EXPECT_EQ(first, second);
  EXPECT_EQ(fs::directory_iterator(dir_)->path().filename().string().find(".out.csv."), std::string::npos);
  const fs::path nowhere = dir_ / "no" / "such" / "dir.json";
  EXPECT_EQ(zelbar("run -o " + nowhere.string() + " " + design).status, 2);
  EXPECT_NE(err_.find(nowhere.string() + ": cannot be written"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

TEST_F(CaseCommands, SweepOverABaseCaseSetsDottedKeys) {
  const std::string table = file("rates.csv", "model.parameters.rate_constant,process.temperature\n505,\n250,\n,120\nfast,\n");
  const Result r = zelbar("sweep -j 2 --base " + (examples() / "design_ip.json").string() + " " + table);
  EXPECT_EQ(r.status, 1) << err_;  // the row "fast" fails
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> header;
  for (size_t start = 0, comma; start <= line.size(); start = comma + 1) {
    comma = line.find(',', start);
    if (comma == std::string::npos) comma = line.size();
    header.push_back(line.substr(start, comma - start));
  }
  ASSERT_GE(header.size(), 4u);
  EXPECT_EQ(header[0], "model.parameters.rate_constant");
  EXPECT_EQ(header.back(), "error");
  const auto column = std::find(header.begin(), header.end(), "process.outlet_moisture") - header.begin();
  std::vector<std::vector<std::string>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream fs(line);
    for (std::string f; std::getline(fs, f, ',');) fields.push_back(f);
    rows.push_back(fields);
  }
  ASSERT_EQ(rows.size(), 4u);
  const double design = std::stod(rows[0][column]);
  EXPECT_EQ(design, runOne((examples() / "design_ip.json").string())["results"]["process"]["outlet_moisture"]);
  EXPECT_NE(std::stod(rows[1][column]), design);  // the rate constant is not ignored
  EXPECT_NE(std::stod(rows[2][column]), design);
  EXPECT_NE(r.out.find("line 5: \"\"model.parameters.rate_constant\"\" must be a number"), std::string::npos) << r.out;

  const Result unknown = zelbar("sweep --base " + (examples() / "design_ip.json").string() + " " +
                                file("bad.csv", "rotor.sped\n3\n"));
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(err_.find("bad.csv:1: \"rotor.sped\" is not a case key"), std::string::npos) << err_;
  EXPECT_EQ(zelbar("sweep --base " + (dir_ / "none.json").string() + " " + table).status, 2);
}

// A warm-started sweep runs in chains of 8 consecutive rows whatever the
// workers; each row after a chain's first starts warm, and says so.
TEST_F(CaseCommands, AWarmStartedSweepSaysWhichRowsStartedWarmOnAnyNumberOfWorkers) {
  std::string table = "rotor.search,process.temperature\n";
  for (int i = 0; i < 10; ++i) table += "false," + std::to_string(80 + i) + "\n";
  const std::string base = (examples() / "design_ip.json").string(), rows = file("warm.csv", table);
  const Result one = zelbar("sweep -j 1 --warm-start --base " + base + " " + rows);
  ASSERT_EQ(one.status, 0) << err_;
  EXPECT_EQ(zelbar("sweep -j 3 --warm-start --base " + base + " " + rows).out, one.out);
  std::istringstream lines(one.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_TRUE(line.ends_with(",warm_started")) << line;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(line.ends_with(i % 8 == 0 ? ",false" : ",true")) << "row " << i + 1 << ": " << line;
  }
  EXPECT_EQ(zelbar("sweep -j 1 --base " + base + " " + rows).out.find("warm_started"), std::string::npos);
  EXPECT_NE(zelbar("sweep --warm-start " + rows).status, 0);  // the host sweep's rows are the component's
}

// Cases that leave the window otherwise than they found it, run one after
// another on one engine: each gives what it gives alone in a new process.
TEST_F(CaseCommands, ManyCasesInOneRunGiveWhatEachGivesAlone) {
  const std::vector<std::string> files = {
      (examples() / "design_ip.json").string(),
      file("noiso.json", R"({"zelbar_case": 1, "model": {"cell_model": "Valtrope", "isotherms": ["Langmuir"]}})"),
      (examples() / "purge.json").string(),
      (examples() / "design_si.json").string(),
      (examples() / "other_model.json").string(),
      file("hot.json", R"({"zelbar_case": 1, "process": {"temperature": 130}, "reactivation": {"flow": "parallel"}})"),
      (dir_ / "noiso.json").string(),
      (examples() / "design_ip.json").string()};
  std::string all;
  for (const std::string& f : files) all += " " + f;
  const Result together = zelbar("run --format json" + all);
  EXPECT_EQ(together.status, 1) << err_;  // noiso.json fails, its counters those of a new engine
  const json list = json::parse(together.out);
  ASSERT_EQ(list.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const json alone = json::parse(zelbar("run --format json " + files[i]).out);
    EXPECT_EQ(list[i], alone.at(0)) << files[i];
  }
  EXPECT_TRUE(list[1]["results"].is_null());
  EXPECT_FALSE(list[5]["warnings"].empty());
}

// The rows of a sweep over a base case, on one worker and on three, are the
// rows each swept alone in a new process: after a failing row, a row with
// the purge feedback, a row with another cell model and a replaced inlet.
TEST_F(CaseCommands, SweepRowsOverABaseCaseGiveWhatEachGivesAlone) {
  const std::string header =
      "model.cell_model,model.isotherms,reactivation.share,purge.share,purge.flow,purge.to_reactivation,"
      "rotor.search,rotor.speed,process.temperature\n";
  const std::vector<std::string> rows = {
      ",,,,,,,,",
      "Valtrope,Langmuir,,,,,,,",
      ",,90,30,parallel,true,false,12,",
      "Pellan Type 1,Langmuir,,,,,,,130",
      "Valtrope,Langmuir,,,,,,,",
      ",,,,,,,,"};
  std::string table = header;
  for (const std::string& r : rows) table += r + "\n";
  const std::string tableFile = file("rows.csv", table);
  for (const char* base : {"design_ip.json", "design_si.json"}) {
    const std::string baseFile = (examples() / base).string();
    const Result one = zelbar("sweep -j 1 --base " + baseFile + " " + tableFile);
    EXPECT_EQ(one.status, 1) << err_;  // the Valtrope rows fail
    EXPECT_EQ(zelbar("sweep -j 3 --base " + baseFile + " " + tableFile).out, one.out) << base;
    std::istringstream lines(one.out);
    std::string line;
    std::getline(lines, line);
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_TRUE(std::getline(lines, line)) << base;
      const Result alone = zelbar("sweep --base " + baseFile + " " + file("row.csv", header + rows[i] + "\n"));
      EXPECT_EQ(alone.out, one.out.substr(0, one.out.find('\n') + 1) + line + "\n") << base << " row " << i + 1;
    }
    EXPECT_NE(one.out.find("Pellan Type 1"), std::string::npos);
  }
}

// The table of `zelbar run` shows each result of the JSON output in its
// column, in the units of its caption, to the decimals of its row: in both
// unit systems, the purge column without a relative humidity.
TEST_F(CaseCommands, TheTableShowsEachResultInItsColumnAndUnits) {
  struct Row {
    std::string caption;
    const char* key;
    int decimals;
  };
  for (const std::string units : {"ip", "si"}) {
    SCOPED_TRACE(units);
    const bool si = units == "si";
    const std::string deg = "\xC2\xB0";
    const Row rows[] = {
        {"Outlet temperature, " + deg + (si ? "C" : "F"), "outlet_temperature", 2},
        {std::string("Outlet moisture, ") + (si ? "g/kg" : "gr/lb"), "outlet_moisture", 2},
        {std::string("Heat, ") + (si ? "kJ/kg H2O" : "BTU/lb H2O"), "heat_per_water", 0},
        {"Dew point, " + deg + (si ? "C" : "F"), "dew_point", 1},
        {std::string("Pressure drop, ") + (si ? "Pa" : "in. WC"), "pressure_drop", si ? 0 : 2},
        {"Outlet RH, %", "outlet_rh", 1},
    };
    const std::string purge = (examples() / "purge.json").string();
    const json results = runOne(purge, "--units " + units)["results"];
    const Result table = zelbar("run --units " + units + " " + purge);
    ASSERT_EQ(table.status, 0) << err_;
    std::map<std::string, std::vector<std::string>> cells;  // by caption
    std::istringstream lines(table.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
      std::vector<std::string> numbers;
      while (!w.empty() && (std::isdigit(static_cast<unsigned char>(w.back().back())) || w.back() == "n/a")) {
        numbers.insert(numbers.begin(), w.back());
        w.pop_back();
      }
      std::string caption;
      for (const std::string& word : w) caption += (caption.empty() ? "" : " ") + word;
      cells[caption] = numbers;
    }
    for (const Row& row : rows) {
      const std::vector<std::string>& shown = cells[row.caption];
      const bool withPurge = std::string(row.key) != "outlet_rh";
      ASSERT_EQ(shown.size(), withPurge ? 3u : 2u) << row.caption << "\n" << table.out;
      int column = 0;
      for (const char* section : {"process", "reactivation", "purge"}) {
        if (column == static_cast<int>(shown.size())) break;
        const std::string& text = shown[column++];
        const double value = results[section][row.key].get<double>();
        const size_t point = text.find('.');
        EXPECT_EQ(point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1), row.decimals)
            << row.caption << ", " << section << ": " << text;
        EXPECT_LE(std::abs(std::stod(text) - value), 0.5 * std::pow(10.0, -row.decimals) * (1 + 1e-9))
            << row.caption << ", " << section << ": " << text << " for " << value;
      }
    }
    for (const auto& [caption, key] : {std::pair{"Temperature balance", "temperature_balance"},
                                       {"Moisture balance", "moisture_balance"}}) {
      const size_t at = table.out.find(caption);
      ASSERT_NE(at, std::string::npos) << caption;
      const double shown = std::stod(table.out.substr(at + std::string(caption).size()));
      EXPECT_LE(std::abs(shown - results[key].get<double>() * 100), 0.005 * (1 + 1e-9)) << caption;
    }
  }
}

}  // namespace

// The displayed width of a UTF-8 line: a "°" is two bytes and one column.
size_t columns(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

TEST_F(CaseCommands, TheResultTableLinesUpRowsWithDegreeSigns) {
  const Result r = zelbar("run " + (examples() / "purge.json").string());
  ASSERT_EQ(r.status, 0) << err_;
  std::istringstream lines(r.out);
  std::string header, line;
  while (std::getline(lines, header) && (header.find("Process") == std::string::npos || header.find("Purge") == std::string::npos)) {
  }
  ASSERT_FALSE(header.empty());
  int rows = 0;
  while (std::getline(lines, line) && !line.empty()) {
    EXPECT_EQ(columns(line), columns(header)) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 6);  // temperature, moisture, heat, dew point, pressure drop, relative humidity
}

// A file meant for another command says which one; an unknown case key
// names the nearest; "-" reads standard input; -V prints the version.
TEST_F(CaseCommands, InputMistakesAreAnsweredWithWhatWasMeant) {
  const std::string caseFile = (examples() / "design_ip.json").string();
  const std::string fixedSpeed = file("fixed.json", R"({"zelbar_case": 1, "rotor": {"search": false}})");
  const std::string host = file("host.json", R"({"iSect1Ti": 86, "iDLL": true})");
  const std::string table = file("table.csv", "process.temperature,rotor.speed\n80,10\n");
  const std::string typo = file("typo.json", R"({"zelbar_case": 1, "rotor": {"sped": 3}})");
  struct Mistake {
    std::string args;
    const char* says;
  };
  std::vector<Mistake> mistakes = {
      {"calc " + caseFile, "it is a case file, which `zelbar run` runs"},
      {"run " + host, "it holds calls of the public class, which `zelbar calc` runs"},
      {"sweep " + table, "it is a table of case keys, which `zelbar sweep --base CASE.json` runs"},
      {"run " + typo, "\"rotor.sped\" is not a case key (did you mean \"rotor.speed\"?)"},
  };
#ifdef ZELBAR_WITH_FIT
  mistakes.push_back({"fit --base " + fixedSpeed + " --points " + table + " --params rate_constant",
                      "it is a table of case keys, which `zelbar sweep --base CASE.json` runs"});
#else
  static_cast<void>(fixedSpeed);
#endif
  for (const auto& m : mistakes) {
    EXPECT_EQ(zelbar(m.args).status, 2) << m.args;
    EXPECT_NE(err_.find(m.says), std::string::npos) << m.args << ": " << err_;
  }
  const Result fromInput = zelbar("run --format json - < " + caseFile);
  ASSERT_EQ(fromInput.status, 0) << err_;
  EXPECT_EQ(json::parse(fromInput.out).at(0).at("results"), runOne(caseFile).at("results"));
  const Result version = zelbar("-V");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("zelbar ", 0), 0u) << version.out;
}
