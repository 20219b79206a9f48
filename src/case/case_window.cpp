// Entering a case into the main window as a user does, collecting the
// values that the window's checks replaced, and reading a case back.
#include <algorithm>
#include <map>

#include "case/case.h"
#include "case/case_fields.h"
#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar::cases {

using detail::Binding;
using detail::Field;

namespace {

constexpr const char* kSpeedSubject = "RPH is";

// The boxes that the range and saturation checks write, by the subject that
// begins their messages. The velocity message serves all three velocities.
struct Subject {
  const char* start;
  std::vector<const char*> controls;
};

const std::vector<Subject>& checkSubjects() {
  static const std::vector<Subject> subjects = {
      {"Reactivation fraction is", {"txtSect2Fract"}},
      {kSpeedSubject, {"txtRPH"}},
      {"Rotor Depth is", {"txtDepth"}},
      {"Process Temperature is", {"txtTpi"}},
      {"Section 2 Temperature is", {"txtTr"}},
      {"Section 3 Temperature is", {"txtT3"}},
      {"Process moisture is", {"txtYpi"}},
      {"Section 2 moisture is", {"txtYr"}},
      {"Section 3 moisture is", {"txtY3"}},
      {"Velocity is", {"txtVelp", "txtVel2", "txtVel3"}},
      {"Process inlet air is", {"txtYpi"}},
      {"Section 2 inlt air is", {"txtYr"}},
      {"Section 3 inlet air is", {"txtY3"}},
  };
  return subjects;
}

// The message of the purge feedback option chosen with no purge share.
constexpr const char* kNoPurgeShareMessage = "Please enter a value for Section 3 Fraction before selecting";

const Field* fieldOfControl(const std::string& control) {
  for (const Field& f : detail::fields())
    if (control == f.control) return &f;
  return nullptr;
}

ui::TextBox& textBox(const FrmMain& w, const char* name) {
  ui::Control* c = w.findByFullName(name);
  return *static_cast<ui::TextBox*>(c);
}

template <class T>
T& control(const FrmMain& w, const char* name) {
  return *static_cast<T*>(w.findByFullName(name));
}

// The menu item that mirrors a hidden option box.
ui::MenuItem& menuOf(const FrmMain& w, const ui::CheckBox& option) {
  return &option == w.chkOptRPH ? *w.mnuOptRPH : *w.mnuMoist3Out;
}

// Whether a side section's air flows with the process air.
bool parallelFlow(const Engine& e, const Field& f) {
  return std::string_view(f.control) == "cmdFlowDir2" ? e.state.FlowDir2 : e.state.FlowDir3;
}

// Collects the window's message boxes while a case is entered and
// calculated, and turns the checks' messages into warnings. A check shows
// its message and then writes the value used into its box, so the first
// change of one of the subject's boxes after the message tells which box it
// was and the value used.
class WarningCollector : public ui::MessageBoxService {
 public:
  enum class Phase { Switching, Entering, Calculating };

  WarningCollector(Engine& e, const Case& c) : e_(e), c_(c), previous_(e.app.messageBox) { e.app.messageBox = this; }
  ~WarningCollector() override {
    e_.app.messageBox = previous_;
    for (auto& [box, handler] : savedHandlers_) box->onChange = std::move(handler);
  }
  WarningCollector(const WarningCollector&) = delete;
  WarningCollector& operator=(const WarningCollector&) = delete;

  Phase phase = Phase::Switching;

  int show(const ui::MessageBoxCall& call) override {
    if (phase == Phase::Entering && call.prompt == kNoPurgeShareMessage && c_.purge.share == 0)
      add({"purge.to_reactivation", "chkSect3Moist", 1, 0, call.prompt});
    if (phase != Phase::Calculating) return ui::kAnswerOk;  // about values the case replaces
    const Subject* subject = nullptr;
    for (const Subject& s : checkSubjects())
      if (call.prompt.starts_with(s.start)) subject = &s;
    if (!subject) {
      add({"", "", 0, 0, call.prompt});
      return ui::kAnswerOk;
    }
    // The speed search's trial speeds are its own, not the case's: the check
    // holding a trial to the speed limits is no warning about the input.
    if (std::string_view(subject->start) == kSpeedSubject && e_.state.OptRPH) return ui::kAnswerOk;
    Pending p;
    p.message = call.prompt;
    for (const char* name : subject->controls) {
      // The speed check tests the speed of the run.
      const double given = std::string_view(name) == "txtRPH" ? e_.state.RPH : numberIn(name);
      p.candidates.emplace_back(name, given);
    }
    pending_.push_back(std::move(p));
    return ui::kAnswerOk;
  }

