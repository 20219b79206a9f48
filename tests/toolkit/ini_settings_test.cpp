#include "toolkit/ini_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/errors.h"

namespace zelbar::ui {
namespace {

namespace fs = std::filesystem;

class IniSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zelbar-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dir_ = root_ / "config" / "zelbar";  // not there yet: save creates it
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  std::string read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const fs::path& file, const std::string& text) const {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::vector<std::string> filesIn(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
  }
  static std::optional<int> saveError(IniSettingsStore& store, const std::string& app, const std::string& section,
                                      const std::string& key) {
    try {
      store.save(app, section, key, "1");
    } catch (const RuntimeError& e) {
      return e.number();
    }
    return std::nullopt;
  }

  fs::path root_;
  fs::path dir_;
};

TEST_F(IniSettingsTest, MissingFileSectionOrKeyGivesTheFallback) {
  IniSettingsStore store(dir_);
  EXPECT_EQ(store.get("Zelbar", "Settings", "MainLeft", "1000"), "1000");
  EXPECT_FALSE(fs::exists(dir_));  // reading creates nothing

  store.save("Zelbar", "Settings", "MainLeft", "1500");
  EXPECT_EQ(store.get("Zelbar", "Other", "MainLeft", "a"), "a");
  EXPECT_EQ(store.get("Zelbar", "Settings", "MainTop", "b"), "b");
  EXPECT_EQ(store.get("OtherApp", "Settings", "MainLeft", "c"), "c");
  EXPECT_EQ(store.get("", "Settings", "MainLeft", "d"), "d");
}

TEST_F(IniSettingsTest, SaveCreatesTheFileAndANewStoreReadsIt) {
  {
    IniSettingsStore store(dir_);
    store.save("Zelbar", "Settings", "MainLeft", "1500");
    store.save("Zelbar", "Settings", "SI", "True");
    store.save("Zelbar", "Window", "State", "0");
    store.save("Zelbar", "Settings", "MainLeft", "1600");
  }
  EXPECT_EQ(read(dir_ / "Zelbar.ini"), "[Settings]\nMainLeft=1600\nSI=True\n\n[Window]\nState=0\n");
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"Zelbar.ini"});  // no temporary file left behind

  IniSettingsStore again(dir_);
  EXPECT_EQ(again.get("Zelbar", "Settings", "MainLeft", ""), "1600");
  EXPECT_EQ(again.get("Zelbar", "Settings", "SI", ""), "True");
  EXPECT_EQ(again.get("Zelbar", "Window", "State", ""), "0");
}

TEST_F(IniSettingsTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  IniSettingsStore store(dir_);
  store.save("Zelbar", "Settings", "MainLeft", "1");
  EXPECT_EQ(store.get("ZELBAR", "settings", "MAINLEFT", ""), "1");

  store.save("zelbar", "SETTINGS", "mainleft", "2");
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"Zelbar.ini"});
  EXPECT_EQ(read(dir_ / "Zelbar.ini"), "[Settings]\nMainLeft=2\n");
}

TEST_F(IniSettingsTest, SaveKeepsEveryOtherLineOfAHandEditedFile) {
  write(dir_ / "Zelbar.ini",
        "; written by hand\r\n"
        "[Settings]\r\n"
        "  MainLeft = 1000  \r\n"
        "MainTop=1000\r\n"
        "\r\n"
        "[Extra]\r\n"
        "Note=keep me\r\n"
        "[settings]\r\n"
        "Width=5\r\n");
  IniSettingsStore store(dir_);
  EXPECT_EQ(store.get("Zelbar", "Settings", "MainLeft", ""), "1000");
  EXPECT_EQ(store.get("Zelbar", "Settings", "Width", ""), "5");  // a repeated section is the same section

  store.save("Zelbar", "Settings", "MainLeft", "1200");
  store.save("Zelbar", "Settings", "Width", "6");
  store.save("Zelbar", "Settings", "SI", "False");  // new key goes to the end of the first block
  EXPECT_EQ(read(dir_ / "Zelbar.ini"),
            "; written by hand\n"
            "[Settings]\n"
            "MainLeft=1200\n"
            "MainTop=1000\n"
            "SI=False\n"
            "\n"
            "[Extra]\n"
            "Note=keep me\n"
            "[settings]\n"
            "Width=6\n");
}

