// The per-user settings store (INI files).
//
// Input: the text of the file Zelbar.ini as it is before the run, then a line
// "%%", then one line per action, fields separated by tabs, each field with
// the escapes \t \n \r \\ and \xHH:
//   APP<TAB>SECTION<TAB>KEY<TAB>VALUE   saves VALUE under the key
//   APP<TAB>SECTION<TAB>KEY             names a key to watch
// Every key named is read before the first save. After each save, the saved
// value reads back exactly and every other key reads as it did; a save that
// is refused changes nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz_support.h"
#include "toolkit/errors.h"
#include "toolkit/ini_settings.h"

namespace {

using zelbar::RuntimeError;
using zelbar::fuzz::fail;
using zelbar::fuzz::shown;
namespace err = zelbar::err;

// Run-time error of a settings file that cannot be written.
constexpr int kPathFileAccessError = 75;
// A file name this long leaves no room for the temporary file beside it.
constexpr size_t kLongestFileName = 200;

struct Name {
  std::string app, section, key;
};

struct Action {
  Name name;
  std::optional<std::string> value;  // none: only watched
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string unescaped(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    switch (c) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x':
        if (i + 2 < field.size() && hexDigit(field[i + 1]) >= 0 && hexDigit(field[i + 2]) >= 0) {
          out += static_cast<char>(hexDigit(field[i + 1]) * 16 + hexDigit(field[i + 2]));
          i += 2;
          break;
        }
        [[fallthrough]];
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> split(std::string_view line, char separator) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = line.find(separator, start);
    parts.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::vector<Action> actions(std::string_view text) {
  std::vector<Action> out;
  for (const std::string& line : split(text, '\n')) {
    std::vector<std::string> fields = split(line, '\t');
    if (fields.size() != 3 && fields.size() != 4) continue;
    Action a{{unescaped(fields[0]), unescaped(fields[1]), unescaped(fields[2])}, std::nullopt};
    if (fields.size() == 4) a.value = unescaped(fields[3]);
    out.push_back(std::move(a));
  }
  return out;
}

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Names compare without regard to ASCII case.
using Key = std::tuple<std::string, std::string, std::string>;
Key keyOf(const Name& n) { return {folded(n.app), folded(n.section), folded(n.key)}; }

std::string describe(const Name& n) { return shown(n.app) + " [" + shown(n.section) + "] " + shown(n.key); }

// The value of a key, or none when the store has none (it then gives back
// whichever fallback it is handed).
std::optional<std::string> read(const zelbar::ui::IniSettingsStore& store, const Name& n) {
  const std::string first = store.get(n.app, n.section, n.key, "(none)");
  if (first != "(none)") return first;
  const std::string second = store.get(n.app, n.section, n.key, "(absent)");
  if (second != "(absent)") return second;
  return std::nullopt;
}

std::string describe(const std::optional<std::string>& v) { return v ? shown(*v) : "nothing"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t marker = input.starts_with("%%\n") ? 0 : input.find("\n%%\n");
  if (marker == std::string_view::npos) return 0;
  const std::string_view fileText = input.substr(0, marker == 0 ? 0 : marker + 1);
  const std::vector<Action> all = actions(input.substr(input.find("%%\n", marker) + 3));

  const auto& scratch = zelbar::fuzz::scratch();
  scratch.clear();
  zelbar::fuzz::writeFile(scratch.path() / "Zelbar.ini", fileText);
  zelbar::ui::IniSettingsStore store(scratch.path());

  std::map<Key, std::pair<Name, std::optional<std::string>>> expected;
  for (const Action& a : all) {
    const Key k = keyOf(a.name);
    if (!expected.contains(k)) expected.emplace(k, std::make_pair(a.name, read(store, a.name)));
  }

  for (const Action& a : all) {
    if (!a.value) continue;
    const std::string saving = "after saving " + shown(*a.value) + " under " + describe(a.name) + ", ";
    try {
      store.save(a.name.app, a.name.section, a.name.key, *a.value);
      expected[keyOf(a.name)].second = *a.value;
    } catch (const RuntimeError& e) {
      const bool tooLong = a.name.app.size() + 4 > kLongestFileName;
      if (e.number() != err::kInvalidCall && !(e.number() == kPathFileAccessError && tooLong))
        fail(saving + "error " + std::to_string(e.number()) + ": " + e.description());
    }
    for (const auto& [key, entry] : expected) {
      const auto& [name, value] = entry;
      const std::optional<std::string> now = read(store, name);
      if (now != value) fail(saving + describe(name) + " reads " + describe(now) + ", not " + describe(value));
    }
  }
  return 0;
}
