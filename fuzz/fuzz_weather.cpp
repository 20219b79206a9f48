// The weather reader and the year's case document.
//
// Input: a text read as a weather file (EPW or TMY3 CSV) and as a year's
// case document. Each either reads or is refused with its own error; a
// weather file that reads holds a whole year of hours in order, each usable
// hour with finite values and a humidity ratio of 0 or more, and no more
// filled hours than hours.
#include <cmath>
#include <cstdint>
#include <string>

#include "case/case.h"
#include "fuzz_support.h"
#include "weather/weather.h"
#include "year/year.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zelbar::fuzz::check;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const zelbar::weather::Weather w = zelbar::weather::parseWeather(text, "fuzz");
    check(w.hours.size() == zelbar::weather::kHoursOfYear || w.hours.size() == zelbar::weather::kHoursOfLeapYear,
          "a weather file that reads holds a whole year");
    check(w.hours.front().month == 1 && w.hours.front().day == 1 && w.hours.front().hour == 1,
          "the year starts on 1 January at hour 1");
    for (const zelbar::weather::Hour& h : w.hours) {
      if (!h.usable) continue;
      check(std::isfinite(h.dryBulbC) && std::isfinite(h.pressurePa) && std::isfinite(h.humidityRatio),
            "a usable hour has finite values");
      check(h.humidityRatio >= 0, "a humidity ratio is 0 or more");
    }
    check(w.filledHours() <= static_cast<int>(w.hours.size()), "no more filled hours than hours");
  } catch (const zelbar::weather::WeatherError&) {
  }
  try {
    zelbar::year::parseYearCase(text, "fuzz");
  } catch (const zelbar::cases::CaseError&) {
  }
  return 0;
}
