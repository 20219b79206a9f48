#pragma once
// An engine whose main window is opened as the desktop program opens it,
// with settings in memory (or a store of the test's own) and a fixed date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace zelbar::testing {

class OpenWindow : public ::testing::Test {
 protected:
  explicit OpenWindow(ui::SettingsStore* store = nullptr) {
    e.app.settings = store ? store : &settings;
    e.app.today = [] { return Date{2024, 3, 5}; };
  }
  void open() { w.show(); }

  // The prompts of the message boxes shown since the last call.
  std::vector<std::string> prompts() {
    const auto& shown = e.app.headlessMessageBox.shown;
    std::vector<std::string> out;
    for (; seen_ < shown.size(); ++seen_) out.push_back(shown[seen_].prompt);
    return out;
  }

  ui::MemorySettingsStore settings;
  Engine e;
  FrmMain& w = e.frmMain;
  ModelState& s = e.state;

 private:
  size_t seen_ = 0;
};

// Opened before the test body runs.
class WindowTest : public OpenWindow {
 protected:
  WindowTest() { open(); }
};

inline const std::string kInvalidEntry = "Please check for invalid entry. Use proper numerical format for your locale";

}  // namespace zelbar::testing
