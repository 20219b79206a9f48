// The window scripts of the reference tables (tests/reference/window/*.zs)
// through `zelbar script`, each against what it must print (*.out).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/reference_table.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::optional<double> numberIn(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

// The prompt of a message line as the program prints it,
// `"PROMPT" style=N title="TITLE"`; nothing for any other line.
std::optional<std::string> promptOf(const std::string& line) {
  if (line.empty() || line.front() != '"') return std::nullopt;
  std::string prompt;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      const char c = line[++i];
      prompt += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    } else if (line[i] == '"') {
      if (line.compare(i + 1, 7, " style=") != 0) return std::nullopt;
      return prompt;
    } else {
      prompt += line[i];
    }
  }
  return std::nullopt;
}

// Compares the program's output with the table's, command by command of the
// script: a `var` line as a number, every other line as text; the table
// holds a message as its prompt alone and nothing for no messages.
void expectScriptOutput(const std::string& script, const std::string& scriptText, const std::vector<std::string>& got,
                        const std::vector<std::string>& want) {
  size_t g = 0, w = 0;
  int lineNumber = 0;
  for (const std::string& line : linesOf(scriptText)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string command;
    words >> command;
    const std::string where = script + " line " + std::to_string(lineNumber) + " (" + line + ")";
    if (command == "messages") {
      if (g < got.size() && got[g] == "(no messages)") {
        ++g;
        continue;
      }
      for (std::optional<std::string> prompt; g < got.size() && (prompt = promptOf(got[g])); ++g, ++w) {
        ASSERT_LT(w, want.size()) << where << ": the table ends before the message " << got[g];
        EXPECT_EQ(*prompt, want[w]) << where;
      }
      continue;
    }
    if (command != "get" && command != "var" && command != "show" && command != "clipboard") continue;
    ASSERT_LT(g, got.size()) << where << ": the program printed nothing for it";
    ASSERT_LT(w, want.size()) << where << ": the table ends before it, the program printed " << got[g];
    const std::optional<double> gotNumber = numberIn(got[g]), wantNumber = numberIn(want[w]);
    if (command == "var" && gotNumber && wantNumber) {
      if (!zelbar::testing::matchesReference("", *wantNumber, *gotNumber))
        ADD_FAILURE() << where << ": " << got[g] << ", the table has " << want[w];
    } else {
      EXPECT_EQ(got[g], want[w]) << where;
    }
    ++g, ++w;
  }
  EXPECT_EQ(g, got.size()) << script << ": the program printed more than its commands account for";
  EXPECT_EQ(w, want.size()) << script << ": the table has lines that no command printed";
}

TEST(ReferenceTable, WindowScripts) {
  const fs::path tables = zelbar::testing::referenceDir() / "window";
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(tables))
    if (entry.path().extension() == ".zs") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty()) << tables;

  const fs::path config = fs::temp_directory_path() / ("zelbar-reference-scripts-" + std::to_string(::getpid()));
  for (const fs::path& script : scripts) {
    fs::remove_all(config);  // no saved settings
    const auto r = zelbar::testing::runCommand("LC_ALL=C " + zelbar::testing::zelbarProgram().string() +
                                               " script --config-dir " + config.string() + " " + script.string());
    EXPECT_EQ(r.status, 0) << script.filename();
    fs::path out = script;
    out.replace_extension(".out");
    expectScriptOutput(script.filename().string(), zelbar::testing::readText(script), linesOf(r.out),
                       linesOf(zelbar::testing::readText(out)));
  }
  fs::remove_all(config);
}

}  // namespace
