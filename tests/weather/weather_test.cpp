// Reading hourly weather: the two real files in place, and small files that
// each show one trap of the formats.
#include "weather/weather.h"

#include <gtest/gtest.h>

#include "support/epw_year.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zelbar::weather {
namespace {

using testing::EpwYear;

const std::filesystem::path kWeatherDir = ZELBAR_WEATHER_DIR;

Weather readShared(const char* name) {
  const auto path = kWeatherDir / name;
  if (!std::filesystem::exists(path)) return {};
  return readWeatherFile(path);
}

struct Expected {
  size_t index;
  int month, day, hour;
  double dryBulbC, dewPointC, rhPct, pressurePa;
};

void expectHours(const Weather& w, const std::vector<Expected>& expected) {
  ASSERT_EQ(w.hours.size(), 8760u);
  EXPECT_EQ(w.filledHours(), 0);
  EXPECT_EQ(w.unusableHours(), 0);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.index);
    const Hour& h = w.hours[e.index];
    EXPECT_EQ(h.month, e.month);
    EXPECT_EQ(h.day, e.day);
    EXPECT_EQ(h.hour, e.hour);
    EXPECT_EQ(h.dryBulbC, e.dryBulbC);
    EXPECT_EQ(h.dewPointC, e.dewPointC);
    EXPECT_EQ(h.relativeHumidityPct, e.rhPct);
    EXPECT_EQ(h.pressurePa, e.pressurePa);
    EXPECT_DOUBLE_EQ(h.humidityRatio, humidityRatioOfDewPoint(e.dewPointC, e.pressurePa));
  }
}

TEST(WeatherFiles, EpwFileReadsAsAYearOfItsValues) {
  const Weather w = readShared("tmy_45.000_8.000_2005_2023.epw");
  if (w.hours.empty()) GTEST_SKIP() << "no shared weather files at " << kWeatherDir;
  EXPECT_EQ(w.format, Format::Epw);
  EXPECT_EQ(w.site.latitude, 45);
  EXPECT_EQ(w.site.longitude, 8);
  EXPECT_EQ(w.site.timeZone, 1);
  EXPECT_EQ(w.site.elevationM, 250);
  expectHours(w, {{0, 1, 1, 1, 2.04, 1.21, 94.38, 99870},
                  {4380, 7, 2, 13, 22.15, 13.43, 57.75, 99320},
                  {8759, 12, 31, 24, 2.10, 1.10, 93.32, 101090}});
  // A dew point of 1.21 °C near 1 bar is about 4.18 g/kg.
  EXPECT_NEAR(w.hours[0].humidityRatio, 0.00418, 0.00001);
}

TEST(WeatherFiles, Tmy3FileReadsAsAYearOfItsValues) {
  const Weather w = readShared("723170TYA.CSV");
  if (w.hours.empty()) GTEST_SKIP() << "no shared weather files at " << kWeatherDir;
  EXPECT_EQ(w.format, Format::Tmy3);
  EXPECT_EQ(w.site.name, "GREENSBORO PIEDMONT TRIAD INT");
  EXPECT_EQ(w.site.timeZone, -5);
  EXPECT_EQ(w.site.latitude, 36.1);
  EXPECT_EQ(w.site.elevationM, 273);
  expectHours(w, {{0, 1, 1, 1, 10.0, 6.1, 77, 99300},
                  {4380, 7, 2, 13, 22.2, 19.4, 84, 99100},
                  {8759, 12, 31, 24, 2.2, 0.6, 89, 98000}});
}

TEST(WeatherTraps, HourlyVariantsOfTheFormatRead) {
  // Minute 60, a year that changes from month to month, CR LF line ends.
  const Weather w = parseWeather(EpwYear(false, 60).text(), "minute60.epw");
  ASSERT_EQ(w.hours.size(), 8760u);
  EXPECT_EQ(w.site.elevationM, 600);
  EXPECT_EQ(w.site.longitude, -3.25);
  EXPECT_EQ(w.hours[8759].month, 12);
  EXPECT_EQ(w.hours[8759].hour, 24);
  EXPECT_EQ(w.hours[1].dryBulbC, 10.2);

  const Weather leap = parseWeather(EpwYear(true).text(), "leap.epw");
  ASSERT_EQ(leap.hours.size(), 8784u);
  EXPECT_EQ(leap.hours[59 * 24].month, 2);
  EXPECT_EQ(leap.hours[59 * 24].day, 29);
  EXPECT_EQ(leap.hours[8783].day, 31);
}

