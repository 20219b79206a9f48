// Opening and closing the main window: its first calculations and the five
// per-user settings.
#include <filesystem>
#include <fstream>

#include "toolkit/ini_settings.h"
#include "window/window_fixture.h"

namespace zelbar::testing {
namespace {

using Settings = ui::MemorySettingsStore;

std::string stored(const ui::SettingsStore& st, const char* key) { return st.get("Zelbar", "Settings", key, "-"); }

// Opens a window on the given store, runs `act` on it and closes it.
template <class F>
void session(ui::SettingsStore& store, F act) {
  Engine e;
  e.app.settings = &store;
  e.frmMain.show();
  act(e);
  e.frmMain.unload();
}

TEST(Startup, FirstStartOpensInInchPoundWithTheDesignCaseCalculated) {
  Settings store;
  session(store, [](Engine& e) {
    FrmMain& w = e.frmMain;
    EXPECT_EQ(w.left(), 1000);
    EXPECT_EQ(w.top(), 1000);
    EXPECT_EQ(w.width(), 12135);
    EXPECT_EQ(w.height(), 10650);
    EXPECT_FALSE(e.state.SIUnits);
    EXPECT_TRUE(w.mnuIP->checked());
    EXPECT_FALSE(w.mnuSI->checked());
    EXPECT_TRUE(w.mnuOptRPH->checked());
    EXPECT_EQ(w.chkSI->value(), 0);
    // The design case through the speed search.
    EXPECT_EQ(w.txtRPH->text(), "10");
    EXPECT_EQ(w.lblToutP->caption(), "122.9");
    EXPECT_EQ(w.lblYoutP->caption(), "45.9");
    EXPECT_EQ(w.lblTout2->caption(), "137.2");
    EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");
    EXPECT_EQ(w.cmdCalcVel->caption(), "Calculation Complete");
    EXPECT_EQ(w.cmdCalcMoist->caption(), "Calculation Complete");
    EXPECT_EQ(w.lblcVel(0).caption(), "364.6");
    EXPECT_EQ(w.txtT->text(), "86");
    EXPECT_EQ(w.txtM->text(), "50");
    EXPECT_EQ(w.lblAnswer->caption(), "93.2");
    EXPECT_TRUE(e.app.headlessMessageBox.shown.empty());
  });
  EXPECT_EQ(stored(store, "MainLeft"), "1000");
  EXPECT_EQ(stored(store, "MainTop"), "1000");
  EXPECT_EQ(stored(store, "MainWidth"), "12135");
  EXPECT_EQ(stored(store, "MainHeight"), "10650");
  EXPECT_EQ(stored(store, "SI"), "False");
}

TEST(Startup, TheUnitChoiceAndPositionOutliveTheWindowButNotAMinimisedClose) {
  Settings store;
  session(store, [](Engine& e) {
    e.frmMain.move(2400, 1800, 9000, 8000);
    e.frmMain.mnuSI->click();
  });
  EXPECT_EQ(stored(store, "SI"), "True");
  EXPECT_EQ(stored(store, "MainWidth"), "9000");

  session(store, [](Engine& e) {
    FrmMain& w = e.frmMain;
    EXPECT_TRUE(e.state.SIUnits);
    EXPECT_TRUE(w.mnuSI->checked());
    EXPECT_FALSE(w.mnuIP->checked());
    EXPECT_EQ(w.chkSI->value(), 1);
    EXPECT_EQ(w.lblT->caption(), "Temperature, \xC2\xB0" "C");
    EXPECT_EQ(w.txtTpi->text(), "30.0");  // converted from the first calculation's model state
    EXPECT_EQ(w.txtT->text(), "30");
    EXPECT_EQ(w.txtM->text(), "50");
    EXPECT_EQ(w.lblAnswer->caption(), "13.3");
    EXPECT_EQ(w.left(), 2400);
    EXPECT_EQ(w.top(), 1800);
    EXPECT_EQ(w.width(), 12135);  // the stored size is not used
    EXPECT_EQ(w.height(), 10650);
    // Switched back to IP, moved, then closed minimised: nothing is saved.
    w.mnuIP->click();
    w.move(100, 100, 12135, 10650);
    w.setState(ui::WindowState::Minimized);
    EXPECT_FALSE(e.state.SIUnits);
  });
  EXPECT_EQ(stored(store, "SI"), "True");
  EXPECT_EQ(stored(store, "MainLeft"), "2400");
  session(store, [](Engine& e) { EXPECT_TRUE(e.state.SIUnits); });
}

TEST(Startup, StoredTextsThatAreNotWhatTheyShouldBeGiveTheDefaults) {
  struct Case {
    const char* left;
    const char* si;
    int expectedLeft;
    bool expectedSI;
  };
  const Case cases[] = {
      {"abc", "maybe", 1000, false},
      {"", "", 1000, false},
      {"1e300", "yes", 1000, false},
      {"1234.6", "true", 1235, true},  // a single-precision number; a boolean text in any case
      {"-300", "-1", -300, true},
      {"777", "0", 777, false},
  };
  for (const Case& c : cases) {
    Settings store;
    store.save("Zelbar", "Settings", "MainLeft", c.left);
    store.save("Zelbar", "Settings", "SI", c.si);
    Engine e;
    e.app.settings = &store;
    e.frmMain.show();
    EXPECT_EQ(e.frmMain.left(), c.expectedLeft) << c.left;
    EXPECT_EQ(e.frmMain.top(), 1000);
    EXPECT_EQ(e.state.SIUnits, c.expectedSI) << c.si;
    EXPECT_EQ(e.frmMain.mnuSI->checked(), c.expectedSI) << c.si;
    EXPECT_TRUE(e.app.headlessMessageBox.shown.empty());
  }
}

TEST(Startup, SettingsLiveInTheApplicationsIniFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("zelbar-window-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    ui::IniSettingsStore store(dir);
    session(store, [](Engine& e) { e.frmMain.mnuSI->click(); });
  }
  std::ifstream in(dir / "Zelbar.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[Settings]\nMainLeft=1000\nMainTop=1000\nMainWidth=12135\nMainHeight=10650\nSI=True\n");

  // A store that cannot be written: closing says nothing and saves nothing.
  std::filesystem::remove_all(dir);
  std::ofstream(dir.string()) << "a file where the directory should be";
  ui::IniSettingsStore blocked(dir / "zelbar");
  Engine e;
  e.app.settings = &blocked;
  e.frmMain.show();
  e.frmMain.unload();
  EXPECT_FALSE(e.frmMain.loaded());
  EXPECT_TRUE(e.app.headlessMessageBox.shown.empty());
  std::filesystem::remove_all(dir);
}

TEST(Startup, ClosingClosesTheOverrideDialog) {
  Settings store;
  Engine e;
  e.app.settings = &store;
  e.frmMain.show();
  e.frmMain.fmeResults->mouseDown(ui::kRightButton, ui::kCtrl, 0, 0);
  ASSERT_TRUE(e.frmOverride.loaded());
  e.frmMain.unload();
  EXPECT_FALSE(e.frmOverride.loaded());
  EXPECT_TRUE(e.app.forms().empty());
}

}  // namespace
}  // namespace zelbar::testing
