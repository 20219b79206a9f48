#pragma once
// What the two weather formats share once their records are read: the text
// of a record split into fields, numbers read from fields, and the hours
// checked, their short gaps filled and their humidity ratios taken.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "weather/weather.h"

namespace zelbar::weather::detail {

// The four values a year reads, in this order, as a record gives them.
enum Value { kDryBulb, kDewPoint, kRelativeHumidity, kPressure, kValues };

struct Record {
  int month = 0, day = 0, hour = 0;  // hour 1 to 24, hour ending
  int line = 0;
  std::array<std::optional<double>, kValues> values;  // none where the file marks it missing
};

// The lines of a text, without their line ends (a byte order mark dropped).
std::vector<std::string_view> lines(std::string_view text);
// The comma-separated fields of a line; a field in double quotes may hold commas.
std::vector<std::string_view> fields(std::string_view line);
std::string_view trimmed(std::string_view text);

// A field's number, or a WeatherError naming the file, line and field.
double number(std::string_view field, const std::string& source, int line, int fieldNo, std::string_view what);
int wholeNumber(std::string_view field, const std::string& source, int line, int fieldNo, std::string_view what);

// The hours of the records: checked to follow each other hour by hour from
// 1 January 01:00 through a whole year, gaps filled or marked unusable,
// humidity ratios taken.
std::vector<Hour> hoursOf(const std::vector<Record>& records, const std::string& source);

Weather readEpw(const std::vector<std::string_view>& lines, const std::string& source);
Weather readTmy3(const std::vector<std::string_view>& lines, const std::string& source);

}  // namespace zelbar::weather::detail
