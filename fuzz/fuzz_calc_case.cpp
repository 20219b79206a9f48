// `zelbar calc --json CASE.json`: the case file's reader and the calls it
// makes, on a fresh engine with no saved settings.
//
// Input: the case file. The command ends with status 0 (every call
// succeeded), 1 (a call failed) or 2 (the file cannot be used, said on
// standard error with nothing on standard output). With 0 or 1 it prints one
// object per call whose outputs are all numbers (a NaN or infinity would
// print as null), and 1 exactly when a call reports an error.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli_command.h"
#include "component/cls_zelbar.h"

namespace {

using nlohmann::json;
using zelbar::fuzz::fail;
using zelbar::fuzz::shown;

// More calls only make an input slower, not more searching.
constexpr size_t kMostCalls = 3;

// The number of calls a case file makes, when it reads as JSON.
std::optional<size_t> callsOf(std::string_view text) {
  try {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc.is_array() ? doc.size() : 1;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

void checkOutcomes(const std::string& out, size_t calls, int status) {
  json list;
  try {
    list = json::parse(out);
  } catch (const json::exception& e) {
    fail("the output is not JSON (" + std::string(e.what()) + "): " + shown(out));
  }
  if (!list.is_array() || list.size() != calls) fail("the output has not one object per call: " + shown(out));
  bool anyFailed = false;
  for (const json& outcome : list) {
    for (const zelbar::PropertyInfo& p : zelbar::clsZelbarProperties()) {
      if (p.name[0] != 'o' || p.type != zelbar::PropertyType::Double) continue;
      if (!outcome.contains(p.name) || !outcome[p.name].is_number())
        fail(std::string(p.name) + " is not a number: " + shown(out));
    }
    if (!outcome.contains("error")) fail("an outcome without its error: " + shown(out));
    anyFailed = anyFailed || !outcome["error"].is_null();
  }
  if (anyFailed != (status == 1)) fail("exit status " + std::to_string(status) + " with outcomes " + shown(out));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<size_t> calls = callsOf(text);
  if (calls && *calls > kMostCalls) return 0;

  const auto& scratch = zelbar::fuzz::scratch();
  scratch.clear();
  const auto config = scratch.path() / "config";
  const auto file = scratch.path() / "case.json";
  zelbar::fuzz::writeFile(file, text);
  const zelbar::fuzz::CommandRun run = zelbar::fuzz::runCommand(
      zelbar::cli::addCalc, {"calc", "--json", "--config-dir", config.string(), file.string()});

  if (run.status == 2) {
    if (!run.out.empty()) fail("exit status 2 after printing " + shown(run.out));
    if (!run.err.starts_with("zelbar calc: ")) fail("exit status 2 without a message: " + shown(run.err));
    return 0;
  }
  if (run.status != 0 && run.status != 1) fail("exit status " + std::to_string(run.status));
  if (!calls) fail("a file that is not JSON is used: " + shown(run.out));
  checkOutcomes(run.out, *calls, run.status);
  return 0;
}
