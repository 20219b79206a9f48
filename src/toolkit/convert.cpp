#include "toolkit/convert.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include "toolkit/errors.h"
#include "toolkit/text.h"

namespace zelbar {

namespace {

// The platform writes and reads numbers to 15 significant decimal digits.
constexpr int kSignificantDigits = 15;
// Plain number text switches to exponent form at or above this power of ten
// and below the negative one.
constexpr int kLargestPlainExponent = 14;
constexpr int kSmallestPlainExponent = -4;
// An exponent typed beyond this many (decimal) places is held at it: the
// value is then far out of double range either way, and the limit keeps the
// accumulation from overflowing.
constexpr long long kExponentLimit = 100000000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

using text::equalsIgnoreCase;
using text::lowerAscii;
using text::upperAscii;

// A number's or a boolean's text may stand among any white space.
std::string_view trimBlanks(std::string_view s) { return text::trim(s, text::kWhiteSpace); }

[[noreturn]] void typeMismatch() { raise(err::kTypeMismatch); }

// A finite, non-zero double taken to 15 significant digits:
// value = (negative ? -1 : 1) * 0.d1d2...d15 * 10^(exponent + 1),
// i.e. digits[0] is the digit of 10^exponent.
struct Significant {
  bool negative = false;
  std::string digits;  // exactly 15 digits, digits[0] != '0'
  int exponent = 0;
};

// Correctly rounded (as the C library's %.14e rounds the exact binary value),
// without depending on the process's C locale.
Significant toSignificant(double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  // Form: [-]d.dddddddddddddde[+-]xx
  Significant s;
  size_t i = 0;
  if (text[i] == '-') {
    s.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (isDigit(text[i])) s.digits += text[i];
  }
  int exponent = 0;
  std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  s.exponent = exponent;
  return s;
}

std::string stripTrailingZeros(std::string digits) {
  const size_t last = digits.find_last_not_of('0');
  digits.erase(last == std::string::npos ? 1 : last + 1);
  return digits;
}

// The decimal separator to write and read; a locale without one uses the point.
std::string_view decimalOf(const Locale& locale) {
  return locale.decimalSeparator.empty() ? std::string_view(".") : std::string_view(locale.decimalSeparator);
}

}  // namespace

// ---------------------------------------------------------------------------
// Text to number

double textToNumber(std::string_view text, const Locale& locale) {
  const std::string_view s = trimBlanks(text);
  const std::string_view decimal = decimalOf(locale);
  std::string_view grouping = locale.groupingSeparator;
  if (grouping == decimal) grouping = {};

  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // Integer part: digits, with the grouping separator accepted anywhere after
  // the first digit (the platform does not check the group sizes).
  std::string integerDigits;
  while (i < s.size()) {
    if (isDigit(s[i])) {
      integerDigits += s[i];
      ++i;
    } else if (!integerDigits.empty() && !grouping.empty() && s.substr(i).starts_with(grouping)) {
      i += grouping.size();
    } else {
      break;
    }
  }
  std::string fractionDigits;
  if (s.substr(i).starts_with(decimal)) {
    i += decimal.size();
    while (i < s.size() && isDigit(s[i])) fractionDigits += s[i++];
  }
  if (integerDigits.empty() && fractionDigits.empty()) typeMismatch();

  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      exponentNegative = s[i] == '-';
      ++i;
    }
    if (i >= s.size() || !isDigit(s[i])) typeMismatch();
    while (i < s.size() && isDigit(s[i])) {
      exponent = std::min(exponent * 10 + (s[i] - '0'), kExponentLimit);
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (i != s.size()) typeMismatch();

  // Normalise to "ddd.ddde[-]x" and convert exactly.
  const size_t firstSignificant = integerDigits.find_first_not_of('0');
  integerDigits.erase(0, firstSignificant == std::string::npos ? integerDigits.size() : firstSignificant);
  const size_t fractionZeros = std::min(fractionDigits.find_first_not_of('0'), fractionDigits.size());
  if (integerDigits.empty() && fractionZeros == fractionDigits.size()) return negative ? -0.0 : 0.0;

  std::string normal = integerDigits.empty() ? "0" : integerDigits;
  if (!fractionDigits.empty()) normal += '.' + fractionDigits;
  normal += 'e' + std::to_string(exponent);
  double value = 0.0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range: too large is an overflow, too small reads as zero.
    const long long order = exponent + (integerDigits.empty() ? -static_cast<long long>(fractionZeros)
                                                              : static_cast<long long>(integerDigits.size()));
    if (order > 0) raise(err::kOverflow);
    value = 0.0;
  } else if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) {
    typeMismatch();
  }
  return negative ? -value : value;
}

