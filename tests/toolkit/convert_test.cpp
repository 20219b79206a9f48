#include "toolkit/convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/errors.h"

namespace zelbar {
namespace {

const Locale kPoint = Locale::invariant();
const Locale kComma{",", ".", "dd.MM.yyyy"};

// The error number a call raises, or nothing.
template <class F>
std::optional<int> errorOf(F&& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// textToNumber

struct TextCase {
  const char* text;
  double expected;
};

TEST(TextToNumber, ReadsTheLenientFormsUnderDecimalPoint) {
  const std::vector<TextCase> cases = {
      {"12", 12},
      {"  12\t", 12},
      {"+5", 5},
      {"-5", -5},
      {"1,234.5", 1234.5},
      {"1,2,34", 1234},
      {"-1,000,000", -1e6},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"1e5", 1e5},
      {"1.5E-3", 1.5e-3},
      {"-2.5e+2", -250},
      {"007", 7},
      {"0.1", 0.1},
      {"0.30000000000000004", 0.30000000000000004},
      {"2.2250738585072014e-308", 2.2250738585072014e-308},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.000000000000000000000000000001e30", 1},
      {"1e-400", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textToNumber(c.text, kPoint), c.expected);
  }
  EXPECT_TRUE(std::signbit(textToNumber("-0", kPoint)));
}

TEST(TextToNumber, ReadsDecimalCommaWithPointGrouping) {
  const std::vector<TextCase> cases = {
      {"1.234,5", 1234.5},  {"2,5", 2.5}, {",5", 0.5},     {"5,", 5},
      {"-1.000.000", -1e6}, {"1.5", 15},  {"2,5E3", 2500}, {" 0,1 ", 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textToNumber(c.text, kComma), c.expected);
  }
  const Locale blankGrouping{",", " ", "dd/MM/yyyy"};
  EXPECT_EQ(textToNumber("1 234 567,25", blankGrouping), 1234567.25);
}

TEST(TextToNumber, NonNumericTextIsTypeMismatchUnderBothLocales) {
  const char* texts[] = {"",   "   ", "12abc", "abc", "-",   "+",   ".",   ",",    "e5",  "E",
                         "1e", "1e+", "+-1",   "--1", "1 2", "nan", "inf", "0x10", "12-", "$5"};
  for (const Locale& locale : {kPoint, kComma}) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(text) + " decimal " + locale.decimalSeparator);
      EXPECT_EQ(errorOf([&] { textToNumber(text, locale); }), err::kTypeMismatch);
    }
  }
  // A second decimal separator is not a number; a second grouping one is.
  EXPECT_EQ(errorOf([] { textToNumber("1.2.3", kPoint); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { textToNumber("1,2,3", kComma); }), err::kTypeMismatch);
  EXPECT_EQ(textToNumber("1,2,3", kPoint), 123);
  EXPECT_EQ(textToNumber("1.2.3", kComma), 123);
}

