// Running a case: the engine's start, the design case it holds, and the
// results of a calculation taken from the model state at full precision.
#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "case/case.h"
#include "case/case_fields.h"
#include "engine/engine.h"
#include "engine/engine_snapshot.h"
#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "toolkit/fp.h"

namespace zelbar::cases {

std::unique_ptr<Engine> startedEngine(const Locale& locale) {
  // The program's start with no stored settings: the engine's start-up,
  // which loads the window and calculates the design case.
  auto engine = std::make_unique<Engine>();
  engine->app.locale = locale;
  engine->Main();
  return engine;
}

const Case& designCase(UnitSystem units) {
  struct Design {
    Case ip, si;
  };
  static const Design design = [] {
    const std::unique_ptr<Engine> engine = startedEngine();
    Design d;
    d.ip = readCase(*engine);
    engine->frmMain.mnuSI->click();
    d.si = readCase(*engine);
    return d;
  }();
  return units == UnitSystem::SI ? design.si : design.ip;
}

namespace {

SectionResult sectionResult(const Engine& e, bool si, double tinC, double toutC, double win, double wout,
                            double deltaPPa, bool withRh) {
  const ModelState& s = e.state;
  SectionResult r;
  r.outletTemperature = si ? toutC : units::fahrenheitFromCelsius(toutC);
  r.outletMoisture = wout * (si ? units::kGramsPerKg : units::kGrainsPerLb);
  double ratio = 0;
  if (RotorSolver::heatRatio(tinC, toutC, win, wout, si, ratio)) r.heatPerWater = ratio;
  double w = wout;
  const double dewF = psychro::DPx(w, s.PressRatio * units::kStdAtmPsia);
  r.dewPoint = si ? units::celsiusFromFahrenheit(dewF) : dewF;
  r.pressureDrop = si ? deltaPPa : deltaPPa / units::kPaPerInWC;
  // Relative humidity of the outlet air as the window shows it, %.
  if (withRh)
    r.outletRh = psychro::RelativeHumidityPct(toutC, wout, s.PressRatio, e.frmMain.MolRatio);
  return r;
}

Results results(const Engine& e, bool si) {
  const ModelState& s = e.state;
  Results r;
  r.rotorSpeed = s.RPH;
  r.temperatureBalance = s.Tbalance;
  r.moistureBalance = s.Wbalance;
  if (e.frmMain.solver.dH2 != 0) r.enthalpyBalance = s.Hbalance;
  r.process = sectionResult(e, si, s.Sect1Ti, s.Sect1Tout, s.Sect1Wi, s.Sect1Wout, s.Sect1DeltaP, true);
  r.reactivation = sectionResult(e, si, s.Sect2Ti, s.Sect2Tout, s.Sect2Wi, s.Sect2Wout, s.Sect2DeltaP, true);
  if (s.Sect3Fraction > 0)
    r.purge = sectionResult(e, si, s.Sect3Ti, s.Sect3Tout, s.Sect3Wi, s.Sect3Wout, s.Sect3DeltaP, false);
  const RotorSolver& solver = e.frmMain.solver;
  r.march.reactivationOutletTemperature = si ? solver.marchSect2Tout : units::fahrenheitFromCelsius(solver.marchSect2Tout);
  r.march.closureDifference = si ? solver.closureDifference : solver.closureDifference * 1.8;
  r.march.enthalpyBalance = solver.marchHbalance;
  return r;
}

Warning convertedWarning(Warning w, UnitSystem from, UnitSystem to) {
  const detail::Field* f = detail::findField(w.field);
  if (from == to || !f) return w;
  w.given = detail::convertQuantity(f->quantity, w.given, to == UnitSystem::SI, f->key);
  w.used = detail::convertQuantity(f->quantity, w.used, to == UnitSystem::SI, f->key);
  return w;
}

}  // namespace

RunResult runCase(Engine& engine, const Case& c, std::optional<UnitSystem> units) {
  RunResult r;
  r.units = units.value_or(c.units);
  r.input = converted(c, r.units);
  Applied applied = applyCase(engine, c, true);
  for (Warning& w : applied.warnings) r.warnings.push_back(convertedWarning(std::move(w), c.units, r.units));
  r.error = std::move(applied.error);
  const bool si = r.units == UnitSystem::SI;
  if (!r.error) {
    try {
      r.results = results(engine, si);
    } catch (const RuntimeError& err) {
      r.error = RunError{err.number(), err.description()};
    }
  }
  r.cycles = engine.frmMain.solver.cycles;
  r.evaluations = engine.frmMain.solver.evaluations;
  for (const auto& [rph, w] : engine.frmMain.trials)
    r.trials.push_back({rph, w * (si ? units::kGramsPerKg : units::kGrainsPerLb)});
  if (r.results || r.error) r.profiles = recordedProfiles(engine, r.units);
  return r;
}

RunResult runCase(const Case& c, const RunOptions& options) {
  CaseEngine engine(options.locale);
  return runCase(engine, c, options.units, options.cancel, options.profiles);
}

// The matrix entering the process section in the periodic state of a case.
struct ConvergedMatrix {
  MatrixStart matrix;
};

CaseEngine::CaseEngine(const Locale& locale) : locale_(locale) {}
CaseEngine::~CaseEngine() = default;

Engine& CaseEngine::fresh(const CancelFlag* cancel) {
  if (!started_) {
    // The start-up answers to the same request as the case after it.
    auto engine = std::make_unique<Engine>();
    engine->app.locale = locale_;
    engine->frmMain.solver.cancel = cancel;
    engine->Main();
    started_ = std::make_unique<const EngineSnapshot>(takeSnapshot(*engine));
    startMessages_ = engine->app.headlessMessageBox.shown.size();
    engine_ = std::move(engine);
    return *engine_;
  }
  restore(*engine_, *started_);
  // The message box is a service, not a value of the snapshot: the messages
  // of earlier cases go, so that a long batch does not gather them.
  auto& shown = engine_->app.headlessMessageBox.shown;
  shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(std::min(startMessages_, shown.size())), shown.end());
  engine_->frmMain.solver.cancel = cancel;
  return *engine_;
}