// ---------------------------------------------------------------------------
// Number to plain text

std::string numberToText(double value, const Locale& locale) {
  if (!std::isfinite(value)) raise(err::kOverflow);
  if (value == 0.0) return "0";  // also -0
  const Significant s = toSignificant(value);
  const std::string digits = stripTrailingZeros(s.digits);
  const std::string_view decimal = decimalOf(locale);
  std::string out = s.negative ? "-" : "";

  if (s.exponent > kLargestPlainExponent || s.exponent < kSmallestPlainExponent) {
    out += digits[0];
    if (digits.size() > 1) {
      out += decimal;
      out += digits.substr(1);
    }
    const int magnitude = std::abs(s.exponent);
    out += s.exponent < 0 ? "E-" : "E+";
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  if (s.exponent < 0) {
    out += '0';
    out += decimal;
    out.append(static_cast<size_t>(-s.exponent - 1), '0');
    out += digits;
    return out;
  }
  const size_t integerCount = static_cast<size_t>(s.exponent) + 1;
  if (digits.size() <= integerCount) {
    out += digits;
    out.append(integerCount - digits.size(), '0');
  } else {
    out += digits.substr(0, integerCount);
    out += decimal;
    out += digits.substr(integerCount);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Pattern formatting

namespace {

struct PatternItem {
  enum class Kind { kLiteral, kIntegerDigit, kFractionDigit, kPoint };
  Kind kind = Kind::kLiteral;
  char placeholder = '0';  // '0' required or '#' optional digit
  std::string literal;
};

struct NumberPattern {
  std::vector<PatternItem> items;
  bool percent = false;
  int integerPlaceholders = 0;
  int minimumIntegerDigits = 0;  // integer placeholders from the first '0' on
  int decimals = 0;
};

// Reads '#', '0', the first '.', '%' and literals; a backslash takes the next
// character literally and a double-quoted run is literal. Every other
// character (',' included: these patterns have no grouping) is a literal.
NumberPattern parsePattern(std::string_view pattern) {
  NumberPattern p;
  bool afterPoint = false;
  int firstRequired = -1;  // index of the first '0' among the integer placeholders
  auto addLiteral = [&p](std::string_view text) {
    if (p.items.empty() || p.items.back().kind != PatternItem::Kind::kLiteral) p.items.push_back({});
    p.items.back().literal += text;
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '0' || c == '#') {
      if (afterPoint) {
        p.items.push_back({PatternItem::Kind::kFractionDigit, c, {}});
        ++p.decimals;
      } else {
        if (c == '0' && firstRequired < 0) firstRequired = p.integerPlaceholders;
        p.items.push_back({PatternItem::Kind::kIntegerDigit, c, {}});
        ++p.integerPlaceholders;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      p.items.push_back({PatternItem::Kind::kPoint, '.', {}});
    } else if (c == '%') {
      p.percent = true;
      addLiteral("%");
    } else if (c == '\\' && i + 1 < pattern.size()) {
      addLiteral(pattern.substr(++i, 1));
    } else if (c == '"') {
      const size_t close = pattern.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      addLiteral(pattern.substr(i + 1, end - i - 1));
      i = end;
    } else {
      addLiteral(pattern.substr(i, 1));
    }
  }
  p.minimumIntegerDigits = firstRequired < 0 ? 0 : p.integerPlaceholders - firstRequired;
  return p;
}

// The magnitude of a finite value at 15 significant digits, rounded half away
// from zero to `decimals` places: integer digits (no leading zeros, maybe
// empty) and exactly `decimals` fraction digits.
struct RoundedDecimal {
  std::string integerDigits;
  std::string fractionDigits;
};

RoundedDecimal roundToDecimals(double value, int decimals) {
  RoundedDecimal r;
  if (value == 0.0) {
    r.fractionDigits.assign(static_cast<size_t>(decimals), '0');
    return r;
  }
  const Significant s = toSignificant(value);
  std::string digits = s.digits;
  long long pointPosition = static_cast<long long>(s.exponent) + 1;  // digits before the point
  if (pointPosition < 0) {
    digits.insert(0, static_cast<size_t>(-pointPosition), '0');
    pointPosition = 0;
  }
  const size_t point = static_cast<size_t>(pointPosition);
  if (digits.size() < point) digits.append(point - digits.size(), '0');
  const size_t keep = point + static_cast<size_t>(decimals);
  size_t integerCount = point;
  if (digits.size() > keep) {
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
      size_t k = keep;
      for (; k > 0 && digits[k - 1] == '9'; --k) digits[k - 1] = '0';
      if (k == 0) {
        digits.insert(digits.begin(), '1');
        ++integerCount;
      } else {
        ++digits[k - 1];
      }
    }
  } else {
    digits.append(keep - digits.size(), '0');
  }
  r.integerDigits = digits.substr(0, integerCount);
  r.fractionDigits = digits.substr(integerCount);
  const size_t firstSignificant = r.integerDigits.find_first_not_of('0');
  r.integerDigits.erase(0, firstSignificant == std::string::npos ? r.integerDigits.size() : firstSignificant);
  return r;
}

}  // namespace

std::string formatNumber(double value, std::string_view pattern, const Locale& locale) {
  if (!std::isfinite(value)) raise(err::kOverflow);
  if (pattern.empty()) return numberToText(value, locale);
  const NumberPattern p = parsePattern(pattern);
  const double scaled = p.percent ? value * 100.0 : value;
  if (!std::isfinite(scaled)) raise(err::kOverflow);

  const RoundedDecimal r = roundToDecimals(scaled, p.decimals);
  std::string integer = r.integerDigits;
  if (integer.size() < static_cast<size_t>(p.minimumIntegerDigits)) {
    integer.insert(0, static_cast<size_t>(p.minimumIntegerDigits) - integer.size(), '0');
  }
  // Trailing zeros in optional ('#') decimal places are not written.
  std::vector<bool> fractionShown(static_cast<size_t>(p.decimals), true);
  {
    size_t place = static_cast<size_t>(p.decimals);
    for (auto it = p.items.rbegin(); it != p.items.rend() && place > 0; ++it) {
      if (it->kind != PatternItem::Kind::kFractionDigit) continue;
      if (it->placeholder != '#' || r.fractionDigits[place - 1] != '0') break;
      fractionShown[--place] = false;
    }
  }

  // A negative value keeps its sign even when it rounds to zero.
  std::string out = scaled < 0.0 ? "-" : "";
  const size_t length = integer.size();
  const size_t slots = static_cast<size_t>(p.integerPlaceholders);
  size_t slot = 0;
  size_t place = 0;
  for (const auto& item : p.items) {
    switch (item.kind) {
      case PatternItem::Kind::kLiteral: out += item.literal; break;
      case PatternItem::Kind::kIntegerDigit:
        // Digits fill the placeholders from the right; any the pattern has no
        // room for go into the first placeholder.
        if (length > slots) {
          out += slot == 0 ? integer.substr(0, length - slots + 1) : integer.substr(length - slots + slot, 1);
        } else if (slot >= slots - length) {
          out += integer[slot - (slots - length)];
        }
        ++slot;
        break;
      case PatternItem::Kind::kPoint:
        if (slots == 0) out += integer;  // ".00": the integer digits still show
        out += decimalOf(locale);
        break;
      case PatternItem::Kind::kFractionDigit:
        if (fractionShown[place]) out += r.fractionDigits[place];
        ++place;
        break;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Booleans

std::string boolToText(bool value) { return value ? "True" : "False"; }

bool textToBool(std::string_view text, const Locale& locale) {
  const std::string_view s = trimBlanks(text);
  if (equalsIgnoreCase(s, "True") || equalsIgnoreCase(s, "#TRUE#")) return true;
  if (equalsIgnoreCase(s, "False") || equalsIgnoreCase(s, "#FALSE#")) return false;
  return textToNumber(s, locale) != 0.0;
}

// ---------------------------------------------------------------------------
// Dates

std::string formatShortDate(const Date& date, const Locale& locale) {
  auto padded = [](int number, size_t width) {
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
  };
  const std::string_view pattern = locale.shortDatePattern;
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == 'd') {
      out += padded(date.day, run >= 2 ? 2 : 1);
    } else if (c == 'M') {
      out += padded(date.month, run >= 2 ? 2 : 1);
    } else if (c == 'y') {
      out += run <= 2 ? padded(((date.year % 100) + 100) % 100, 2) : padded(date.year, 4);
    } else {
      out.append(run, c);
    }
    i += run;
  }
  return out;
}

Date Date::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// ---------------------------------------------------------------------------
// Locales

namespace {

struct LocaleName {
  std::string language;   // lower case, "" for the C locale
  std::string territory;  // upper case
};

// "de_DE.UTF-8@euro" -> de / DE; "C", "POSIX", "C.UTF-8" and "" -> neutral.
LocaleName parseLocaleName(std::string_view name) {
  const size_t end = name.find_first_of(".@");
  const std::string_view base = name.substr(0, end);
  if (base.empty() || base == "C" || base == "POSIX") return {};
  LocaleName parsed;
  const size_t underscore = base.find('_');
  for (char c : base.substr(0, underscore)) parsed.language += lowerAscii(c);
  if (underscore != std::string_view::npos) {
    for (char c : base.substr(underscore + 1)) parsed.territory += upperAscii(c);
  }
  if (parsed.language == "no") parsed.language = "nb";  // the older name of Norwegian Bokmål
  return parsed;
}

bool isOneOf(std::string_view language, std::initializer_list<std::string_view> languages) {
  for (auto l : languages) {
    if (language == l) return true;
  }
  return false;
}

// The built-in separators of a language, for locales the C library lacks.
void tableSeparators(const LocaleName& name, Locale& locale) {
  if (isOneOf(name.language, {"de", "nl", "es", "it", "da", "pt"})) {
    locale.decimalSeparator = ",";
    locale.groupingSeparator = ".";
  } else if (isOneOf(name.language, {"fr", "ru", "sv", "nb", "fi", "pl", "cs"})) {
    locale.decimalSeparator = ",";
    locale.groupingSeparator = " ";
  }
}

std::string shortDatePatternOf(const LocaleName& name) {
  if (name.language == "en") return name.territory == "GB" ? "dd/MM/yyyy" : "M/d/yyyy";
  if (isOneOf(name.language, {"fr", "es", "it", "pt"})) return "dd/MM/yyyy";
  if (isOneOf(name.language, {"de", "ru", "pl", "cs", "nb", "fi", "da"})) return "dd.MM.yyyy";
  if (name.language == "nl") return "d-M-yyyy";
  if (name.language == "sv") return "yyyy-MM-dd";
  if (isOneOf(name.language, {"ja", "zh"})) return "yyyy/MM/dd";
  return Locale::invariant().shortDatePattern;
}

// The no-break spaces some C libraries use for grouping are read and written
// as the plain blank that users type.
std::string plainBlanks(std::string separator) {
  if (separator == "\u00a0" || separator == "\u202f") return " ";
  return separator;
}

struct Separators {
  std::string decimal;
  std::string grouping;
};

// The separators of an installed C library locale, read through a locale of
// this thread only (the process's global locale is left alone).
std::optional<Separators> librarySeparators(const std::string& name) {
  locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return std::nullopt;
  struct Restore {
    locale_t previous;
    locale_t numeric;
    ~Restore() {
      uselocale(previous);
      freelocale(numeric);
    }
  } restore{uselocale(numeric), numeric};
  const lconv* conventions = localeconv();
  Separators s;
  if (conventions->decimal_point != nullptr) s.decimal = conventions->decimal_point;
  if (conventions->thousands_sep != nullptr) s.grouping = plainBlanks(conventions->thousands_sep);
  return s;
}

std::string firstSetVariable(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

Locale Locale::invariant() { return Locale{".", ",", "M/d/yyyy"}; }

Locale Locale::fromEnvironment() {
  Locale locale = invariant();
  const std::string numericName = firstSetVariable({"LC_ALL", "LC_NUMERIC", "LANG"});
  const std::string timeName = firstSetVariable({"LC_ALL", "LC_TIME", "LANG"});

  const LocaleName numeric = parseLocaleName(numericName);
  if (!numeric.language.empty()) {
    Locale table = invariant();
    tableSeparators(numeric, table);
    if (const auto library = librarySeparators(numericName); library && !library->decimal.empty()) {
      locale.decimalSeparator = library->decimal;
      // A locale without grouping keeps the language's usual separator.
      locale.groupingSeparator = library->grouping.empty() ? table.groupingSeparator : library->grouping;
      if (locale.groupingSeparator == locale.decimalSeparator) locale.groupingSeparator.clear();
    } else {
      locale.decimalSeparator = table.decimalSeparator;
      locale.groupingSeparator = table.groupingSeparator;
    }
  }
  locale.shortDatePattern = shortDatePatternOf(parseLocaleName(timeName));
  return locale;
}

}  // namespace zelbar
