// `zelbar calc [--json] [CASE.json ...]`: host calls of the public class in
// one process, after the component's start-up, as a host program makes them.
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
#include "model/units.h"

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

// The JSON library's message without its "[json.exception.…]" tag.
std::string jsonMessage(const json::exception& e) {
  const std::string what = e.what();
  const size_t tagEnd = what.find("] ");
  return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

// Parses a case file, naming the key whose value could not be read where
// there is one (a number beyond the range of a double: {"iSect1Ti": 1e400}).
json parseCaseFile(const std::string& text, const std::string& file) {
  std::string key;  // the last key read
  auto track = [&key](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key) key = parsed.get<std::string>();
    return true;
  };
  try {
    return json::parse(text, track);
  } catch (const json::out_of_range& e) {
    const std::string at = key.empty() ? "" : "\"" + key + "\": ";
    throw UnusableFile(file + ": " + at + "a number outside the range of a double (" + jsonMessage(e) + ")");
  } catch (const json::exception& e) {
    throw UnusableFile(file + ": not valid JSON (" + jsonMessage(e) + ")");
  }
}

std::vector<Call> readCases(const std::vector<std::string>& files, const FrmMain& frm) {
  std::vector<Call> calls;
  for (const std::string& file : files) {
    const FileText content = readWholeFile(file);
    if (content.error) throw UnusableFile(file + ": cannot be read (" + *content.error + ")");
    const json doc = parseCaseFile(content.text, file);
    if (doc.is_array()) {
      for (size_t i = 0; i < doc.size(); ++i)
        calls.push_back(parseCall(doc[i], file + " [" + std::to_string(i) + "]", frm));
    } else {
      calls.push_back(parseCall(doc, file, frm));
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

std::string num(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

void printTable(std::ostream& os, const std::vector<Outcome>& outcomes) {
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& o = outcomes[i];
    const auto& v = o.outputs;
    if (outcomes.size() > 1) os << "Call " << i + 1 << "\n";
    if (o.failed) os << "  error " << o.errorNumber << ": " << o.errorDescription << "\n";
    os << "  Rotor speed " << num(v.at("oRPH"), 1) << " rev/h";
    if (!o.trials.empty()) os << " (chosen by the speed search from " << o.trials.size() << " trials)";
    os << "; " << o.cycles << " cycles, " << o.evaluations << " cell evaluations in the last run\n\n";
    char line[160];
    std::snprintf(line, sizeof line, "  %-26s %12s %14s %12s\n", "", "Process", "Reactivation", "Purge");
    os << line;
    auto row = [&](const char* caption, const char* a, const char* b, const char* c, int decimals) {
      std::snprintf(line, sizeof line, "  %-26s %12s %14s %12s\n", caption, num(v.at(a), decimals).c_str(),
                    num(v.at(b), decimals).c_str(), num(v.at(c), decimals).c_str());
      os << line;
    };
    row("Outlet temperature, \xC2\xB0" "F", "oSect1Tout", "oSect2Tout", "oSect3Tout", 2);
    row("Outlet moisture, gr/lb", "oSect1Wout", "oSect2Wout", "oSect3Wout", 2);
    row("Heat, BTU/lb H2O", "oSect1BTUlbout", "oSect2BTUlbout", "oSect3BTUlbout", 0);
    row("Dew point, \xC2\xB0" "F", "oDewPtTemp1", "oDewPtTemp2", "oDewPtTemp3", 1);
    row("Pressure drop, in. WC", "oDeltaP1", "oDeltaP2", "oDeltaP3", 3);
    std::snprintf(line, sizeof line, "\n  %-26s %11.2f%%\n  %-26s %11.2f%%\n", "Temperature balance",
                  v.at("oTbalance") * 100, "Moisture balance", v.at("oWbalance") * 100);
    os << line;
    if (!o.trials.empty()) {
      os << "\n  Speed search\n  " << "     rev/h   outlet moisture, gr/lb\n";
      for (const auto& [rph, w] : o.trials) {
        std::snprintf(line, sizeof line, "  %10.1f   %10.4f\n", rph, w);
        os << line;
      }
    }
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
  };
  auto opt = std::make_shared<Options>();
  sub->add_flag("--json", opt->json, "Print a JSON list with one object per call");
  addConfigDirOption(sub, opt->configDir);
  sub->add_option("cases", opt->files, "Case files: a JSON object or a list of them, each one call");
  return [opt]() {
    auto engine = std::make_unique<Engine>();
    auto settings = useIniSettings(*engine, opt->configDir);
    useUserLocale(*engine);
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
        std::cerr << "zelbar calc: " << jsonMessage(e) << "\n";
        return 2;
      }
      for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].newInstance && i > 0) instances.push_back(std::make_unique<clsZelbar>(*engine));
        outcomes.push_back(runCall(*engine, *instances.back(), calls[i]));
      }
    }
    if (opt->json) {
      json list = json::array();
      for (const Outcome& o : outcomes) list.push_back(toJson(o));
      std::cout << list.dump(2) << "\n";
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
