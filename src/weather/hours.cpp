// The hours of a weather file: in order through one year, short gaps
// filled on a straight line, long ones marked, humidity ratios taken.
#include <cstdio>

#include "toolkit/errors.h"
#include "weather/weather_records.h"

namespace zelbar::weather::detail {

namespace {

constexpr int kDaysOfMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Stamp {
  int month = 1, day = 1, hour = 1;
  bool operator==(const Stamp&) const = default;
};

std::string text(const Stamp& s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d/%d hour %d", s.month, s.day, s.hour);
  return buffer;
}

// The hour after `s`; 29 February follows the 28th only where `leap`.
Stamp next(Stamp s, bool leap) {
  if (++s.hour <= 24) return s;
  s.hour = 1;
  const int days = kDaysOfMonth[s.month - 1] + (s.month == 2 && leap ? 1 : 0);
  if (++s.day <= days) return s;
  s.day = 1;
  ++s.month;
  return s;
}

[[noreturn]] void lineError(const std::string& source, int line, const std::string& message) {
  throw WeatherError(source + ":" + std::to_string(line) + ": " + message, source, line);
}

void checkSequence(const std::vector<Record>& records, const std::string& source) {
  Stamp expected;
  bool leap = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    const Stamp got{r.month, r.day, r.hour};
    if (got == Stamp{2, 29, 1} && expected == Stamp{3, 1, 1}) {
      leap = true;
      expected = got;
    }
    if (got == expected) {
      expected = next(expected, leap);
      continue;
    }
    if (i > 0 && got == Stamp{records[i - 1].month, records[i - 1].day, records[i - 1].hour})
      lineError(source, r.line,
                "a second record of " + text(got) + ": the file is sub-hourly; a year is read from hourly records");
    if (expected.month > 12) lineError(source, r.line, "a record after 31 December hour 24");
    lineError(source, r.line,
              "the record of " + text(got) + " where " + text(expected) +
                  " was due: the records must run hour by hour from 1 January hour 1");
  }
  const size_t whole = leap ? kHoursOfLeapYear : kHoursOfYear;
  if (records.size() != whole)
    throw WeatherError(source + ": holds " + std::to_string(records.size()) + " hourly records, not a whole year (" +
                           std::to_string(kHoursOfYear) + ", or " + std::to_string(kHoursOfLeapYear) +
                           " in a leap year)",
                       source);
}

// One value through the year: each run of missing hours of up to
// kLongestFilledGap between two known hours filled on the line between them.
void fill(std::vector<std::optional<double>>& v, std::vector<bool>& filled) {
  const size_t n = v.size();
  for (size_t i = 0; i < n;) {
    if (v[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && !v[j]) ++j;
    if (i > 0 && j < n && j - i <= static_cast<size_t>(kLongestFilledGap)) {
      const double a = *v[i - 1], b = *v[j];
      const double steps = static_cast<double>(j - i + 1);
      for (size_t k = i; k < j; ++k) {
        v[k] = a + (b - a) * static_cast<double>(k - i + 1) / steps;
        filled[k] = true;
      }
    }
    i = j;
  }
}

}  // namespace

std::vector<Hour> hoursOf(const std::vector<Record>& records, const std::string& source) {
  checkSequence(records, source);
  const size_t n = records.size();
  std::vector<bool> filled(n, false);
  std::array<std::vector<std::optional<double>>, kValues> values;
  for (int k = 0; k < kValues; ++k) {
    values[k].resize(n);
    for (size_t i = 0; i < n; ++i) values[k][i] = records[i].values[k];
    fill(values[k], filled);
  }
  std::vector<Hour> hours(n);
  for (size_t i = 0; i < n; ++i) {
    Hour& h = hours[i];
    h.month = records[i].month;
    h.day = records[i].day;
    h.hour = records[i].hour;
    h.line = records[i].line;
    const auto& dry = values[kDryBulb][i];
    const auto& dew = values[kDewPoint][i];
    const auto& rh = values[kRelativeHumidity][i];
    const auto& p = values[kPressure][i];
    h.usable = dry && p && (dew || rh);
    h.filled = filled[i] && h.usable;
    h.dryBulbC = dry.value_or(0);
    h.pressurePa = p.value_or(0);
    h.dewPointC = dew.value_or(0);
    h.relativeHumidityPct = rh.value_or(0);
    if (!h.usable) continue;
    // The one of dew point and relative humidity that is missing follows
    // from the humidity ratio of the other.
    try {
      h.humidityRatio = dew ? humidityRatioOfDewPoint(*dew, *p) : humidityRatioOfRelativeHumidity(*dry, *rh, *p);
      if (!dew) h.dewPointC = dewPointOfHumidityRatio(h.humidityRatio, *p);
      if (!rh) h.relativeHumidityPct = relativeHumidityOfHumidityRatio(*dry, h.humidityRatio, *p);
    } catch (const RuntimeError&) {
      lineError(source, h.line, "no humidity ratio at this dew point and pressure");
    }
    if (!(h.humidityRatio >= 0)) lineError(source, h.line, "no humidity ratio at this dew point and pressure");
  }
  return hours;
}

}  // namespace zelbar::weather::detail