  // Watches the checked boxes for the values written after a message.
  void watchCheckedBoxes() {
    std::vector<const char*> names;
    for (const Subject& s : checkSubjects())
      for (const char* n : s.controls) names.push_back(n);
    for (const char* name : names) {
      ui::TextBox* box = &textBox(e_.frmMain, name);
      if (savedHandlers_.count(box)) continue;
      savedHandlers_[box] = box->onChange;
      box->onChange = [this, name, original = box->onChange] {
        changed(name);
        ui::fire(original);
      };
    }
  }

  std::vector<Warning> finish() {
    // A check whose value read the same as the box already held.
    for (const Pending& p : pending_) {
      const auto& [name, given] = p.candidates.front();
      add(warning(name, given, numberIn(name), p.message));
    }
    pending_.clear();
    return std::move(warnings_);
  }

 private:
  struct Pending {
    std::string message;
    std::vector<std::pair<const char*, double>> candidates;  // box, its value when the message showed
  };

  // The number a box holds; 0 for a text that is not one (no check writes such a text).
  double numberIn(const char* name) const {
    try {
      return e_.frmMain.num(textBox(e_.frmMain, name));
    } catch (const RuntimeError&) {
      return 0;
    }
  }

  void changed(const char* name) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      for (const auto& [candidate, given] : it->candidates) {
        if (std::string_view(candidate) != name) continue;
        add(warning(name, given, numberIn(name), it->message));
        pending_.erase(it);
        return;
      }
    }
  }

  static Warning warning(const char* control, double given, double used, const std::string& message) {
    const Field* f = fieldOfControl(control);
    return {f ? f->key : "", control, given, used, message};
  }

  // A warning repeated by later runs of the same calculation is given once,
  // and so is a check that finds the value it wrote still beyond the limit
  // (a saturated moisture that the box's two decimals round up).
  void add(Warning w) {
    for (const Warning& seen : warnings_)
      if (seen == w || (seen.field == w.field && seen.message == w.message && seen.used == w.given)) return;
    warnings_.push_back(std::move(w));
  }

  Engine& e_;
  const Case& c_;
  ui::MessageBoxService* previous_;
  std::vector<Pending> pending_;
  std::vector<Warning> warnings_;
  std::map<ui::TextBox*, ui::Handler> savedHandlers_;
};

// While set, the events raised by code run as inside the "Calculate"
// button's handler: their errors go to the calculation.
struct InsideHandler {
  explicit InsideHandler(FrmMain& w) : w_(w) { ++w_.handlerDepth; }
  ~InsideHandler() { --w_.handlerDepth; }
  InsideHandler(const InsideHandler&) = delete;
  InsideHandler& operator=(const InsideHandler&) = delete;
  FrmMain& w_;
};

// Types a number into a box, unless the box shows it already (as "4.00"
// shows 4): a user does not retype it, and its text stays as it was.
void enterNumber(const FrmMain& w, ui::TextBox& box, double value) {
  try {
    if (w.num(box) == value) return;
  } catch (const RuntimeError&) {
  }
  box.setText(enteredText(value, w.app().locale));
}

void enter(Engine& e, const Case& given, const Field& f) {
  FrmMain& w = e.frmMain;
  Case& c = const_cast<Case&>(given);  // the references only read here
  switch (f.binding) {
    case Binding::TextBox: {
      ui::TextBox& box = textBox(w, f.control);
      if (auto n = std::get_if<detail::NumberRef>(&f.ref))
        enterNumber(w, box, (*n)(c));
      else
        box.setText(std::get<detail::TextRef>(f.ref)(c));
      break;
    }
    case Binding::Notes: w.RTBNotes->setText(std::get<detail::TextRef>(f.ref)(c)); break;
    case Binding::FlowButton: {
      const bool parallel = std::get<detail::FlowRef>(f.ref)(c) == Flow::Parallel;
      if (parallelFlow(e, f) != parallel) control<ui::CommandButton>(w, f.control).click();
      break;
    }
    case Binding::Option: {
      // The "Preferences" item's check mark and its hidden box, whose handler
      // runs; "Calculate" is pressed once all is entered.
      auto& box = control<ui::CheckBox>(w, f.control);
      const bool on = std::get<detail::BoolRef>(f.ref)(c);
      menuOf(w, box).setChecked(on);
      box.setValue(on ? 1 : 0);
      break;
    }
    case Binding::CheckBox:
      control<ui::CheckBox>(w, f.control).setValue(std::get<detail::BoolRef>(f.ref)(c) ? 1 : 0);
      break;
    case Binding::CellModel: {
      const std::string& caption = std::get<detail::TextRef>(f.ref)(c);
      for (const auto& [i, option] : w.optModel.members())
        if (option->caption() == caption) option->click();
      break;
    }
    case Binding::Isotherms: {
      const auto& checked = std::get<detail::ListRef>(f.ref)(c);
      for (const auto& [i, box] : w.chkIso.members()) {
        const bool on = std::find(checked.begin(), checked.end(), box->caption()) != checked.end();
        box->setValue(on ? 1 : 0);
      }
      break;
    }
    case Binding::Volumes: {
      const auto& volumes = std::get<detail::VolumesRef>(f.ref)(c);
      for (int i = 0; i < 3; ++i) enterNumber(w, w.txtcAirVol(i), volumes[i]);
      break;
    }
    case Binding::EnergyBalance:
      w.solver.energyBalance = parseEnergyBalance(std::get<detail::TextRef>(f.ref)(c)).value_or(EnergyBalance::Classic);
      break;
    case Binding::RunOption: break;  // the case runner's, not the window's
  }
}

