// `zelbar calc [--json] [CASE.json ...]`: host calls of the public class in
// one process, after the component's start-up, as a host program makes them.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "file_kind.h"
#include "io/document.h"
#include "model/units.h"
#include "text_table.h"
#include "window_mode_inputs.h"

namespace zelbar::cli {

namespace {

using nlohmann::json;

// A file that cannot be used: exit status 2.
struct UnusableFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Call {
  bool newInstance = false;
  std::vector<std::pair<const PropertyInfo*, PropertyValue>> inputs;
  std::vector<std::pair<ui::Control*, json>> window;
};

struct Outcome {
  std::map<std::string, double> inputs;  // the object's i-properties at the call, booleans as 1 or 0
  bool inputSection3 = false;            // the inputs give section 3 a share
  bool resultSection3 = false;           // the run had a section 3
  std::vector<std::string> ignored;      // inputs of the call unused because iDLL is false
  std::map<std::string, double> outputs;
  std::string oError;
  bool failed = false;
  int errorNumber = 0;
  std::string errorDescription;
  long cycles = 0, evaluations = 0;
  std::vector<std::pair<double, double>> trials;  // rev/h, gr/lb
  std::vector<std::string> messages;
};

PropertyValue inputValue(const PropertyInfo& p, const json& v, const std::string& where) {
  if (p.type == PropertyType::Boolean) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
  } else if (p.type == PropertyType::Double) {
    if (v.is_number() && !v.is_boolean()) return v.get<double>();
  } else if (v.is_string()) {
    return v.get<std::string>();
  }
  throw UnusableFile(where + ": \"" + p.name + "\" has the wrong type");
}

void checkWindowValue(const ui::Control& c, const json& v, const std::string& where) {
  bool ok = false;
  switch (c.kind()) {
    case ui::Kind::TextBox: ok = v.is_string() || (v.is_number() && !v.is_boolean()); break;
    case ui::Kind::CheckBox: ok = v.is_boolean() || (v.is_number_integer() && (v == 0 || v == 1)); break;
    case ui::Kind::OptionButton: ok = v.is_boolean(); break;
    default: throw UnusableFile(where + ": window control \"" + c.fullName() + "\" cannot be set");
  }
  if (!ok) throw UnusableFile(where + ": window control \"" + c.fullName() + "\" has a value of the wrong type");
}

Call parseCall(const json& obj, const std::string& where, const FrmMain& frm) {
  if (!obj.is_object()) throw UnusableFile(where + ": a call must be a JSON object");
  Call call;
  for (const auto& [key, v] : obj.items()) {
    if (key == "new_instance") {
      if (!v.is_boolean()) throw UnusableFile(where + ": \"new_instance\" must be true or false");
      call.newInstance = v.get<bool>();
    } else if (key == "window") {
      if (!v.is_object()) throw UnusableFile(where + ": \"window\" must be an object");
      for (const auto& [name, value] : v.items()) {
        ui::Control* c = frm.findByFullName(name);
        if (!c) throw UnusableFile(where + ": unknown window control \"" + name + "\"");
        checkWindowValue(*c, value, where);
        call.window.emplace_back(c, value);
      }
    } else {
      const PropertyInfo* p = findProperty(key);
      if (!p || std::string(p->name) != key || key[0] != 'i')
        throw UnusableFile(where + ": unknown key \"" + key + "\"");
      call.inputs.emplace_back(p, inputValue(*p, v, where));
    }
  }
  return call;
}

// Parses a case file, naming the key whose value could not be read where
// there is one (a number beyond the range of a double: {"iSect1Ti": 1e400}).
json parseCaseFile(const std::string& text, const std::string& file) {
  try {
    return io::parseDocument(text, file);
  } catch (const io::DocumentError& e) {
    throw UnusableFile(e.what());
  }
}

std::vector<Call> readCases(const std::vector<std::string>& files, const FrmMain& frm) {
  std::vector<Call> calls;
  for (const std::string& file : files) {
    const FileText content = readWholeFile(file);
    if (content.error) throw UnusableFile(file + ": cannot be read (" + *content.error + ")");
    try {
      const json doc = parseCaseFile(content.text, file);
      if (doc.is_array()) {
        for (size_t i = 0; i < doc.size(); ++i)
          calls.push_back(parseCall(doc[i], file + " [" + std::to_string(i) + "]", frm));
      } else {
        calls.push_back(parseCall(doc, file, frm));
      }
    } catch (const UnusableFile& e) {
      throw UnusableFile(e.what() + otherKindNote(content.text, FileKind::HostCalls));
    }
  }
  return calls;
}

void setWindowControl(ui::Control& c, const json& v, const Locale& locale) {
  switch (c.kind()) {
    case ui::Kind::TextBox:
      static_cast<ui::TextBox&>(c).setText(v.is_string() ? v.get<std::string>()
                                                         : numberToText(v.get<double>(), locale));
      break;
    case ui::Kind::CheckBox:
      static_cast<ui::CheckBox&>(c).setValue(v.is_boolean() ? (v.get<bool>() ? 1 : 0) : v.get<int>());
      break;
    default:
      static_cast<ui::OptionButton&>(c).setValue(v.get<bool>());
      break;
  }
}

Outcome runCall(Engine& engine, clsZelbar& instance, const Call& call) {
  auto& recorder = engine.app.headlessMessageBox;
  const size_t shownBefore = recorder.shown.size();
  Outcome out;
  try {
    for (const auto& [control, value] : call.window) setWindowControl(*control, value, engine.app.locale);
    for (const auto& [p, value] : call.inputs) instance.put(p->n, value);
    instance.Calculate();
  } catch (const RuntimeError& e) {
    out.failed = true;
    out.errorNumber = e.number();
    out.errorDescription = e.description();
  }
  // The inputs as the call left them (a calculation does not change them).
  for (const PropertyInfo& p : clsZelbarProperties()) {
    if (p.name[0] != 'i') continue;
    const PropertyValue v = instance.get(p.n);
    out.inputs[p.name] = std::holds_alternative<bool>(v) ? std::get<bool>(v) : std::get<double>(v);
  }
  out.inputSection3 = instance.iSect3Fraction > 0;
  if (!instance.iDLL)
    for (const PropertyInfo& p : clsZelbarProperties()) {
      const bool given = std::any_of(call.inputs.begin(), call.inputs.end(), [&](auto& in) { return in.first == &p; });
      if (given && ignoredInWindowMode(p, instance.get(p.n))) out.ignored.emplace_back(p.name);
    }
  out.resultSection3 = engine.state.Sect3Fraction > 0;
  for (const PropertyInfo& p : clsZelbarProperties()) {
    if (p.name[0] != 'o') continue;
    const PropertyValue v = instance.get(p.n);
    if (auto d = std::get_if<double>(&v)) out.outputs[p.name] = *d;
  }
  out.oError = instance.oError;
  out.cycles = engine.frmMain.solver.cycles;
  out.evaluations = engine.frmMain.solver.evaluations;
  for (const auto& [rph, w] : engine.frmMain.trials) out.trials.emplace_back(rph, w * units::kGrainsPerLb);
  for (size_t i = shownBefore; i < recorder.shown.size(); ++i) out.messages.push_back(recorder.shown[i].prompt);
  return out;
}

// The warning for a call with iDLL false: its result is not that of its
// inputs, and not the same in another process.
void warnWindowMode(size_t call, const Outcome& o) {
  std::cerr << "zelbar calc: call " << call << ": iDLL is false, so the engine calculated its window's own case "
            << "and the result depends on what ran before in this process";
  if (!o.ignored.empty()) {
    std::cerr << "; ignored:";
    for (const std::string& name : o.ignored) std::cerr << " " << name;
  }
  std::cerr << "\n";
}

json toJson(const Outcome& o) {
  json j = json::object();
  for (const PropertyInfo& p : clsZelbarProperties()) {
    if (p.name[0] != 'o') continue;
    if (p.type == PropertyType::String)
      j[p.name] = o.oError;
    else
      j[p.name] = o.outputs.at(p.name);
  }
  j["error"] = o.failed ? json{{"number", o.errorNumber}, {"description", o.errorDescription}} : json(nullptr);
  j["cycles"] = o.cycles;
  j["evaluations"] = o.evaluations;
  j["trials"] = json::array();
  for (const auto& [rph, w] : o.trials) j["trials"].push_back({{"rph", rph}, {"oSect1Wout", w}});
  j["messages"] = o.messages;
  return j;
}

// A number with a fixed count of decimals; one that rounds to zero is
// written without a sign ("0.00", not "-0.00").
std::string num(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  const std::string text = buf;
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) return text.substr(1);
  return text;
}

