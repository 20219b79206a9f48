#pragma once
// Small text helpers of the readers of numbers and settings: ASCII case and
// the blanks around a text. Each reader names its own blanks: a number's text
// may stand among any white space, a settings line among spaces and tabs.
#include <string_view>

namespace zelbar::text {

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";  // every blank of the C locale
inline constexpr std::string_view kSpaceAndTab = " \t";          // the blanks of a line

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal but for the case of ASCII letters.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// The text without the `blanks` at its ends.
inline std::string_view trim(std::string_view s, std::string_view blanks) {
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

}  // namespace zelbar::text
