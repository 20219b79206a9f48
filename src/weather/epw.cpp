// The EPW format: eight header lines (LOCATION first, DATA PERIODS last),
// then one record of 35 fields an hour.
#include "weather/weather_records.h"

namespace zelbar::weather::detail {

namespace {

constexpr int kHeaderLines = 8;
constexpr size_t kRecordFields = 35;
// LOCATION,city,state,country,source,station,latitude,longitude,time zone,elevation
constexpr size_t kLocationFields = 10;

// 1-based fields of a record, and the value each marks missing with.
constexpr int kMonthField = 2, kDayField = 3, kHourField = 4, kMinuteField = 5;
struct ValueField {
  int field;
  const char* name;
  double missingFrom;  // a value at or above this is missing
};
constexpr ValueField kValueFields[kValues] = {
    {7, "dry bulb", 99.9}, {8, "dew point", 99.9}, {9, "relative humidity", 999}, {10, "station pressure", 999999}};

[[noreturn]] void lineError(const std::string& source, int line, const std::string& message) {
  throw WeatherError(source + ":" + std::to_string(line) + ": " + message, source, line);
}

Site siteOf(std::string_view line, const std::string& source) {
  const auto f = fields(line);
  if (f.size() < kLocationFields)
    lineError(source, 1,
              "the LOCATION line has " + std::to_string(f.size()) + " fields, not " + std::to_string(kLocationFields));
  Site s;
  s.name = std::string(f[1]);
  s.latitude = number(f[6], source, 1, 7, "latitude");
  s.longitude = number(f[7], source, 1, 8, "longitude");
  s.timeZone = number(f[8], source, 1, 9, "time zone");
  s.elevationM = number(f[9], source, 1, 10, "elevation");
  return s;
}

}  // namespace

Weather readEpw(const std::vector<std::string_view>& all, const std::string& source) {
  if (all.size() < static_cast<size_t>(kHeaderLines) || !all[kHeaderLines - 1].starts_with("DATA PERIODS"))
    lineError(source, kHeaderLines, "the eighth header line of an EPW file is DATA PERIODS");
  Weather w;
  w.source = source;
  w.format = Format::Epw;
  w.site = siteOf(all[0], source);
  std::vector<Record> records;
  records.reserve(all.size() - kHeaderLines);
  for (size_t i = kHeaderLines; i < all.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    const auto f = fields(all[i]);
    if (f.size() < kRecordFields)
      throw WeatherError(source + ":" + std::to_string(line) + ": field " + std::to_string(f.size() + 1) +
                             ": the record has " + std::to_string(f.size()) + " fields, not " +
                             std::to_string(kRecordFields),
                         source, line, static_cast<int>(f.size()) + 1);
    Record r;
    r.line = line;
    r.month = wholeNumber(f[kMonthField - 1], source, line, kMonthField, "month");
    r.day = wholeNumber(f[kDayField - 1], source, line, kDayField, "day");
    r.hour = wholeNumber(f[kHourField - 1], source, line, kHourField, "hour");
    // An hourly record writes its minute as 0 or 60; another minute is a
    // record of part of an hour.
    const int minute = wholeNumber(f[kMinuteField - 1], source, line, kMinuteField, "minute");
    if (minute != 0 && minute != 60)
      throw WeatherError(source + ":" + std::to_string(line) + ": field 5 (minute): " + std::to_string(minute) +
                             ": the file is sub-hourly; a year is read from hourly records",
                         source, line, kMinuteField);
    for (int k = 0; k < kValues; ++k) {
      const ValueField& vf = kValueFields[k];
      const double v = number(f[vf.field - 1], source, line, vf.field, vf.name);
      if (v < vf.missingFrom) r.values[k] = v;
    }
    records.push_back(r);
  }
  w.hours = hoursOf(records, source);
  return w;
}

}  // namespace zelbar::weather::detail