TEST(TextToNumber, OutOfRangeIsOverflow) {
  for (const char* text : {"1e309", "-1e400", "1,000e306", "1e99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(errorOf([&] { textToNumber(text, kPoint); }), err::kOverflow);
  }
  EXPECT_EQ(textToNumber("1.7976931348623157e308", kPoint), std::numeric_limits<double>::max());
}

// ---------------------------------------------------------------------------
// numberToText

struct NumberCase {
  double value;
  const char* expected;
};

TEST(NumberToText, WritesFifteenSignificantDigitsWithoutTrailingZeros) {
  const std::vector<NumberCase> cases = {
      {0.5, "0.5"},
      {-0.5, "-0.5"},
      {1234.5, "1234.5"},
      {12, "12"},
      {0, "0"},
      {-0.0, "0"},
      {240.30759371996154, "240.307593719962"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {100, "100"},
      {0.0001, "0.0001"},
      {-0.00012345, "-0.00012345"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.9, "1E+15"},
      {1e15, "1E+15"},
      {1e16, "1E+16"},
      {1e-7, "1E-07"},
      {1.5e-5, "1.5E-05"},
      {-1.5e-5, "-1.5E-05"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1e300, "1E+300"},
      {4.9e-324, "4.94065645841247E-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(numberToText(c.value, kPoint), c.expected);
  }
}

TEST(NumberToText, UsesTheLocaleDecimalSeparator) {
  EXPECT_EQ(numberToText(2.5, kComma), "2,5");
  EXPECT_EQ(numberToText(1234.5, kComma), "1234,5");
  EXPECT_EQ(numberToText(1.5e-5, kComma), "1,5E-05");
}

TEST(NumberToText, NotFiniteIsOverflow) {
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(errorOf([&] { numberToText(v, kPoint); }), err::kOverflow);
  }
}

// ---------------------------------------------------------------------------
// formatNumber

struct FormatCase {
  double value;
  const char* pattern;
  const char* expected;
};

TEST(FormatNumber, FormatsByPattern) {
  const std::vector<FormatCase> cases = {
      {2.25, "##0.0", "2.3"},
      {-0.05, "##0.0", "-0.1"},
      {0, "##0.0", "0.0"},
      {123.63738, "##0.0", "123.6"},
      {12345.67, "##0.0", "12345.7"},
      {-0.04, "##0.0", "-0.0"},
      {-0.72, "###.0", "-.7"},
      {0.04, "###.0", ".0"},
      {12.34, "###.0", "12.3"},
      {0.1234, "##0.00%", "12.34%"},
      {0, "##0.00%", "0.00%"},
      {0.05, "0.0000", "0.0500"},
      {1234.5, "####0", "1235"},
      {-1234.5, "####0", "-1235"},
      {0.4, "####0", "0"},
      {-0.4, "####0", "-0"},
      {1.8519, "#0.000", "1.852"},
      {5.25, "##0.00", "5.25"},
      {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},
      {364.56, "###0.0", "364.6"},
      {1.419411, "#0.00", "1.42"},
      {1525, "######0", "1525"},
      {200, "###0", "200"},
      {9.96, "0.0", "10.0"},
      {99.5, "#0", "100"},
      {7, "000", "007"},
      {7, "#0#", "07"},
      {12.5, ".00", "12.50"},
      {1.5, "0.0#", "1.5"},
      {1.255, "0.0#", "1.26"},
      {2.25, "0.0 kg", "2.3 kg"},
      {2.25, "\"T=\"0.0\\%", "T=2.3%"},
      {1e20, "0", "100000000000000000000"},
      {1e-300, "0.00", "0.00"},
      {-1e-300, "0.00", "-0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " -> " + c.expected);
    EXPECT_EQ(formatNumber(c.value, c.pattern, kPoint), c.expected);
  }
}

TEST(FormatNumber, UsesTheLocaleDecimalSeparator) {
  EXPECT_EQ(formatNumber(2.25, "##0.0", kComma), "2,3");
  EXPECT_EQ(formatNumber(0.1234, "##0.00%", kComma), "12,34%");
}

TEST(FormatNumber, NotFiniteIsOverflow) {
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e307}) {
    EXPECT_EQ(errorOf([&] { formatNumber(v, "0.00%", kPoint); }), err::kOverflow);
  }
}

// ---------------------------------------------------------------------------
// Booleans

TEST(Booleans, TextsReadAsTheyAreWritten) {
  EXPECT_EQ(boolToText(true), "True");
  EXPECT_EQ(boolToText(false), "False");
  EXPECT_TRUE(textToBool(boolToText(true), kPoint));
  EXPECT_FALSE(textToBool(boolToText(false), kPoint));

  const std::vector<std::pair<const char*, bool>> cases = {
      {" true ", true}, {"FALSE", false}, {"#TRUE#", true}, {"#false#", false}, {"-1", true},
      {"0", false},     {"2.5", true},    {"0.0", false},   {"1e-300", true},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(textToBool(text, kPoint), expected);
  }
  EXPECT_TRUE(textToBool("0,5", kComma));
  for (const char* text : {"", "yes", "T", "Truely", "#TRUE"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(errorOf([&] { textToBool(text, kPoint); }), err::kTypeMismatch);
  }
}

// ---------------------------------------------------------------------------
// Dates

TEST(ShortDate, FormatsByThePattern) {
  struct Case {
    Date date;
    const char* pattern;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{2024, 3, 5}, "M/d/yyyy", "3/5/2024"},       {{2024, 3, 5}, "dd.MM.yyyy", "05.03.2024"},
      {{2024, 11, 25}, "dd/MM/yyyy", "25/11/2024"}, {{2009, 3, 5}, "d-M-yy", "5-3-09"},
      {{2024, 3, 5}, "yyyy-MM-dd", "2024-03-05"},   {{2000, 12, 31}, "yy/M/d", "00/12/31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    Locale locale;
    locale.shortDatePattern = c.pattern;
    EXPECT_EQ(formatShortDate(c.date, locale), c.expected);
  }
}

TEST(ShortDate, TodayIsWithinADayOfTheUniversalDate) {
  const Date today = Date::today();
  const auto local = std::chrono::sys_days(
      std::chrono::year_month_day(std::chrono::year(today.year), std::chrono::month(static_cast<unsigned>(today.month)),
                                  std::chrono::day(static_cast<unsigned>(today.day))));
  const auto universal = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  EXPECT_LE(std::abs((local - universal).count()), 1);
}

// ---------------------------------------------------------------------------
// Locale from the environment

class LocaleFromEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};

  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }

  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleFromEnvironment, FollowsTheVariablesInOrder) {
  struct Case {
    const char* all;
    const char* numeric;
    const char* time;
    const char* lang;
    Locale expected;
  };
  // The made-up codeset ".ZZ-NONE" is installed nowhere, so those names
  // exercise the built-in table; the real names give the same separators
  // whether or not the C library has the locale.
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, nullptr, Locale::invariant()},
      {nullptr, nullptr, nullptr, "C", Locale::invariant()},
      {nullptr, nullptr, nullptr, "C.UTF-8", Locale::invariant()},
      {nullptr, nullptr, nullptr, "POSIX", Locale::invariant()},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", {".", ",", "M/d/yyyy"}},
      {nullptr, nullptr, nullptr, "en_GB.UTF-8", {".", ",", "dd/MM/yyyy"}},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", {",", ".", "dd.MM.yyyy"}},
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", {",", " ", "dd/MM/yyyy"}},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", {".", ",", "yyyy/MM/dd"}},
      {nullptr, nullptr, nullptr, "nl_NL.ZZ-NONE", {",", ".", "d-M-yyyy"}},
      {nullptr, nullptr, nullptr, "sv_SE.ZZ-NONE", {",", " ", "yyyy-MM-dd"}},
      {nullptr, nullptr, nullptr, "pt_BR.ZZ-NONE", {",", ".", "dd/MM/yyyy"}},
      {nullptr, nullptr, nullptr, "cs_CZ.ZZ-NONE@euro", {",", " ", "dd.MM.yyyy"}},
      {nullptr, nullptr, nullptr, "xx_YY.ZZ-NONE", Locale::invariant()},
      {"de_DE.UTF-8", nullptr, nullptr, "en_US.UTF-8", {",", ".", "dd.MM.yyyy"}},
      {"C", "de_DE.UTF-8", nullptr, "de_DE.UTF-8", Locale::invariant()},
      {"", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", {",", ".", "M/d/yyyy"}},
      {nullptr, nullptr, "sv_SE.ZZ-NONE", "en_US.UTF-8", {".", ",", "yyyy-MM-dd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (c.all ? c.all : "-") + " LC_NUMERIC=" + (c.numeric ? c.numeric : "-") +
                 " LC_TIME=" + (c.time ? c.time : "-") + " LANG=" + (c.lang ? c.lang : "-"));
    const char* values[] = {c.all, c.numeric, c.time, c.lang};
    for (size_t i = 0; i < 4; ++i) {
      if (values[i]) {
        setenv(kVariables[i], values[i], 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    const Locale locale = Locale::fromEnvironment();
    EXPECT_EQ(locale.decimalSeparator, c.expected.decimalSeparator);
    EXPECT_EQ(locale.groupingSeparator, c.expected.groupingSeparator);
    EXPECT_EQ(locale.shortDatePattern, c.expected.shortDatePattern);
  }
}

}  // namespace
}  // namespace zelbar
