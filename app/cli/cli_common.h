#pragma once
// Helpers shared by the subcommands of the command line.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "model/engine.h"
#include "toolkit/convert.h"
#include "toolkit/ini_settings.h"

namespace zelbar::cli {

// Gives an engine the per-user INI settings store: in `configDir` when it is
// set, else in the user's configuration directory (XDG_CONFIG_HOME). The
// store lives as long as the engine's use of it; keep the returned pointer.
inline std::unique_ptr<ui::IniSettingsStore> useIniSettings(Engine& engine, const std::string& configDir) {
  auto store = std::make_unique<ui::IniSettingsStore>(configDir.empty() ? ui::IniSettingsStore::defaultDirectory()
                                                                        : std::filesystem::path(configDir));
  engine.app.settings = store.get();
  return store;
}

// The --config-dir option of the commands that keep per-user settings.
inline void addConfigDirOption(CLI::App* sub, std::string& configDir) {
  sub->add_option("--config-dir", configDir, "Directory of the per-user settings (default: $XDG_CONFIG_HOME/zelbar)");
}

// The user's locale for the window's texts.
inline void useUserLocale(Engine& engine) { engine.app.locale = Locale::fromEnvironment(); }

}  // namespace zelbar::cli
