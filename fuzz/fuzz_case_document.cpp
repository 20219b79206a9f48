// The case document's reader and writer.
//
// Input: a case file. When it reads, the document written from it reads back
// as the same case and writes the same text again; in the other unit system it
// is written and read again as the same case, or refused as a value beyond a
// double that names its key. When it does not read, the error is a CaseError
// naming the file: no other exception leaves the reader.
#include <cstdint>
#include <string>
#include <string_view>

#include "case/case.h"
#include "fuzz_support.h"

namespace {

using zelbar::cases::Case;
using zelbar::cases::CaseError;
using zelbar::cases::UnitSystem;
using zelbar::fuzz::fail;
using zelbar::fuzz::shown;

Case readBack(const std::string& text, const char* what) {
  try {
    return zelbar::cases::parseCase(text, "written.json");
  } catch (const CaseError& e) {
    fail(std::string(what) + " does not read back (" + e.what() + "): " + shown(text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Case c;
  try {
    c = zelbar::cases::parseCase(text, "case.json");
  } catch (const CaseError& e) {
    if (!std::string_view(e.what()).starts_with("case.json")) fail("an error that does not name the file: " + std::string(e.what()));
    return 0;
  }
  const std::string once = zelbar::cases::writeCase(c);
  const Case again = readBack(once, "the written case");
  if (!(again == c)) fail("the written case reads back as another: " + shown(once));
  if (zelbar::cases::writeCase(again) != once) fail("the case read back writes another text: " + shown(once));

  const UnitSystem other = c.units == UnitSystem::IP ? UnitSystem::SI : UnitSystem::IP;
  Case there;
  try {
    there = zelbar::cases::converted(c, other);
  } catch (const CaseError& e) {
    if (e.key.empty() || std::string_view(e.what()).find(e.key) == std::string_view::npos)
      fail("a conversion refused without naming its key: " + std::string(e.what()));
    return 0;
  }
  const std::string otherText = zelbar::cases::writeCase(there);
  if (!(readBack(otherText, "the case in the other units") == there))
    fail("the case in the other units reads back as another: " + shown(otherText));
  return 0;
}
