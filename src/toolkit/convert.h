#pragma once
// Conversions between numbers, booleans, dates and the texts of the window,
// by the user's locale.
#include <string>
#include <string_view>

namespace zelbar {

// The parts of the user's locale that the window's texts depend on.
struct Locale {
  std::string decimalSeparator = ".";
  std::string groupingSeparator = ",";
  // Short date pattern with d, dd, M, MM, yy, yyyy and literal separators.
  std::string shortDatePattern = "M/d/yyyy";

  // The locale of the user's environment (LC_ALL, LC_NUMERIC, LC_TIME, LANG).
  static Locale fromEnvironment();
  // Decimal point, comma grouping, month/day/year.
  static Locale invariant();

  bool operator==(const Locale&) const = default;
};

struct Date {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  static Date today();
};

// Text to number, as the platform converts a text box's text: blanks around,
// a sign, the locale's decimal and grouping separators, an exponent.
// An empty or non-numeric text raises error 13 "Type mismatch".
double textToNumber(std::string_view text, const Locale& locale);

// Number to plain text: at most 15 significant digits, no trailing zeros, no
// grouping, the locale's decimal separator ("0.5", "-.5" is never written).
std::string numberToText(double value, const Locale& locale);

// Pattern formatting with '#' (optional digit), '0' (required digit), '.'
// (the locale's decimal separator) and '%' (multiplies by 100). Halves round
// away from zero on the value taken to 15 significant digits.
std::string formatNumber(double value, std::string_view pattern, const Locale& locale);

// "True" / "False" and back (case-insensitive, also "-1"/"0" and numbers);
// anything else raises error 13.
std::string boolToText(bool value);
bool textToBool(std::string_view text, const Locale& locale);

// The short date ("ddddd") by the locale's pattern.
std::string formatShortDate(const Date& date, const Locale& locale);

}  // namespace zelbar
