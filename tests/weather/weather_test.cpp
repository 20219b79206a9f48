// Reading hourly weather: the two real files in place, and small files that
// each show one trap of the formats.
#include "weather/weather.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zelbar::weather {
namespace {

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

// A year of EPW records whose dry bulb is 10 °C plus a tenth of the hour's
// index within its day, with the changes a trap needs.
struct EpwYear {
  bool leap = false;
  int minute = 0;
  std::vector<std::string> records;

  EpwYear() { build(); }
  explicit EpwYear(bool leapYear, int minuteField = 0) : leap(leapYear), minute(minuteField) { build(); }

  void build() {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    records.clear();
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= days[m - 1] + (leap && m == 2 ? 1 : 0); ++d)
        for (int h = 1; h <= 24; ++h) records.push_back(record(2000 + m, m, d, h, 10 + h / 10.0, 5.5, 70, 101325));
  }

  std::string record(int year, int m, int d, int h, double dry, double dew, double rh, double p) const {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "%d,%d,%d,%d,%d,?9?9?9?9E0?9?9?9?9?9?9?9?9?9?9?9?9?9?9*9*9?9?9?9,%g,%g,%g,%g,9999,9999,315,0,0,0,"
                  "999999,999999,999999,9999,0,0,0,0,9999,99999,9,999999999,999,0.999,999,99,999,999,99",
                  year, m, d, h, minute, dry, dew, rh, p);
    return buffer;
  }

  // One of the fields 7 to 10 of the record at `index` (0-based) set to a text.
  void setField(size_t index, int field, const std::string& text) {
    std::vector<std::string> f;
    std::string& r = records[index];
    for (size_t start = 0, end; start <= r.size(); start = end + 1) {
      end = r.find(',', start);
      if (end == std::string::npos) end = r.size();
      f.push_back(r.substr(start, end - start));
    }
    f[field - 1] = text;
    r.clear();
    for (size_t i = 0; i < f.size(); ++i) r += (i ? "," : "") + f[i];
  }

  std::string text() const {
    std::string t =
        "LOCATION,Testville,-,-,test,000000,40.5,-3.25,-6.0,600\n"
        "DESIGN CONDITIONS,0\nTYPICAL/EXTREME PERIODS,0\nGROUND TEMPERATURES,0\n"
        "HOLIDAYS/DAYLIGHT SAVING,No,0,0,0\nCOMMENTS 1,\nCOMMENTS 2,\n"
        "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n";
    for (const std::string& r : records) t += r + "\r\n";
    return t;
  }
};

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