// One line of a table: a caption and a column per section (process,
// reactivation, purge).
void tableRow(std::ostream& os, const std::string& caption, const std::vector<std::string>& cells) {
  static const TableLayout layout{"  ", 26, {12, 14, 12}};
  os << cli::tableRow(layout, caption, cells) << "\n";
}

// The values of one quantity for the sections shown.
std::vector<std::string> perSection(const std::map<std::string, double>& v, const std::vector<std::string>& names,
                                    bool section3, int decimals) {
  std::vector<std::string> cells;
  for (size_t k = 0; k < names.size() && (k < 2 || section3); ++k) cells.push_back(num(v.at(names[k]), decimals));
  return cells;
}

std::vector<std::string> sectionNames(bool section3) {
  if (section3) return {"Process", "Reactivation", "Purge"};
  return {"Process", "Reactivation"};
}

std::string speedText(double rph) {
  if (rph == 0) return "chosen by the speed search";
  if (rph < 0) return "as the previous calculation left it";
  return num(rph, 1) + " rev/h";
}

void printInputs(std::ostream& os, const Outcome& o) {
  const auto& v = o.inputs;
  const bool s3 = o.inputSection3;
  tableRow(os, "Inputs", sectionNames(s3));
  tableRow(os, "Inlet temperature, \xC2\xB0" "F", perSection(v, {"iSect1Ti", "iSect2Ti", "iSect3Ti"}, s3, 2));
  tableRow(os, "Inlet moisture, gr/lb", perSection(v, {"iSect1Wi", "iSect2Wi", "iSect3Wi"}, s3, 2));
  tableRow(os, "Face velocity, sfpm", perSection(v, {"iSect1Vel", "iSect2Vel", "iSect3Vel"}, s3, 1));
  // The process share is what the others leave (iSect1Fraction is not read).
  std::map<std::string, double> shares = {{"process", 360 - v.at("iSect2Fraction") - v.at("iSect3Fraction")},
                                          {"iSect2Fraction", v.at("iSect2Fraction")},
                                          {"iSect3Fraction", v.at("iSect3Fraction")}};
  tableRow(os, "Share of the face, degrees", perSection(shares, {"process", "iSect2Fraction", "iSect3Fraction"}, s3, 1));
  os << "  Rotor speed " << speedText(v.at("iRPH")) << "; depth " << num(v.at("iRotorDepthmm"), 1)
     << " mm; elevation " << num(v.at("iElevation"), 0) << " ft; purge feedback "
     << (v.at("iPurgeReact") != 0 ? "on" : "off") << "\n";
  if (v.at("iDLL") == 0)
    os << "  iDLL is false: the engine calculated its window's own case, not these inputs\n";
  os << "\n";
}

