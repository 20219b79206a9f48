#pragma once
// Hourly weather of a year, read from the two common file formats: the
// EPW format (eight header lines, then records of 35 fields) and the TMY3
// CSV (a site line, a header line naming its columns, then the records).
// The format is told by the file's content, not by its name.
//
// Every hour of the file is kept in order. A missing value (99.9, 999,
// 999999 in EPW; a value flagged "?" or at -9900 in TMY3) in a gap of up to
// kLongestFilledGap hours between two known values is filled on the straight
// line between them, and its hour counted as filled; an hour of a longer gap
// (or one at either end of the file) is not usable: it stays in the list,
// marked, so that the year leaves it out by name and never reads it as zero.
//
// Temperatures °C, relative humidity %, pressures Pa, humidity ratios kg/kg.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelbar::weather {

inline constexpr int kLongestFilledGap = 3;  // hours
inline constexpr int kHoursOfYear = 8760;
inline constexpr int kHoursOfLeapYear = 8784;
inline constexpr double kPaPerAtm = 101325;

enum class Format { Epw, Tmy3 };
std::string_view formatName(Format f);  // "EPW", "TMY3"

// A file that cannot be read as hourly weather: `what()` names the file, and
// the line and field at fault where there is one ("x.epw:12: field 7 (dry
// bulb): \"abc\" is not a number").
struct WeatherError : std::runtime_error {
  WeatherError(const std::string& message, std::string source, int line = 0, int field = 0);
  std::string source;
  int line = 0;   // 1-based, 0 when the fault is not one line's
  int field = 0;  // 1-based, 0 when the fault is not one field's
};

struct Site {
  std::string name;
  double latitude = 0, longitude = 0;  // degrees, north and east positive
  double timeZone = 0;                 // hours from UTC
  double elevationM = 0;               // m above sea level
};

struct Hour {
  int month = 1, day = 1;
  int hour = 1;  // 1 to 24: the hour ending at hour:00, local standard time
  int line = 0;  // of the file
  double dryBulbC = 0, dewPointC = 0, relativeHumidityPct = 0, pressurePa = 0;
  double humidityRatio = 0;  // from the dew point and pressure (the relative humidity where the dew point is missing)
  bool filled = false;       // a value of it was filled across a short gap
  bool usable = true;        // false in a gap too long to fill: its values mean nothing
};

struct Weather {
  std::string source;
  Format format = Format::Epw;
  Site site;
  std::vector<Hour> hours;  // every record, in the file's order
  int filledHours() const;
  int unusableHours() const;
};

// Reads weather from a file's text; `source` names it in errors.
Weather parseWeather(std::string_view text, const std::string& source);
// Reads a weather file; one that cannot be read is a WeatherError naming it.
Weather readWeatherFile(const std::filesystem::path& path);

// Humidity ratio, kg/kg, of air at a dew point (°C) and pressure (Pa), with
// the model's saturation pressure.
double humidityRatioOfDewPoint(double dewPointC, double pressurePa);
// The same from the dry bulb and relative humidity (%).
double humidityRatioOfRelativeHumidity(double dryBulbC, double relativeHumidityPct, double pressurePa);

// Dew point, °C, of air of a humidity ratio at a pressure, with the model's
// dew point; and its relative humidity, %, at a dry bulb.
double dewPointOfHumidityRatio(double humidityRatio, double pressurePa);
double relativeHumidityOfHumidityRatio(double dryBulbC, double humidityRatio, double pressurePa);

}  // namespace zelbar::weather
