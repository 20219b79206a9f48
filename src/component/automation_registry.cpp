// Self-registration in the per-user registry file. The file holds one
// "[key]" section per registry key with "Name=Value" lines; registration
// writes the keys of the class, its programmatic identifiers and its
// interface, unregistration removes them, and every other line of the file
// stays as it was. Each change reads, edits and replaces the file under the
// file's update lock, so that components registering at once lose nothing;
// the file is replaced through a temporary file and a rename, so a crash
// leaves the old or the new file, never a torn one. A symbolic link is
// written through to its target, whose mode stays; a read-only file is not
// replaced.
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "component/automation.h"
#include "component/automation_guid.h"
#include "io/output_file.h"
#include "toolkit/ini_settings.h"
#include "zelbar_version.h"

namespace zelbar::automation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRegistryFileName = "registry.ini";
constexpr const char* kClassName = "clsZelbar";
constexpr const char* kInterfaceName = "_clsZelbar";

struct Key {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};

fs::path registryFile() { return ui::IniSettingsStore::defaultDirectory() / kRegistryFileName; }

// The path of this library as the loader found it, made absolute.
fs::path libraryPath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || info.dli_fname == nullptr) return {};
  return fs::absolute(info.dli_fname).lexically_normal();
}

std::vector<Key> componentKeys(const fs::path& library) {
  const std::string clsid = guidText(ZELBAR_CLSID_clsZelbar);
  const std::string iid = guidText(ZELBAR_IID__clsZelbar);
  const std::string version = std::to_string(version::kMajor) + "." + std::to_string(version::kMinor) + "." +
                              std::to_string(version::kRevision);
  return {
      {"CLSID\\" + clsid,
       {{"Name", kClassName},
        {"ProgID", ZELBAR_PROGID_VERSIONED},
        {"VersionIndependentProgID", ZELBAR_PROGID},
        {"InprocServer", library.string()},
        {"Interface", iid},
        {"Version", version}}},
      {ZELBAR_PROGID, {{"CLSID", clsid}, {"CurVer", ZELBAR_PROGID_VERSIONED}}},
      {ZELBAR_PROGID_VERSIONED, {{"CLSID", clsid}}},
      {"Interface\\" + iid, {{"Name", kInterfaceName}, {"CLSID", clsid}}},
  };
}

bool sameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The key named by a section header line, or "" for any other line.
std::string headerKey(const std::string& line) {
  const size_t open = line.find_first_not_of(" \t");
  const size_t close = line.find_last_not_of(" \t\r");
  if (open == std::string::npos || line[open] != '[' || line[close] != ']' || close <= open) return {};
  return line.substr(open + 1, close - open - 1);
}

// The file's lines without the sections of the given keys; false when the
// file exists and cannot be read (it must not be replaced then).
bool readLinesWithout(const fs::path& file, const std::vector<Key>& keys, std::vector<std::string>& kept) {
  kept.clear();
  std::error_code ec;
  if (!fs::exists(file, ec)) return !ec;
  std::ifstream in(file);
  if (!in) return false;
  bool skipping = false;
  for (std::string line; std::getline(in, line);) {
    const std::string key = headerKey(line);
    if (!key.empty()) {
      skipping = std::any_of(keys.begin(), keys.end(), [&](const Key& k) { return sameKey(k.name, key); });
      // The blank lines that set a removed section apart go with it.
      while (skipping && !kept.empty() && kept.back().find_first_not_of(" \t\r") == std::string::npos)
        kept.pop_back();
    }
    if (!skipping) kept.push_back(line);
  }
  return !in.bad();
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// Reads the file, edits its lines and replaces it, under its update lock.
template <class Edit>
zelbar_result updateRegistry(Edit&& edit) {
  try {
    const fs::path file = io::linkTarget(registryFile());
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const io::UpdateLock lock(file);
    if (fs::exists(file, ec) && (!fs::is_regular_file(file, ec) || io::isReadOnly(file))) return ZELBAR_SELFREG_E_CLASS;
    std::vector<std::string> lines;
    if (!edit(file, lines)) return ZELBAR_SELFREG_E_CLASS;
    io::writeFile(file, joinLines(lines));
    return ZELBAR_S_OK;
  } catch (const io::WriteError&) {
    return ZELBAR_SELFREG_E_CLASS;
  }
}

}  // namespace

}  // namespace zelbar::automation

extern "C" zelbar_result DllRegisterServer(void) {
  using namespace zelbar::automation;
  try {
    const fs::path library = libraryPath();
    if (library.empty()) return ZELBAR_SELFREG_E_CLASS;
    const std::vector<Key> keys = componentKeys(library);
    return updateRegistry([&](const fs::path& file, std::vector<std::string>& lines) {
      if (!readLinesWithout(file, keys, lines)) return false;
      for (const Key& key : keys) {
        if (!lines.empty()) lines.emplace_back();
        lines.push_back("[" + key.name + "]");
        for (const auto& [name, value] : key.values) lines.push_back(name + "=" + value);
      }
      return true;
    });
  } catch (...) {
    return ZELBAR_SELFREG_E_CLASS;
  }
}

extern "C" zelbar_result DllUnregisterServer(void) {
  using namespace zelbar::automation;
  try {
    std::error_code ec;
    if (!fs::exists(registryFile(), ec)) return ZELBAR_S_OK;
    const std::vector<Key> keys = componentKeys({});
    return updateRegistry([&](const fs::path& file, std::vector<std::string>& lines) {
      return readLinesWithout(file, keys, lines);
    });
  } catch (...) {
    return ZELBAR_SELFREG_E_CLASS;
  }
}