TEST(WeatherTraps, ShortGapIsFilledAndLongGapLeftOut) {
  EpwYear y;
  // Hours 101 and 102 miss their dry bulb (between 10.5 and 10.8 °C), hours
  // 200 to 209 their dew point (the relative humidity stands in), hours 1000
  // to 1029 their station pressure.
  y.setField(101, 7, "99.9");
  y.setField(102, 7, "99.9");
  for (size_t i = 200; i < 210; ++i) y.setField(i, 8, "99.9");
  for (size_t i = 1000; i < 1030; ++i) y.setField(i, 10, "999999");
  const Weather w = parseWeather(y.text(), "gaps.epw");
  ASSERT_EQ(w.hours.size(), 8760u);
  EXPECT_EQ(w.filledHours(), 2);
  EXPECT_EQ(w.unusableHours(), 30);
  EXPECT_TRUE(w.hours[101].filled);
  EXPECT_DOUBLE_EQ(w.hours[101].dryBulbC, 10.6);
  EXPECT_DOUBLE_EQ(w.hours[102].dryBulbC, 10.7);
  EXPECT_FALSE(w.hours[200].filled);
  EXPECT_TRUE(w.hours[200].usable);
  EXPECT_DOUBLE_EQ(w.hours[200].humidityRatio, humidityRatioOfRelativeHumidity(w.hours[200].dryBulbC, 70, 101325));
  EXPECT_NEAR(w.hours[200].dewPointC, 5.67, 0.01);  // of 10.9 °C at 70 %
  for (size_t i = 999; i <= 1030; ++i) EXPECT_EQ(w.hours[i].usable, i < 1000 || i >= 1030) << i;
}

TEST(WeatherTraps, GapsAtTheEndsCannotBeFilled) {
  EpwYear y;
  y.setField(0, 7, "99.9");
  y.setField(8759, 9, "999");
  y.setField(8759, 8, "99.9");
  const Weather w = parseWeather(y.text(), "ends.epw");
  EXPECT_FALSE(w.hours[0].usable);
  EXPECT_FALSE(w.hours[8759].usable);
  EXPECT_EQ(w.filledHours(), 0);
}

TEST(WeatherTraps, UnusableFilesAreNamedWithLineAndField) {
  struct Trap {
    const char* what;
    std::string text;
    const char* message;
    int line, field;
  };
  EpwYear subHourly(false, 30);
  EpwYear badField;
  badField.setField(99, 8, "1.2.3");
  EpwYear fewFields;
  fewFields.records[5] = fewFields.records[5].substr(0, fewFields.records[5].find(",9999"));
  EpwYear shortYear;
  shortYear.records.resize(8000);
  EpwYear repeated;
  repeated.records.insert(repeated.records.begin() + 10, repeated.records[10]);
  EpwYear skipped;
  skipped.records.erase(skipped.records.begin() + 20);
  std::string tmy3 = "1,\"X\",NC,-5.0,36.1,-79.9,273\nDate (MM/DD/YYYY),Time (HH:MM),Dry-bulb (C),Dry-bulb source,"
                     "Dry-bulb uncert (code),Dew-point (C),Dew-point source,Dew-point uncert (code),RHum (%),RHum "
                     "source,RHum uncert (code),Pressure (mbar),Pressure source,Pressure uncert (code)\n"
                     "01/01/1999,01:00,10.0,A,7,5.0,A,7,70,A,7,1000,A,7\n01/01/1999,01:30,10.0,A,7,5.0,A,7,70,A,7,1000,A,7\n";
  const std::vector<Trap> traps = {
      {"neither format", "time,temperature\n1,20\n", "neither an EPW file", 0, 0},
      {"sub-hourly EPW", subHourly.text(), "sub-hourly", 9, 5},
      {"sub-hourly TMY3", tmy3, "sub-hourly", 4, 2},
      {"a second record of an hour", repeated.text(), "sub-hourly", 20, 0},
      {"a skipped hour", skipped.text(), "must run hour by hour", 29, 0},
      {"a field that is not a number", badField.text(), "field 8 (dew point): \"1.2.3\" is not a number", 108, 8},
      {"too few fields", fewFields.text(), "the record has 10 fields, not 35", 14, 11},
      {"a short file", shortYear.text(), "holds 8000 hourly records, not a whole year", 0, 0},
  };
  for (const Trap& t : traps) {
    SCOPED_TRACE(t.what);
    try {
      parseWeather(t.text, "trap.epw");
      ADD_FAILURE() << "read without an error";
    } catch (const WeatherError& e) {
      EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("trap.epw", 0), 0u) << e.what();
      EXPECT_EQ(e.line, t.line) << e.what();
      EXPECT_EQ(e.field, t.field) << e.what();
    }
  }
  EXPECT_THROW(readWeatherFile("/nonexistent/weather.epw"), WeatherError);
}

}  // namespace
}  // namespace zelbar::weather
