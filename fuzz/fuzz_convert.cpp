// The conversions between numbers and the window's texts.
//
// Input: one byte that picks a locale, then a text. The text is read as a
// number and as a boolean; a number read back from its own plain text gives
// the same text. When the text has at least eight bytes, they are also a
// double, written plainly and by the pattern that the rest of the text is;
// a pattern of digit placeholders and one point gives back the value to its
// last shown place. The rest of the text is also a short date pattern.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "toolkit/convert.h"
#include "toolkit/errors.h"

namespace {

using zelbar::Locale;
using zelbar::RuntimeError;
using zelbar::fuzz::fail;
using zelbar::fuzz::shown;
namespace err = zelbar::err;

// Separators as the C library's locales give them, and a few odd ones: an
// empty decimal separator (read as the point) and a grouping separator equal
// to the decimal one (not used).
const Locale kLocales[] = {
    {".", ",", "M/d/yyyy"},
    {",", ".", "dd.MM.yyyy"},
    {",", " ", "dd/MM/yyyy"},
    {".", "'", "yyyy-MM-dd"},
    {".", "\xe2\x80\x99", "d-M-yyyy"},
    {",", "", "yyyy/MM/dd"},
    {"\xd9\xab", "\xd9\xac", "dd/MM/yy"},
    {"", ",", "M/d/yyyy"},
    {".", ".", "M/d/yyyy"},
};

// Values whose 15 significant digits round up beyond the largest double
// write a text (plain or by a pattern) that reads back as an overflow, as the
// platform's do.
constexpr double kLargestReadBack = 1.797693134862315e308;

std::string describe(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The plain text of a finite value reads back as a value with the same text,
// within the 15 significant digits it keeps.
void checkPlainText(double value, const Locale& locale) {
  const std::string text = zelbar::numberToText(value, locale);
  double back = 0;
  try {
    back = zelbar::textToNumber(text, locale);
  } catch (const RuntimeError& e) {
    if (e.number() == err::kOverflow && std::fabs(value) >= kLargestReadBack) return;
    fail("the text " + shown(text) + " of " + describe(value) + " does not read back: error " +
         std::to_string(e.number()));
  }
  const std::string again = zelbar::numberToText(back, locale);
  if (again != text) fail(describe(value) + " is written " + shown(text) + ", which reads back as " + shown(again));
  if (std::fabs(back - value) > std::fabs(value) * 1e-14)
    fail(describe(value) + " is written " + shown(text) + ", which reads back as " + describe(back));
}

void checkTextToNumber(std::string_view text, const Locale& locale) {
  double value = 0;
  try {
    value = zelbar::textToNumber(text, locale);
  } catch (const RuntimeError& e) {
    if (e.number() != err::kTypeMismatch && e.number() != err::kOverflow)
      fail(shown(text) + " raises error " + std::to_string(e.number()));
    return;
  }
  if (!std::isfinite(value)) fail(shown(text) + " reads as " + describe(value));
  checkPlainText(value, locale);
  // A number is also a boolean: true when it is not zero.
  bool truth = false;
  try {
    truth = zelbar::textToBool(text, locale);
  } catch (const RuntimeError& e) {
    fail(shown(text) + " is a number but not a boolean: error " + std::to_string(e.number()));
  }
  if (truth != (value != 0))
    fail(shown(text) + " reads as " + describe(value) + " but as the boolean " + zelbar::boolToText(truth));
}

void checkTextToBool(std::string_view text, const Locale& locale) {
  try {
    zelbar::textToBool(text, locale);
  } catch (const RuntimeError& e) {
    if (e.number() != err::kTypeMismatch && e.number() != err::kOverflow)
      fail(shown(text) + " as a boolean raises error " + std::to_string(e.number()));
  }
}

// Only '0', '#' and at most one '.': the pattern writes a plain number.
bool isPlainPattern(std::string_view pattern) {
  if (pattern.empty() || pattern.find_first_not_of("0#.") != std::string_view::npos) return false;
  return pattern.find('.') == pattern.rfind('.');
}

void checkPattern(double value, std::string_view pattern, const Locale& locale) {
  std::string text;
  try {
    text = zelbar::formatNumber(value, pattern, locale);
  } catch (const RuntimeError& e) {
    const bool percent = pattern.find('%') != std::string_view::npos;
    const bool overflows = !std::isfinite(value) || (percent && !std::isfinite(value * 100.0));
    if (e.number() == err::kOverflow && overflows) return;
    fail(describe(value) + " by the pattern " + shown(pattern) + " raises error " + std::to_string(e.number()));
  }
  if (!std::isfinite(value)) fail(describe(value) + " by the pattern " + shown(pattern) + " gives " + shown(text));
  if (!isPlainPattern(pattern)) return;

  const size_t point = pattern.find('.');
  const size_t decimals = point == std::string_view::npos ? 0 : pattern.size() - point - 1;
  // Half a unit of the last place shown, and what 15 significant digits lose.
  const double tolerance = 0.5 * std::pow(10.0, -static_cast<double>(decimals)) * (1 + 1e-9) + std::fabs(value) * 1e-14;
  if (text.find_first_of("0123456789") == std::string::npos) {
    // Nothing but optional places: only a value that rounds to zero.
    if (std::fabs(value) > tolerance)
      fail(describe(value) + " by the pattern " + shown(pattern) + " gives no digits: " + shown(text));
    return;
  }
  double back = 0;
  try {
    back = zelbar::textToNumber(text, locale);
  } catch (const RuntimeError& e) {
    if (e.number() == err::kOverflow && std::fabs(value) >= kLargestReadBack) return;
    fail(describe(value) + " by the pattern " + shown(pattern) + " gives " + shown(text) +
         ", which does not read back: error " + std::to_string(e.number()));
  }
  if (std::fabs(back - value) > tolerance)
    fail(describe(value) + " by the pattern " + shown(pattern) + " gives " + shown(text) + ", which reads as " +
         describe(back));
  if ((value < 0) != (text.front() == '-'))
    fail(describe(value) + " by the pattern " + shown(pattern) + " gives " + shown(text) + " with the wrong sign");
}

void checkShortDate(const uint8_t* bytes, size_t size, std::string_view pattern) {
  Locale locale = Locale::invariant();
  locale.shortDatePattern = std::string(pattern);
  zelbar::Date date;
  if (size >= 3) date = {1 + (bytes[0] << 8 | bytes[1]) % 9999, 1 + bytes[2] % 12, 1 + bytes[0] % 31};
  const std::string text = zelbar::formatShortDate(date, locale);
  // Every pattern letter stands for at most four characters.
  if (text.size() > pattern.size() * 4) fail("the date pattern " + shown(pattern) + " gives " + shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Locale& locale = kLocales[data[0] % std::size(kLocales)];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  checkTextToNumber(text, locale);
  checkTextToBool(text, locale);
  if (text.size() >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, text.data(), sizeof value);
    const std::string_view pattern = text.substr(sizeof value);
    if (std::isfinite(value)) {
      checkPlainText(value, locale);
    } else {
      try {
        zelbar::numberToText(value, locale);
        fail(describe(value) + " is written as text");
      } catch (const RuntimeError& e) {
        if (e.number() != err::kOverflow) fail(describe(value) + " raises error " + std::to_string(e.number()));
      }
    }
    checkPattern(value, pattern, locale);
    checkShortDate(data + 1, size - 1, pattern);
  }
  return 0;
}
