// `zelbar run CASE.json... [--units ip|si] [--format table|json|csv]
// [--profiles] [-o FILE]`: runs each case as a user at the window does, as in
// an engine of its own (one start-up, set back before each case), and prints
// its inputs, warnings and results, with --profiles also what the last solver
// run recorded. A file that cannot be used is reported and the others still
// run.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "case/case.h"
#include "io/document.h"
#include "case_options.h"
#include "toolkit/errors.h"
#include "case_output.h"
#include "cli_common.h"
#include "commands.h"
#include "file_kind.h"
#include "profile_output.h"
#include "sweep_table.h"

namespace zelbar::cli {

namespace {

constexpr int kRunFailedStatus = 1;
constexpr int kUnusableStatus = 2;  // wins over a failed run

enum class Format { Table, Json, Csv };

struct Ran {
  std::string file;
  cases::RunResult result;
};

void writeJson(std::ostream& os, const std::vector<Ran>& runs) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Ran& r : runs) {
    nlohmann::ordered_json one = {{"file", r.file}};
    one.update(cases::runResultToJson(r.result));
    list.push_back(std::move(one));
  }
  os << io::dumpDocument(list, 2) << "\n";
}

// One record a case: the file, every case key, then the results.
void writeCsv(std::ostream& os, const std::vector<Ran>& runs, bool withProfiles) {
  std::vector<std::string> header = {"file"};
  for (const std::string& key : cases::caseKeys()) header.push_back(key);
  for (const std::string& name : caseResultColumns()) header.push_back(name);
  writeCsvRecord(os, header);
  for (const Ran& r : runs) {
    std::vector<std::string> fields = {r.file};
    const nlohmann::ordered_json doc = cases::caseToJson(r.result.input);
    for (const std::string& key : cases::caseKeys()) {
      std::string pointer = "/" + key;
      for (char& c : pointer)
        if (c == '.') c = '/';
      const nlohmann::ordered_json& v = doc.at(nlohmann::ordered_json::json_pointer(pointer));
      if (v.is_string()) {
        fields.push_back(v.get<std::string>());
      } else if (v.is_number_integer()) {
        fields.push_back(v.dump());
      } else if (v.is_number()) {
        fields.push_back(digits17Text(v.get<double>()));
      } else if (v.is_array()) {
        std::string joined;
        for (const auto& item : v)
          joined += (joined.empty() ? "" : ";") + (item.is_string() ? item.get<std::string>() : digits17Text(item.get<double>()));
        fields.push_back(joined);
      } else {
        fields.push_back(v.dump());
      }
    }
    for (std::string& f : caseResultFields(r.result)) fields.push_back(std::move(f));
    writeCsvRecord(os, fields);
  }
  std::vector<FileProfiles> recorded;
  for (const Ran& r : runs)
    if (r.result.profiles) recorded.emplace_back(r.file, &*r.result.profiles);
  if (withProfiles) writeProfileCsv(os, recorded);
}

}  // namespace

Action addRun(CLI::App& app) {
  auto* sub = app.add_subcommand("run", "Run case files as the main window runs them");
  struct Options {
    std::vector<std::string> files;
    std::optional<cases::UnitSystem> units;
    std::string format = "table";
    std::string output;
    bool profiles = false;
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("cases", opt->files, "Case files (JSON)")->required();
  addUnitsOption(sub, opt->units, "Unit system of the output (default: each case's own)");
  sub->add_option("--format", opt->format, "Output format: table, json or csv (default: table)")
      ->transform(CLI::IsMember({"table", "json", "csv"}, CLI::ignore_case));
  sub->add_flag("--profiles", opt->profiles,
               "Add the last cycle's outlet air by time step, the matrix through the depth and the convergence "
               "history");
  sub->add_option("-o,--output", opt->output, "Output file, written whole or not at all (default: standard output)");
  return [opt]() {
    int status = 0;
    std::vector<Ran> runs;
    // One start-up for all the cases; each runs as in an engine of its own.
    cases::CaseEngine engine(Locale::fromEnvironment());
    for (const std::string& file : opt->files) {
      try {
        const cases::Case c = readCaseArgument(file);
        Ran ran{file, cases::runCase(engine, c, opt->units, nullptr, opt->profiles)};
        if (ran.result.error) {
          std::cerr << "zelbar run: " << file << ": error " << ran.result.error->number << ": "
                    << ran.result.error->description << "\n";
          status = std::max(status, kRunFailedStatus);
        }
        runs.push_back(std::move(ran));
      } catch (const cases::CaseError& e) {
        std::cerr << "zelbar run: " << (e.source.empty() ? file + ": " : "") << e.what()
                  << otherKindNoteOf(file, FileKind::CaseFile) << "\n";
        status = kUnusableStatus;
      } catch (const RuntimeError& e) {
        std::cerr << "zelbar run: " << file << ": start-up failed: error " << e.number() << ": " << e.description()
                  << "\n";
        status = std::max(status, kRunFailedStatus);
      }
    }
    std::ostringstream text;
    const Format format = opt->format == "json" ? Format::Json : opt->format == "csv" ? Format::Csv : Format::Table;
    switch (format) {
      case Format::Json: writeJson(text, runs); break;
      case Format::Csv: writeCsv(text, runs, opt->profiles); break;
      case Format::Table:
        for (const Ran& r : runs) {
          printCaseTable(text, r.file, r.result);
          if (r.result.profiles) printProfileTable(text, *r.result.profiles, r.result.units);
        }
        break;
    }
    if (!writeOutput("run", opt->output, text.str())) return kUnusableStatus;
    return status;
  };
}

}  // namespace zelbar::cli
