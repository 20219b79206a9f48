// The case table of `zelbar sweep --base` and the key setter its rows use.
//
// Input: a table. When it reads against the design case, each row's cells set
// on the design case either set every key (and the case writes a document
// that reads back as the same case) or stop at a CaseError naming the key.
// When the table does not read, the error names the table.
#include <cstdint>
#include <string>
#include <string_view>

#include "case/case.h"
#include "fuzz_support.h"
#include "sweep_base.h"
#include "sweep_table.h"

namespace {

using zelbar::cases::Case;
using zelbar::cases::CaseError;
using zelbar::fuzz::fail;
using zelbar::fuzz::shown;

// More rows only make an input slower, not more searching.
constexpr size_t kMostRows = 16;

const std::string& baseFile() {
  static const std::string file = [] {
    const std::string path = (zelbar::fuzz::scratch().path() / "base.json").string();
    zelbar::fuzz::writeFile(path, zelbar::cases::writeCase(zelbar::cases::designCase(zelbar::cases::UnitSystem::IP)));
    return path;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zelbar::cli::BaseSweep sweep;
  try {
    sweep = zelbar::cli::parseBaseSweep(baseFile(), text, "table.csv");
  } catch (const zelbar::cli::SweepFileError& e) {
    if (!std::string_view(e.what()).starts_with("table.csv")) fail("an error that does not name the table: " + std::string(e.what()));
    return 0;
  }
  for (size_t r = 0; r < sweep.rows.size() && r < kMostRows; ++r) {
    Case c = sweep.base;
    size_t k = 0;
    try {
      for (; k < sweep.keys.size(); ++k)
        if (!sweep.rows[r].fields[k].empty()) zelbar::cases::setCaseKey(c, sweep.keys[k], sweep.rows[r].fields[k]);
    } catch (const CaseError& e) {
      if (e.key != sweep.keys[k]) fail("a cell refused without naming its key " + sweep.keys[k] + ": " + e.what());
      continue;
    }
    const std::string written = zelbar::cases::writeCase(c);
    try {
      if (!(zelbar::cases::parseCase(written, "written.json") == c))
        fail("a row's case reads back as another: " + shown(written));
    } catch (const CaseError& e) {
      fail("a row's case does not read back (" + std::string(e.what()) + "): " + shown(written));
    }
  }
  return 0;
}
