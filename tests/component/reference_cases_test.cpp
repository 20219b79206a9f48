// The reference tables through the public class: every output, the counts of
// the last run and the speed search's trial speeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_reference.h"
#include "component/cls_zelbar.h"
#include "engine/engine.h"
#include "support/run_time_error.h"
#include "toolkit/controls.h"

namespace zelbar {
namespace {

using testing::ReferenceCase;

void putInputs(clsZelbar& host, const nlohmann::json& inputs) {
  for (const auto& [name, value] : inputs.items()) {
    const PropertyInfo* p = findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    if (value.is_boolean())
      host.put(p->n, value.get<bool>());
    else
      host.put(p->n, value.get<double>());
  }
}

// Sets engine window controls as a user would: a text box's text, a check
// box's value, an option button chosen.
void setWindow(Engine& engine, const ReferenceCase& c) {
  for (const auto& [name, value] : c.window.items()) {
    ui::Control* control = engine.frmMain.findByFullName(name);
    ASSERT_NE(control, nullptr) << c.name << ": window control " << name;
    switch (control->kind()) {
      case ui::Kind::TextBox: static_cast<ui::TextBox*>(control)->setText(value.get<std::string>()); break;
      case ui::Kind::CheckBox: static_cast<ui::CheckBox*>(control)->setValue(value.get<int>()); break;
      case ui::Kind::OptionButton: static_cast<ui::OptionButton*>(control)->setValue(value.get<bool>()); break;
      default: FAIL() << c.name << ": window control " << name << " cannot be set";
    }
  }
}

// One host call on a fresh instance of the engine's class, checked against its case.
void expectCase(Engine& engine, const ReferenceCase& c) {
  setWindow(engine, c);
  clsZelbar host(engine);
  putInputs(host, c.inputs);
  EXPECT_EQ(testing::errorNumberOf([&] { host.Calculate(); }), testing::expectedError(c)) << c.name;
  testing::expectReferenceResults(c, engine, host);
}

// Each case after the start-up of its own engine, with no saved settings.
TEST(ReferenceTable, HostCases) {
  for (const ReferenceCase& c : testing::referenceCases("host_cases.json")) {
    Engine engine;
    engine.Main();
    expectCase(engine, c);
  }
}

// The cases in order on one engine: the window settings of a case persist
// into the later ones.
TEST(ReferenceTable, ModelCases) {
  Engine engine;
  engine.Main();
  for (const ReferenceCase& c : testing::referenceCases("model_cases.json")) expectCase(engine, c);
}

}  // namespace
}  // namespace zelbar
