#pragma once
// A small EPW weather file written by a test: a whole year of hourly records
// whose values a test changes to show one trap of the format.
#include <cstdio>
#include <string>
#include <vector>

namespace zelbar::testing {

// A year of EPW records whose dry bulb is 10 °C plus a tenth of the hour
// of the day, dew point 5.5 °C (or `dewPointC`), 70 % and 101325 Pa.
struct EpwYear {
  bool leap = false;
  int minute = 0;
  std::vector<std::string> records;

  double dewPointC = 5.5;

  EpwYear() { build(); }
  explicit EpwYear(bool leapYear, int minuteField = 0, double dewPoint = 5.5)
      : leap(leapYear), minute(minuteField), dewPointC(dewPoint) {
    build();
  }

  void build() {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    records.clear();
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= days[m - 1] + (leap && m == 2 ? 1 : 0); ++d)
        for (int h = 1; h <= 24; ++h) records.push_back(record(2000 + m, m, d, h, 10 + h / 10.0, dewPointC, 70, 101325));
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

}  // namespace zelbar::testing
