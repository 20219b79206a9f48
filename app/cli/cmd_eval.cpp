// `zelbar eval NAME ARG...`: evaluates one engine function with the sorbent
// parameters of the window's design texts; arguments in decimal-point
// notation whatever the locale.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "psychro/psychrometrics.h"
#include "sorbent/isotherms.h"
#include "toolkit/errors.h"

namespace zelbar::cli {

namespace {

struct Function {
  int arity;
  std::function<double(std::vector<double>&, const sorbent::SorbentParams&)> eval;
};

const std::map<std::string, Function>& functions() {
  using namespace psychro;
  using namespace sorbent;
  static const std::map<std::string, Function> table = {
      {"SatPress", {1, [](auto& a, auto&) { return SatPress(a[0]); }}},
      {"HumRatio", {2, [](auto& a, auto&) { return static_cast<double>(HumRatio(a[0], a[1])); }}},
      {"DPx", {2, [](auto& a, auto&) { return DPx(a[0], a[1]); }}},
      {"Enthalpy", {2, [](auto& a, auto&) { return Enthalpy(a[0], a[1]); }}},
      {"TempFromEnthalpy", {2, [](auto& a, auto&) { return TempFromEnthalpy(a[0], a[1]); }}},
      {"eW", {1, [](auto& a, auto& p) { return eW(a[0], p); }}},
      {"eW3", {1, [](auto& a, auto& p) { return eW3(a[0], p); }}},
      {"eW4", {1, [](auto& a, auto& p) { return eW4(a[0], p); }}},
      {"eW5", {4, [](auto& a, auto&) { return eW5(a[0], a[1], a[2], a[3]); }}},
      {"eW7", {4, [](auto& a, auto& p) { return eW7(a[0], a[1], a[2], a[3], p); }}},
      {"RHe", {1, [](auto& a, auto& p) { return RHe(a[0], p); }}},
      {"RHe3", {1, [](auto& a, auto& p) { return RHe3(a[0], p); }}},
      {"RHe4", {1, [](auto& a, auto& p) { return RHe4(a[0], p); }}},
      {"RHe5", {4, [](auto& a, auto&) { return RHe5(a[0], a[1], a[2], a[3]); }}},
      {"RHe6", {1, [](auto& a, auto&) { return RHe6(a[0]); }}},
      {"RHe7", {4, [](auto& a, auto& p) { return RHe7(a[0], a[1], a[2], a[3], p); }}},
  };
  return table;
}

bool parseArg(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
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
  sub->add_option("name", *name, "SatPress, HumRatio, DPx, Enthalpy, TempFromEnthalpy, eW, eW3, eW4, eW5, eW7, "
                                 "RHe, RHe3, RHe4, RHe5, RHe6, RHe7")
      ->required();
  sub->add_option("args", *args, "Arguments in the order the function takes them");
  return [name, args]() {
    const auto& table = functions();
    auto it = table.find(*name);
    if (it == table.end()) {
      std::cerr << "zelbar eval: unknown function \"" << *name << "\"\n";
      return 2;
    }
    if (static_cast<int>(args->size()) != it->second.arity) {
      std::cerr << "zelbar eval: " << *name << " takes " << it->second.arity << " argument(s), got " << args->size()
                << "\n";
      return 2;
    }
    std::vector<double> values(args->size());
    for (size_t i = 0; i < args->size(); ++i) {
      if (!parseArg((*args)[i], values[i])) {
        std::cerr << "zelbar eval: argument \"" << (*args)[i] << "\" is not a number\n";
        return 2;
      }
    }
    sorbent::SorbentParams params;  // the design texts of the parameter fields
    params.SegRH = sorbent::kSegRH;
    params.SegW = sorbent::kSegW;
    try {
      const double result = it->second.eval(values, params);
      std::cout << digits17(result) << "\n";
      if (*name == "DPx") std::cout << digits17(values[0]) << "\n";
    } catch (const RuntimeError& e) {
      std::cerr << "error " << e.number() << ": " << e.description() << "\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace zelbar::cli
