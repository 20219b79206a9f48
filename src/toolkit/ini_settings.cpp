#include "toolkit/ini_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "toolkit/errors.h"
#include "io/output_file.h"

namespace zelbar::ui {

namespace {

namespace fs = std::filesystem;

// Run-time error of a settings file that cannot be read or written.
constexpr int kPathFileAccessError = 75;
constexpr const char* kPathFileAccessDescription = "Path/File access error";

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kFileExtension = ".ini";
constexpr std::string_view kDirectoryName = "zelbar";

[[noreturn]] void accessError() { throw RuntimeError(kPathFileAccessError, kPathFileAccessDescription); }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

std::string_view trimBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool hasOuterBlanks(std::string_view s) {
  return !s.empty() &&
         (kBlanks.find(s.front()) != std::string_view::npos || kBlanks.find(s.back()) != std::string_view::npos);
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Names that a file line can hold and read back unchanged.
bool validApplication(std::string_view app) {
  return !app.empty() && app.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && !hasLineBreak(app);
}
bool validSection(std::string_view section) {
  return !section.empty() && !hasOuterBlanks(section) && !hasLineBreak(section);
}
bool validKey(std::string_view key) {
  return !key.empty() && !hasOuterBlanks(key) && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
         key.front() != '[' && key.front() != ';' && key.front() != '#';
}

// ---------------------------------------------------------------------------
// Values

bool needsQuoting(std::string_view value) {
  return hasOuterBlanks(value) || hasLineBreak(value) || (!value.empty() && value.front() == '"');
}

std::string encodeValue(std::string_view value) {
  if (!needsQuoting(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + '"';
}

std::string decodeValue(std::string_view raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::string(raw);
  const std::string_view inner = raw.substr(1, raw.size() - 2);
  std::string out;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != '\\' || i + 1 == inner.size()) {
      out += inner[i];
      continue;
    }
    const char next = inner[++i];
    switch (next) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\':
      case '"': out += next; break;
      default: out += '\\'; out += next;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Lines

struct Line {
  enum class Kind { kOther, kSection, kEntry };
  Kind kind = Kind::kOther;
  std::string_view name;
  std::string_view rawValue;
};

Line parseLine(std::string_view text) {
  const std::string_view t = trimBlanks(text);
  if (t.empty() || t.front() == ';' || t.front() == '#') return {};
  if (t.front() == '[') {
    const size_t close = t.rfind(']');
    if (close == std::string_view::npos) return {};
    return {Line::Kind::kSection, trimBlanks(t.substr(1, close - 1)), {}};
  }
  const size_t equals = t.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view name = trimBlanks(t.substr(0, equals));
  if (name.empty()) return {};
  return {Line::Kind::kEntry, name, trimBlanks(t.substr(equals + 1))};
}

// The file's lines without their line ends, or nothing when it cannot be
// read. A missing file has no lines.
std::optional<std::vector<std::string>> readLines(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (ec) return std::nullopt;
    return std::vector<std::string>{};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (in.bad()) return std::nullopt;
  return lines;
}

struct Lookup {
  std::optional<size_t> entry;          // the key's line
  std::optional<size_t> sectionHeader;  // the first header of the section
  size_t sectionEnd = 0;                // one past the last non-blank line of that section
};

// Finds the key's first line in any of the section's headers, and where the
// first occurrence of the section ends.
Lookup find(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  Lookup found;
  bool inSection = false;
  bool inFirstSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line line = parseLine(lines[i]);
    if (line.kind == Line::Kind::kSection) {
      inSection = equalsIgnoreCase(line.name, section);
      inFirstSection = inSection && !found.sectionHeader;
      if (inFirstSection) {
        found.sectionHeader = i;
        found.sectionEnd = i + 1;
      }
      continue;
    }
    if (inFirstSection && !trimBlanks(lines[i]).empty()) found.sectionEnd = i + 1;
    if (inSection && !found.entry && line.kind == Line::Kind::kEntry && equalsIgnoreCase(line.name, key)) {
      found.entry = i;
    }
  }
  return found;
}

// ---------------------------------------------------------------------------
// Writing

// Lines end with a line feed; a line whose text ends with a carriage return
// (read from a line that ended "\r\r\n") ends with "\r\n", so that it reads
// back as it was.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    if (!line.empty() && line.back() == '\r') text += '\r';
    text += '\n';
  }
  return text;
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path IniSettingsStore::defaultDirectory() {
  const fs::path config = environmentValue("XDG_CONFIG_HOME");
  if (config.is_absolute()) return config / kDirectoryName;
  std::string home = environmentValue("HOME");
  if (home.empty()) {
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr) {
      home = account->pw_dir;
    }
  }
  return fs::path(home) / ".config" / kDirectoryName;
}

std::filesystem::path IniSettingsStore::fileOf(const std::string& app) const {
  const std::string name = app + std::string(kFileExtension);
  const fs::path exact = directory_ / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    if (equalsIgnoreCase(it->path().filename().string(), name)) return it->path();
  }
  return exact;
}

std::string IniSettingsStore::get(const std::string& app, const std::string& section, const std::string& key,
                                  const std::string& fallback) const {
  if (!validApplication(app) || !validSection(section) || !validKey(key)) return fallback;
  const auto lines = readLines(fileOf(app));
  if (!lines) return fallback;
  const Lookup found = find(*lines, section, key);
  if (!found.entry) return fallback;
  return decodeValue(parseLine((*lines)[*found.entry]).rawValue);
}

void IniSettingsStore::save(const std::string& app, const std::string& section, const std::string& key,
                            const std::string& value) {
  if (!validApplication(app) || !validSection(section) || !validKey(key)) raise(err::kInvalidCall);
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec || !fs::is_directory(directory_, ec)) accessError();

  // Write through a symbolic link to the file it names.
  fs::path file;
  try {
    file = io::linkTarget(fileOf(app));
  } catch (const io::WriteError&) {
    accessError();
  }
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) accessError();
  if (io::isReadOnly(file)) accessError();

  // Another process or thread may save a key of the same file meanwhile:
  // the read, the change and the write happen under the file's lock.
  std::optional<io::UpdateLock> lock;
  try {
    lock.emplace(file);
  } catch (const io::WriteError&) {
    accessError();
  }
  auto lines = readLines(file);
  if (!lines) accessError();

  const Lookup found = find(*lines, section, key);
  if (found.entry) {
    // Keep the spelling the key was first saved with.
    const std::string name(parseLine((*lines)[*found.entry]).name);
    (*lines)[*found.entry] = name + '=' + encodeValue(value);
  } else if (found.sectionHeader) {
    lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(found.sectionEnd), key + '=' + encodeValue(value));
  } else {
    if (!lines->empty() && !trimBlanks(lines->back()).empty()) lines->emplace_back();
    lines->push_back('[' + section + ']');
    lines->push_back(key + '=' + encodeValue(value));
  }
  try {
    io::writeFile(file, joinLines(*lines));
  } catch (const io::WriteError&) {
    accessError();
  }
}

}  // namespace zelbar::ui
