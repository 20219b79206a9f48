// The TMY3 CSV: a site line, a header line naming the columns (each value
// followed by its source and uncertainty columns), then one record an hour
// in local standard time, hour ending.
#include <cstdio>

#include "weather/weather_records.h"

namespace zelbar::weather::detail {

namespace {

constexpr int kSiteLine = 1, kHeaderLine = 2;
constexpr size_t kSiteFields = 7;  // id, name, state, time zone, latitude, longitude, elevation
constexpr const char* kColumns[kValues] = {"Dry-bulb (C)", "Dew-point (C)", "RHum (%)", "Pressure (mbar)"};
constexpr double kPaPerMbar = 100;
constexpr const char* kMissingSource = "?";  // a value's source flag where it has none
constexpr double kMissingFrom = -9900;       // and the value written for it: at or below this

[[noreturn]] void lineError(const std::string& source, int line, const std::string& message) {
  throw WeatherError(source + ":" + std::to_string(line) + ": " + message, source, line);
}

Site siteOf(std::string_view line, const std::string& source) {
  const auto f = fields(line);
  if (f.size() < kSiteFields)
    lineError(source, kSiteLine,
              "the site line has " + std::to_string(f.size()) + " fields, not " + std::to_string(kSiteFields));
  Site s;
  s.name = std::string(f[1]);
  s.timeZone = number(f[3], source, kSiteLine, 4, "time zone");
  s.latitude = number(f[4], source, kSiteLine, 5, "latitude");
  s.longitude = number(f[5], source, kSiteLine, 6, "longitude");
  s.elevationM = number(f[6], source, kSiteLine, 7, "elevation");
  return s;
}

// "MM/DD/YYYY" and "HH:MM" (01:00 to 24:00).
void readStamp(std::string_view date, std::string_view time, Record& r, const std::string& source) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  char end = 0;
  const std::string d(date), t(time);
  if (std::sscanf(d.c_str(), "%d/%d/%d%c", &month, &day, &year, &end) != 3)
    throw WeatherError(source + ":" + std::to_string(r.line) + ": field 1 (date): \"" + d + "\" is not MM/DD/YYYY",
                       source, r.line, 1);
  if (std::sscanf(t.c_str(), "%d:%d%c", &hour, &minute, &end) != 2)
    throw WeatherError(source + ":" + std::to_string(r.line) + ": field 2 (time): \"" + t + "\" is not HH:MM",
                       source, r.line, 2);
  if (minute != 0)
    throw WeatherError(source + ":" + std::to_string(r.line) + ": field 2 (time): " + t +
                           ": the file is sub-hourly; a year is read from hourly records",
                       source, r.line, 2);
  r.month = month;
  r.day = day;
  r.hour = hour;
}

}  // namespace

Weather readTmy3(const std::vector<std::string_view>& all, const std::string& source) {
  Weather w;
  w.source = source;
  w.format = Format::Tmy3;
  w.site = siteOf(all[kSiteLine - 1], source);
  const auto header = fields(all[kHeaderLine - 1]);
  size_t column[kValues];
  for (int k = 0; k < kValues; ++k) {
    size_t c = 0;
    while (c < header.size() && header[c] != kColumns[k]) ++c;
    if (c + 1 >= header.size())
      lineError(source, kHeaderLine,
                std::string("no column \"") + kColumns[k] + "\" followed by its source column in the header");
    column[k] = c;
  }
  std::vector<Record> records;
  records.reserve(all.size());
  for (size_t i = kHeaderLine; i < all.size(); ++i) {
    Record r;
    r.line = static_cast<int>(i) + 1;
    const auto f = fields(all[i]);
    if (f.size() < header.size())
      throw WeatherError(source + ":" + std::to_string(r.line) + ": field " + std::to_string(f.size() + 1) +
                             ": the record has " + std::to_string(f.size()) + " fields, the header " +
                             std::to_string(header.size()),
                         source, r.line, static_cast<int>(f.size()) + 1);
    readStamp(f[0], f[1], r, source);
    for (int k = 0; k < kValues; ++k) {
      const size_t c = column[k];
      const double v = number(f[c], source, r.line, static_cast<int>(c) + 1, kColumns[k]);
      if (f[c + 1] != kMissingSource && v > kMissingFrom) r.values[k] = k == kPressure ? v * kPaPerMbar : v;
    }
    records.push_back(r);
  }
  w.hours = hoursOf(records, source);
  return w;
}

}  // namespace zelbar::weather::detail