TEST_F(IniSettingsTest, ValuesRoundTripAndPlainOnesAreStoredAsTheyAre) {
  const std::vector<std::string> values = {
      "",           "plain",           "  leading",       "trailing ",    "\tboth\t",
      "two\nlines", "crlf\r\nend",     "\"quoted\"",      "\"",           "back\\slash\\n",
      "a=b=c",      "; not a comment", "[not a section]", "ends with \"", "  \\n  ",
  };
  IniSettingsStore store(dir_);
  for (size_t i = 0; i < values.size(); ++i) store.save("Zelbar", "Values", "V" + std::to_string(i), values[i]);
  IniSettingsStore again(dir_);
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i]);
    EXPECT_EQ(again.get("Zelbar", "Values", "V" + std::to_string(i), "?"), values[i]);
  }
  const std::string text = read(dir_ / "Zelbar.ini");
  EXPECT_NE(text.find("\nV1=plain\n"), std::string::npos);
  EXPECT_NE(text.find("\nV2=\"  leading\"\n"), std::string::npos);
  EXPECT_NE(text.find("\nV5=\"two\\nlines\"\n"), std::string::npos);
  EXPECT_NE(text.find("\nV9=back\\slash\\n\n"), std::string::npos);
}

TEST_F(IniSettingsTest, NamesThatCannotBeStoredAreInvalidCalls) {
  IniSettingsStore store(dir_);
  struct Case {
    const char* app;
    const char* section;
    const char* key;
  };
  const std::vector<Case> cases = {
      {"", "S", "K"},    {"a/b", "S", "K"}, {"Z", "", "K"},   {"Z", " S", "K"}, {"Z", "S\nT", "K"}, {"Z", "S", ""},
      {"Z", "S", "a=b"}, {"Z", "S", "K\n"}, {"Z", "S", " K"}, {"Z", "S", ";K"}, {"Z", "S", "[K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.app) + "|" + c.section + "|" + c.key);
    EXPECT_EQ(saveError(store, c.app, c.section, c.key), err::kInvalidCall);
  }
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(IniSettingsTest, UnwritableFileIsAPathFileAccessErrorAndLeavesNoTemporary) {
  constexpr int kPathFileAccessError = 75;
  // The settings directory is a plain file.
  write(root_ / "blocked", "x");
  IniSettingsStore blocked(root_ / "blocked");
  EXPECT_EQ(saveError(blocked, "Zelbar", "Settings", "SI"), kPathFileAccessError);
  EXPECT_EQ(read(root_ / "blocked"), "x");

  // The application's file is a directory.
  fs::create_directories(dir_ / "Zelbar.ini");
  IniSettingsStore store(dir_);
  EXPECT_EQ(saveError(store, "Zelbar", "Settings", "SI"), kPathFileAccessError);
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"Zelbar.ini"});
}

TEST_F(IniSettingsTest, SaveWritesThroughASymbolicLink) {
  write(root_ / "real.ini", "[Settings]\nSI=False\n");
  fs::create_directories(dir_);
  fs::create_symlink(root_ / "real.ini", dir_ / "Zelbar.ini");
  IniSettingsStore store(dir_);
  store.save("Zelbar", "Settings", "SI", "True");
  EXPECT_TRUE(fs::is_symlink(dir_ / "Zelbar.ini"));
  EXPECT_EQ(read(root_ / "real.ini"), "[Settings]\nSI=True\n");
}

// Processes, and threads in each, that save keys of one file at once: every
// key is kept, and neither a temporary nor the lock file stays behind.
TEST_F(IniSettingsTest, ConcurrentSavesLoseNoKey) {
  constexpr int kProcesses = 2, kThreads = 2, kKeysEach = 40;
  IniSettingsStore(dir_).save("Zelbar", "Settings", "SI", "True");
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool failed = false;
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
          IniSettingsStore store(dir_);
          for (int k = 0; k < kKeysEach; ++k) {
            const std::string name = "P" + std::to_string(p) + "T" + std::to_string(t) + "K" + std::to_string(k);
            try {
              store.save("Zelbar", k % 2 ? "Settings" : "Other", name, name + "-value");
            } catch (const RuntimeError&) {
              failed = true;
            }
          }
        });
      for (std::thread& t : threads) t.join();
      ::_exit(failed ? 1 : 0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in process " << child;
  }
  IniSettingsStore store(dir_);
  int lost = 0;
  for (int p = 0; p < kProcesses; ++p)
    for (int t = 0; t < kThreads; ++t)
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string name = "P" + std::to_string(p) + "T" + std::to_string(t) + "K" + std::to_string(k);
        if (store.get("Zelbar", k % 2 ? "Settings" : "Other", name, "") != name + "-value") ++lost;
      }
  EXPECT_EQ(lost, 0) << "of " << kProcesses * kThreads * kKeysEach << " keys";
  EXPECT_EQ(store.get("Zelbar", "Settings", "SI", ""), "True");
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"Zelbar.ini"});
}

