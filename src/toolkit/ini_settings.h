#pragma once
// Per-user settings kept in INI files: one file per application,
// <directory>/<application>.ini, with "[Section]" headers and "Key=Value"
// lines.
//
// Application, section and key names compare without regard to ASCII case,
// as the registry-based store of the desktop platform does; a name keeps the
// spelling it was first saved with. Blanks around names and values, blank
// lines and lines starting with ';' or '#' are ignored when reading, and
// saving leaves every other line of the file as it was.
//
// Values are written as they are. A value that would not read back that way
// (leading or trailing blanks, a line break, or a leading double quote) is
// written in double quotes with backslash escapes \\ \" \n \r; a value read
// from the file that starts and ends with a double quote is unquoted the
// same way.
//
// Saving reads, changes and writes the file under an advisory lock on a lock
// file beside it, so processes saving at once lose no key; it writes a
// temporary file of its own next to the target, with the target's mode,
// flushes it to the disk and renames it over the target, so a crash leaves
// either the old or the new file, never a torn one (the next save removes
// what a killed one left). A symbolic link is written through to its target.
// A file that cannot be written, a read-only one included, raises run-time
// error 75 "Path/File access error"; a name that cannot be stored raises
// error 5.
#include <filesystem>
#include <string>

#include "toolkit/services.h"

namespace zelbar::ui {

class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(std::filesystem::path directory);

  // $XDG_CONFIG_HOME/zelbar when XDG_CONFIG_HOME is an absolute path, else
  // $HOME/.config/zelbar (the home directory of the user's account when HOME
  // is not set).
  static std::filesystem::path defaultDirectory();

  const std::filesystem::path& directory() const { return directory_; }

  std::string get(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& fallback) const override;
  void save(const std::string& app, const std::string& section, const std::string& key,
            const std::string& value) override;

 private:
  // The application's file: an existing one whose name matches without
  // regard to case, else <directory>/<app>.ini.
  std::filesystem::path fileOf(const std::string& app) const;

  std::filesystem::path directory_;
};

}  // namespace zelbar::ui