// The unit system chosen from the menu where the window holds the other one.
void chooseUnits(FrmMain& w, UnitSystem units) {
  const bool si = units == UnitSystem::SI;
  if ((w.chkSI->value() != 0) != si) (si ? w.mnuSI : w.mnuIP)->click();
}

}  // namespace

void detail::enterUnits(Engine& e, UnitSystem units) {
  // As a case's entry begins: the window loaded, then the unit system, the
  // messages about the values it converts answered as the entry answers them.
  FrmMain& w = e.frmMain;
  if (!w.loaded()) w.load();
  const Case none;  // read only while entering values
  WarningCollector switching(e, none);
  chooseUnits(w, units);
}

UnitSystem detail::unitsOf(const Engine& e) {
  return e.frmMain.chkSI->value() != 0 ? UnitSystem::SI : UnitSystem::IP;
}

Applied applyCase(Engine& e, const Case& c, bool calculate) {
  checkCase(c);
  FrmMain& w = e.frmMain;
  if (!w.loaded()) w.load();
  WarningCollector collector(e, c);
  chooseUnits(w, c.units);

  collector.phase = WarningCollector::Phase::Entering;
  for (const Field& f : detail::fields()) enter(e, c, f);

  Applied applied;
  if (calculate) {
    collector.phase = WarningCollector::Phase::Calculating;
    collector.watchCheckedBoxes();
    // "Calculate" pressed: its handler's work, the error kept rather than shown.
    InsideHandler pressed(w);
    try {
      w.OptimizeRPH();
    } catch (const RuntimeError& err) {
      applied.error = RunError{err.number(), err.description()};
      w.Wait();
    }
  }
  applied.warnings = collector.finish();
  return applied;
}

Case readCase(const Engine& engine) {
  const FrmMain& w = engine.frmMain;
  Case c;
  c.units = detail::unitsOf(engine);
  auto number = [&](const ui::TextBox& box, const char* key) {
    try {
      return w.num(box);
    } catch (const RuntimeError&) {
      throw CaseError("\"" + std::string(key) + "\" (" + box.fullName() + ") does not hold a number: \"" +
                          box.text() + "\"",
                      {}, key);
    }
  };
  for (const Field& f : detail::fields()) {
    switch (f.binding) {
      case Binding::TextBox: {
        const ui::TextBox& box = textBox(w, f.control);
        if (auto n = std::get_if<detail::NumberRef>(&f.ref))
          (*n)(c) = number(box, f.key);
        else
          std::get<detail::TextRef>(f.ref)(c) = box.text();
        break;
      }
      case Binding::Notes: std::get<detail::TextRef>(f.ref)(c) = w.RTBNotes->text(); break;
      case Binding::FlowButton:
        std::get<detail::FlowRef>(f.ref)(c) = parallelFlow(engine, f) ? Flow::Parallel : Flow::Counter;
        break;
      case Binding::Option:
      case Binding::CheckBox:
        std::get<detail::BoolRef>(f.ref)(c) = control<ui::CheckBox>(w, f.control).value() != 0;
        break;
      case Binding::CellModel:
        for (const auto& [i, option] : w.optModel.members())
          if (option->value()) std::get<detail::TextRef>(f.ref)(c) = option->caption();
        break;
      case Binding::Isotherms: {
        auto& list = std::get<detail::ListRef>(f.ref)(c);
        for (const auto& [i, box] : w.chkIso.members())
          if (box->value() != 0) list.push_back(box->caption());
        break;
      }
      case Binding::Volumes: {
        auto& volumes = std::get<detail::VolumesRef>(f.ref)(c);
        for (int i = 0; i < 3; ++i) volumes[i] = number(w.txtcAirVol(i), f.key);
        break;
      }
      case Binding::EnergyBalance:
        std::get<detail::TextRef>(f.ref)(c) = std::string(energyBalanceName(w.solver.energyBalance));
        break;
      case Binding::RunOption: break;  // not held by the window: the default
    }
  }
  return c;
}

}  // namespace zelbar::cases