Engine& CaseEngine::fresh(UnitSystem units, const CancelFlag* cancel) {
  Engine& e = fresh(cancel);
  if (detail::unitsOf(e) == units) return e;
  if (otherUnits_) {
    restore(e, *otherUnits_);
    e.frmMain.solver.cancel = cancel;
    return e;
  }
  detail::enterUnits(e, units);
  // A choice that a stop request may have cut short is no state to start from.
  if (!cancel || !cancel->load()) otherUnits_ = std::make_unique<const EngineSnapshot>(takeSnapshot(e));
  return e;
}

RunResult runCase(CaseEngine& engine, const Case& c, std::optional<UnitSystem> units, const CancelFlag* cancel,
                  bool profiles, bool chained) {
  Engine& e = engine.fresh(c.units, cancel);
  setRecording(e, profiles);
  // A speed search runs the wheel at many speeds, and the purge feedback
  // runs it four times, each feeding the next: their runs keep their start
  // (four warm runs in a row drift from the cold result by more than one
  // run's cyclic convergence test).
  const bool fixedSpeed = !c.rotor.search && !c.purgeToReactivation;
  const bool warm = chained && c.solver.warmStart && fixedSpeed && engine.lastMatrix_;
  RotorSolver& solver = e.frmMain.solver;
  if (warm) solver.warmStart = engine.lastMatrix_->matrix;
  RunResult r = runCase(e, c, units);
  solver.warmStart.reset();
  r.warmStarted = warm;
  if (r.results && fixedSpeed && c.solver.warmStart)
    engine.lastMatrix_ = std::make_unique<ConvergedMatrix>(ConvergedMatrix{solver.processEntry()});
  else
    engine.lastMatrix_.reset();
  return r;
}

size_t warmStartChain(size_t items) {
  // Enough chains to keep the cores of a large machine busy, each long
  // enough that its cold first case costs little.
  constexpr size_t kChains = 64, kMinChain = 8;
  return std::max(kMinChain, (items + kChains - 1) / kChains);
}

namespace {

using nlohmann::ordered_json;

ordered_json optionalJson(const std::optional<double>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); }

// The section results by name, in the document's order.
std::vector<std::pair<const char*, std::optional<double>>> sectionValues(const SectionResult& s, bool withRh) {
  std::vector<std::pair<const char*, std::optional<double>>> v = {
      {"outlet_temperature", s.outletTemperature}, {"outlet_moisture", s.outletMoisture},
      {"heat_per_water", s.heatPerWater},         {"dew_point", s.dewPoint},
      {"pressure_drop", s.pressureDrop}};
  if (withRh) v.emplace_back("outlet_rh", s.outletRh);
  return v;
}

