// `zelbar eval NAME ARG...`: evaluates one engine function with the sorbent
// parameters of the window's design texts; arguments in decimal-point
// notation whatever the locale.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "psychro/psychrometrics.h"
#include "sorbent/isotherms.h"
#include "toolkit/errors.h"

namespace zelbar::cli {

namespace {

struct Function {
  const char* name;
  const char* arguments;  // in order, with their units
  const char* result;     // with its unit
  int arity;
  std::function<double(std::vector<double>&, const sorbent::SorbentParams&)> eval;
};

// Every function `eval` offers, in the order the help lists them. Humidity
// ratios are kg water per kg dry air, loadings kg water per kg matrix,
// relative humidities and shares fractions (0.3 for 30 %).
const std::vector<Function>& functions() {
  using namespace psychro;
  using namespace sorbent;
  static const std::vector<Function> table = {
      {"SatPress", "temperature °C", "saturation vapour pressure, atm", 1,
       [](auto& a, auto&) { return SatPress(a[0]); }},
      {"HumRatio", "vapour pressure, total pressure (one unit)", "humidity ratio, kg/kg", 2,
       [](auto& a, auto&) { return static_cast<double>(HumRatio(a[0], a[1])); }},
      {"DPx", "humidity ratio kg/kg, pressure psia", "dew point °F, then the humidity ratio used", 2,
       [](auto& a, auto&) { return DPx(a[0], a[1]); }},
      {"Enthalpy", "temperature °C, humidity ratio kg/kg", "enthalpy, kJ per kg dry air", 2,
       [](auto& a, auto&) { return Enthalpy(a[0], a[1]); }},
      {"TempFromEnthalpy", "enthalpy kJ/kg dry air, humidity ratio kg/kg", "temperature, °C", 2,
       [](auto& a, auto&) { return TempFromEnthalpy(a[0], a[1]); }},
      {"eW", "relative humidity", "loading (segmented)", 1, [](auto& a, auto& p) { return eW(a[0], p); }},
      {"eW3", "relative humidity", "loading (Langmuir)", 1, [](auto& a, auto& p) { return eW3(a[0], p); }},
      {"eW4", "relative humidity", "loading (Freundlich)", 1, [](auto& a, auto& p) { return eW4(a[0], p); }},
      {"eW5", "relative humidity, reference pressure atm, desiccant share, shape", "loading (Brandemeuhl)", 4,
       [](auto& a, auto&) { return eW5(a[0], a[1], a[2], a[3]); }},
      {"eW7", "relative humidity, reference pressure atm, desiccant share, shape",
       "loading (Brandemeuhl with the adsorb heat factor)", 4,
       [](auto& a, auto& p) { return eW7(a[0], a[1], a[2], a[3], p); }},
      {"RHe", "loading", "relative humidity (segmented)", 1, [](auto& a, auto& p) { return RHe(a[0], p); }},
      {"RHe3", "loading", "relative humidity (Langmuir)", 1, [](auto& a, auto& p) { return RHe3(a[0], p); }},
      {"RHe4", "loading", "relative humidity (Freundlich)", 1, [](auto& a, auto& p) { return RHe4(a[0], p); }},
      {"RHe5", "loading, reference pressure atm, desiccant share, shape", "relative humidity (Brandemeuhl)", 4,
       [](auto& a, auto&) { return RHe5(a[0], a[1], a[2], a[3]); }},
      {"RHe6", "loading", "relative humidity (sixth order)", 1, [](auto& a, auto&) { return RHe6(a[0]); }},
      {"RHe7", "loading, reference pressure atm, desiccant share, shape",
       "relative humidity (Brandemeuhl with the adsorb heat factor)", 4,
       [](auto& a, auto& p) { return RHe7(a[0], a[1], a[2], a[3], p); }},
  };
  return table;
}

const Function* findFunction(const std::string& name) {
  for (const Function& f : functions())
    if (name == f.name) return &f;
  return nullptr;
}

std::string functionNames() {
  std::string names;
  for (const Function& f : functions()) names += (names.empty() ? "" : ", ") + std::string(f.name);
  return names;
}

// The help's list: each function with its arguments and result.
std::string functionHelp() {
  std::string help = "Functions (arguments -> result; humidity ratios kg/kg, loadings kg water per kg matrix, "
                     "relative humidities and the desiccant share as fractions):\n";
  for (const Function& f : functions())
    help += "  " + std::string(f.name) + std::string(18 - std::string(f.name).size(), ' ') + f.arguments +
            " -> " + f.result + "\n";
  return help;
}

// A finite number in decimal-point notation, or why the text is not one.
std::optional<std::string> parseArg(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return "is not a number";
  if (ec == std::errc::result_out_of_range) return "is outside the range of a double";
  if (!std::isfinite(value)) return "is not a finite number";
  return std::nullopt;
}

std::string digits17(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

Action addEval(CLI::App& app) {
  auto* sub = app.add_subcommand("eval", "Evaluate one psychrometric or isotherm function");
  auto name = std::make_shared<std::string>();
  auto args = std::make_shared<std::vector<std::string>>();
  sub->add_option("name", *name, functionNames())->required();
  sub->add_option("args", *args, "Arguments in the order the function takes them");
  sub->footer(functionHelp());
  return [name, args]() {
    const Function* f = findFunction(*name);
    if (!f) {
      std::cerr << "zelbar eval: unknown function \"" << *name << "\" (functions: " << functionNames() << ")\n";
      return 2;
    }
    if (static_cast<int>(args->size()) != f->arity) {
      std::cerr << "zelbar eval: " << *name << " takes " << f->arity << " argument(s) (" << f->arguments
                << "), got " << args->size() << "\n";
      return 2;
    }
    std::vector<double> values(args->size());
    for (size_t i = 0; i < args->size(); ++i) {
      if (const auto refusal = parseArg((*args)[i], values[i])) {
        std::cerr << "zelbar eval: argument \"" << (*args)[i] << "\" " << *refusal << "\n";
        return 2;
      }
    }
    sorbent::SorbentParams params;  // the design texts of the parameter fields
    params.SegRH = sorbent::kSegRH;
    params.SegW = sorbent::kSegW;
    try {
      const double result = f->eval(values, params);
      std::cout << digits17(result) << "\n";
      if (*name == "DPx") std::cout << digits17(values[0]) << "\n";
    } catch (const RuntimeError& e) {
      std::cerr << "error " << e.number() << ": " << e.description() << "\n";
      return 1;
    }
    return outputWritten(std::cout, "eval") ? 0 : 2;
  };
}

}  // namespace zelbar::cli