void printResults(std::ostream& os, const Outcome& o) {
  const auto& v = o.outputs;
  const bool s3 = o.resultSection3;
  os << "  Rotor speed " << num(v.at("oRPH"), 1) << " rev/h";
  if (!o.trials.empty()) os << " (chosen by the speed search from " << o.trials.size() << " trials)";
  os << "; " << o.cycles << " cycles, " << o.evaluations << " cell evaluations in the last run\n\n";
  tableRow(os, "", sectionNames(s3));
  tableRow(os, "Outlet temperature, \xC2\xB0" "F", perSection(v, {"oSect1Tout", "oSect2Tout", "oSect3Tout"}, s3, 2));
  tableRow(os, "Outlet moisture, gr/lb", perSection(v, {"oSect1Wout", "oSect2Wout", "oSect3Wout"}, s3, 2));
  tableRow(os, "Heat, BTU/lb H2O", perSection(v, {"oSect1BTUlbout", "oSect2BTUlbout", "oSect3BTUlbout"}, s3, 0));
  tableRow(os, "Dew point, \xC2\xB0" "F", perSection(v, {"oDewPtTemp1", "oDewPtTemp2", "oDewPtTemp3"}, s3, 1));
  tableRow(os, "Pressure drop, in. WC", perSection(v, {"oDeltaP1", "oDeltaP2", "oDeltaP3"}, s3, 3));
  os << "\n";
  tableRow(os, "Temperature balance", {num(v.at("oTbalance") * 100, 2) + "%"});
  tableRow(os, "Moisture balance", {num(v.at("oWbalance") * 100, 2) + "%"});
  if (!o.trials.empty()) {
    os << "\n  Speed search\n  " << "     rev/h   outlet moisture, gr/lb\n";
    char line[80];
    for (const auto& [rph, w] : o.trials) {
      std::snprintf(line, sizeof line, "  %10.1f   %10.4f\n", rph, w);
      os << line;
    }
  }
}