std::vector<std::pair<const char*, std::optional<double>>> marchValues(const MarchResults& m) {
  return {{"reactivation_outlet_temperature", m.reactivationOutletTemperature},
          {"closure_difference", m.closureDifference},
          {"enthalpy_balance", m.enthalpyBalance}};
}

std::vector<std::pair<std::string, std::optional<double>>> flatten(const std::optional<Results>& r) {
  std::vector<std::pair<std::string, std::optional<double>>> out;
  out.emplace_back("rotor_speed", r ? std::optional(r->rotorSpeed) : std::nullopt);
  out.emplace_back("temperature_balance", r ? std::optional(r->temperatureBalance) : std::nullopt);
  out.emplace_back("moisture_balance", r ? std::optional(r->moistureBalance) : std::nullopt);
  out.emplace_back("enthalpy_balance", r ? r->enthalpyBalance : std::nullopt);
  const std::pair<const char*, std::optional<SectionResult>> sections[] = {
      {"process", r ? std::optional(r->process) : std::nullopt},
      {"reactivation", r ? std::optional(r->reactivation) : std::nullopt},
      {"purge", r ? r->purge : std::nullopt}};
  for (const auto& [name, section] : sections) {
    const bool withRh = std::string_view(name) != "purge";
    for (const auto& [key, value] : sectionValues(section.value_or(SectionResult{}), withRh))
      out.emplace_back(std::string(name) + "." + key, section ? value : std::nullopt);
  }
  for (const auto& [key, value] : marchValues(r ? r->march : MarchResults{}))
    out.emplace_back(std::string("march.") + key, r ? value : std::nullopt);
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::optional<double>>> flatResults(const RunResult& r) { return flatten(r.results); }

ordered_json runResultToJson(const RunResult& r) {
  ordered_json j = ordered_json::object();
  j["case"] = caseToJson(r.input);
  j["warnings"] = ordered_json::array();
  for (const Warning& w : r.warnings)
    j["warnings"].push_back({{"field", w.field}, {"given", w.given}, {"used", w.used}, {"message", w.message}});
  j["error"] = r.error ? ordered_json{{"number", r.error->number}, {"description", r.error->description}}
                       : ordered_json(nullptr);
  if (r.results) {
    const Results& res = *r.results;
    ordered_json out = ordered_json::object();
    out["rotor_speed"] = res.rotorSpeed;
    out["temperature_balance"] = res.temperatureBalance;
    out["moisture_balance"] = res.moistureBalance;
    out["enthalpy_balance"] = optionalJson(res.enthalpyBalance);
    auto section = [&](const char* name, const SectionResult& s, bool withRh) {
      ordered_json o = ordered_json::object();
      for (const auto& [key, value] : sectionValues(s, withRh)) o[key] = optionalJson(value);
      out[name] = std::move(o);
    };
    section("process", res.process, true);
    section("reactivation", res.reactivation, true);
    if (res.purge) section("purge", *res.purge, false);
    ordered_json march = ordered_json::object();
    for (const auto& [key, value] : marchValues(res.march)) march[key] = optionalJson(value);
    out["march"] = std::move(march);
    j["results"] = std::move(out);
  } else {
    j["results"] = nullptr;
  }
  j["cycles"] = r.cycles;
  j["evaluations"] = r.evaluations;
  if (r.input.solver.warmStart) j["warm_started"] = r.warmStarted;
  j["trials"] = ordered_json::array();
  for (const Trial& t : r.trials) j["trials"].push_back({{"speed", t.speed}, {"outlet_moisture", t.outletMoisture}});
  if (r.profiles) j["profiles"] = profilesToJson(*r.profiles);
  return j;
}

std::string warningsText(const std::vector<Warning>& warnings) {
  const auto shortest = [](double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
  };
  std::string out;
  for (const Warning& w : warnings) {
    if (!out.empty()) out += "; ";
    if (!w.field.empty()) out += w.field + ": ";
    out += w.message;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!w.field.empty()) out += " (given " + shortest(w.given) + ", used " + shortest(w.used) + ")";
  }
  return out;
}

}  // namespace zelbar::cases