// The permissions of the file stay as the user set them; a file that nobody
// may write is not replaced.
TEST_F(IniSettingsTest, SaveKeepsTheModeAndRefusesAReadOnlyFile) {
  constexpr int kPathFileAccessError = 75;
  const std::string before = "[Settings]\nSI=False\n";
  struct Case {
    fs::perms mode;
    bool saved;
  } cases[] = {
      {fs::perms::owner_read | fs::perms::owner_write, true},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, true},
      {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},
      {fs::perms::owner_read, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    write(dir_ / "Zelbar.ini", before);
    fs::permissions(dir_ / "Zelbar.ini", c.mode);
    IniSettingsStore store(dir_);
    if (c.saved) {
      store.save("Zelbar", "Settings", "SI", "True");
      EXPECT_EQ(read(dir_ / "Zelbar.ini"), "[Settings]\nSI=True\n");
    } else {
      EXPECT_EQ(saveError(store, "Zelbar", "Settings", "SI"), kPathFileAccessError);
      EXPECT_EQ(read(dir_ / "Zelbar.ini"), before);
    }
    EXPECT_EQ(fs::status(dir_ / "Zelbar.ini").permissions(), c.mode);
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"Zelbar.ini"});
    fs::permissions(dir_ / "Zelbar.ini", fs::perms::owner_all);
    fs::remove(dir_ / "Zelbar.ini");
  }
}

// A save that was killed leaves its temporary file; the next save of the
// same file removes it, and leaves those of other files, of saves still
// going and of other programs alone.
TEST_F(IniSettingsTest, NextSaveRemovesOnlyTemporariesOfKilledSaves) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string ended = std::to_string(child), live = std::to_string(::getppid());
  write(dir_ / (".Zelbar.ini.tmp-" + ended), "[Settings]\nSI=tor");
  write(dir_ / (".Zelbar.ini.tmp-" + ended + "-0badf00d"), "");
  const std::vector<std::string> kept = {".Other.ini.tmp-" + ended, ".Zelbar.ini.tmp-" + live,
                                         ".Zelbar.ini.tmp-editor", ".Zelbar.ini.tmp-" + ended + "-backup"};
  for (const std::string& name : kept) write(dir_ / name, "keep");
  IniSettingsStore store(dir_);
  store.save("Zelbar", "Settings", "SI", "True");
  std::vector<std::string> files = filesIn(dir_), expected = kept;
  expected.push_back("Zelbar.ini");
  std::sort(files.begin(), files.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
}

// A line ending "\r\r\n" holds a value that ends in a carriage return; it
// keeps it when another key is saved.
TEST_F(IniSettingsTest, AValueEndingInACarriageReturnSurvivesOtherSaves) {
  write(dir_ / "Zelbar.ini", "[Settings]\r\nNote=x\r\r\nSI=False\r\n");
  IniSettingsStore store(dir_);
  ASSERT_EQ(store.get("Zelbar", "Settings", "Note", ""), "x\r");
  store.save("Zelbar", "Settings", "SI", "True");
  store.save("Zelbar", "Settings", "MainLeft", "1000");
  EXPECT_EQ(IniSettingsStore(dir_).get("Zelbar", "Settings", "Note", ""), "x\r");
  EXPECT_EQ(store.get("Zelbar", "Settings", "SI", ""), "True");
}

class DefaultDirectoryTest : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "HOME"};
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DefaultDirectoryTest, PrefersAnAbsoluteXdgConfigHome) {
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_CONFIG_HOME", "/etc/xdg-user", 1);
  EXPECT_EQ(IniSettingsStore::defaultDirectory(), fs::path("/etc/xdg-user/zelbar"));
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(IniSettingsStore::defaultDirectory(), fs::path("/home/someone/.config/zelbar"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(IniSettingsStore::defaultDirectory(), fs::path("/home/someone/.config/zelbar"));
}

}  // namespace
}  // namespace zelbar::ui