// Each call: its inputs, then its results, or its error alone when it
// failed (the outputs it left are those of an earlier call).
void printTable(std::ostream& os, const std::vector<Outcome>& outcomes) {
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& o = outcomes[i];
    if (outcomes.size() > 1) os << "Call " << i + 1 << "\n";
    printInputs(os, o);
    if (o.failed)
      os << "  error " << o.errorNumber << ": " << o.errorDescription << "\n";
    else
      printResults(os, o);
    for (const std::string& m : o.messages) os << "  message: " << m << "\n";
    os << "\n";
  }
}

}  // namespace

Action addCalc(CLI::App& app) {
  auto* sub = app.add_subcommand("calc", "Run host calculations of the public class (design case without a file)");
  struct Options {
    bool json = false;
    std::vector<std::string> files;
    std::string configDir;
    int searchJobs = 0;
  };
  auto opt = std::make_shared<Options>();
  addSearchJobsOption(sub, opt->searchJobs);
  sub->add_flag("--json", opt->json, "Print a JSON list with one object per call");
  addConfigDirOption(sub, opt->configDir);
  sub->add_option("cases", opt->files, "Case files: a JSON object or a list of them, each one call");
  return [opt]() {
    auto engine = std::make_unique<Engine>();
    auto settings = useIniSettings(*engine, opt->configDir);
    useUserLocale(*engine);
    useSearchJobs(*engine, opt->searchJobs);
    std::vector<Outcome> outcomes;
    try {
      engine->Main();
    } catch (const RuntimeError& e) {
      std::cerr << "zelbar calc: start-up failed: error " << e.number() << ": " << e.description() << "\n";
      return 1;
    }
    std::vector<std::unique_ptr<clsZelbar>> instances;
    instances.push_back(std::make_unique<clsZelbar>(*engine));
    if (opt->files.empty()) {
      applyDesignCase(*instances.back());
      outcomes.push_back(runCall(*engine, *instances.back(), Call{}));
    } else {
      std::vector<Call> calls;
      try {
        calls = readCases(opt->files, engine->frmMain);
      } catch (const UnusableFile& e) {
        std::cerr << "zelbar calc: " << e.what() << "\n";
        return 2;
      } catch (const nlohmann::json::exception& e) {
        std::cerr << "zelbar calc: " << e.what() << "\n";
        return 2;
      }
      for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].newInstance && i > 0) instances.push_back(std::make_unique<clsZelbar>(*engine));
        outcomes.push_back(runCall(*engine, *instances.back(), calls[i]));
        if (outcomes.back().inputs.at("iDLL") == 0) warnWindowMode(i + 1, outcomes.back());
      }
    }
    if (opt->json) {
      json list = json::array();
      for (const Outcome& o : outcomes) list.push_back(toJson(o));
      std::cout << io::dumpDocument(list, 2) << "\n";
    } else {
      std::cout << "Zelbar " << engine->app.versionMajor << "." << engine->app.versionMinor << "."
                << engine->app.versionRevision << (opt->files.empty() ? ": the design case" : "")
                << " (component mode, inch-pound units)\n\n";
      printTable(std::cout, outcomes);
    }
    if (!outputWritten(std::cout, "calc")) return 2;
    for (const Outcome& o : outcomes)
      if (o.failed) return 1;
    return 0;
  };
}

}  // namespace zelbar::cli
