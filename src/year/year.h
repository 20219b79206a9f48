#pragma once
// A year of hourly weather through the detailed model: every hour the case
// with that hour's outdoor air, run as `zelbar run` runs a case, with the
// supply humidity held to a set point by a control where one is chosen, and
// the water removed, the heater's input and the fans' power of each hour.
//
// The year's case is a case document with a `year` section, in the case's
// units (IP or SI):
//
//   "year": {
//     "process_inlet": "outdoor" | "mix",     "return_fraction": 0.3,
//     "return_air": {"temperature": 75, "moisture": 60},
//     "reactivation_inlet": "outdoor" | "fixed", "reactivation_air": {...},
//     "purge_inlet": "outdoor" | "fixed",        "purge_air": {...},
//     "site": "weather_elevation" | "station_pressure",
//     "control": "none" | "bypass" | "reactivation_temperature" | "speed",
//     "set_point": 45,          // supply moisture, gr/lb / g/kg
//     "minimum": 150,           // of the heater set point (°F / °C) or the speed (rev/h)
//     "fan_efficiency": 0.6
//   }
//
// The case's reactivation temperature is the heater's set point; the air it
// heats is the reactivation inlet's source. Flows come from the velocity
// calculator's rotor diameter and open area with the case's face velocities.
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/case.h"
#include "toolkit/cancel.h"
#include "weather/weather.h"
#include "year/air_energy.h"

namespace zelbar::year {

enum class Control { None, Bypass, ReactivationTemperature, Speed };
enum class Inlet { Outdoor, Mix, Fixed };  // Mix for the process inlet, Fixed for the others
enum class SiteElevation { Weather, StationPressure };

std::string_view controlName(Control c);  // "none", "bypass", "reactivation_temperature", "speed"
std::optional<Control> parseControl(std::string_view name);

struct AirState {
  double temperature = 0;  // °F / °C
  double moisture = 0;     // gr/lb / g/kg
};

struct YearSettings {
  Inlet processInlet = Inlet::Outdoor;
  double returnFraction = 0;  // of return air in the process inlet's mix, 0 to 1
  AirState returnAir;
  Inlet reactivationInlet = Inlet::Outdoor;
  AirState reactivationAir;
  Inlet purgeInlet = Inlet::Outdoor;
  AirState purgeAir;
  SiteElevation site = SiteElevation::Weather;
  Control control = Control::None;
  std::optional<double> setPoint;  // supply moisture, gr/lb / g/kg
  std::optional<double> minimum;   // °F / °C or rev/h; the window's lowest when not given
  double fanEfficiency = kDefaultFanEfficiency;
};

struct YearCase {
  cases::Case base;
  YearSettings year;
};

// Reads a year's case document (a case document, plus its `year` section).
// Throws cases::CaseError naming the key at fault.
YearCase parseYearCase(std::string_view text, const std::string& source = {});
YearCase readYearCaseFile(const std::filesystem::path& path);

// A year that cannot be run as given (no face area for the flows, a set
// point that is no humidity ratio, a minimum above the case's value); the
// message names the key.
struct YearError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
// Throws YearError for such a case; nothing runs.
void checkYearCase(const YearCase& y);

// The elevation, ft, at which the model's pressure law gives a station
// pressure (Pa), within the model's elevation range; `clamped` says whether
// the pressure lay outside it.
inline constexpr double kLowestElevationFt = -1500, kHighestElevationFt = 15000;
double elevationOfPressureFt(double pressurePa, bool& clamped);

// One hour of the year, in the units of the run (`units`).
struct HourResult {
  size_t index = 0;  // of the weather file's hours
  int month = 1, day = 1, hour = 1;
  bool usable = true;   // false: the weather file has no values for it (left out)
  bool on = false;      // the wheel ran
  bool unmet = false;   // on at full capacity, and the supply still above the set point
  bool limited = false; // the control at its limit, the supply below the set point
  bool failed = false;  // the calculation raised an error (below)
  bool filled = false;  // the weather was filled across a short gap
  bool elevationClamped = false;
  std::optional<cases::RunError> error;
  std::string warnings;  // the range checks' replacements, as the sweeps give them
  double outdoorTemperature = 0, outdoorMoisture = 0;
  double elevation = 0;  // ft / m
  cases::Section processInlet, reactivationInlet, purgeInlet;  // as run (temperature, moisture, velocity)
  double processOutletTemperature = 0, processOutletMoisture = 0;
  double supplyTemperature = 0, supplyMoisture = 0;  // after the bypass
  std::optional<double> controlValue;                 // bypass share, heater set point or speed
  double rotorSpeed = 0;                              // rev/h
  double waterRemoved = 0;                            // lb/h / kg/h
  double heaterInput = 0;                             // BTU/h / kW
  double fanPower = 0;                                // W
  int runs = 0;                                       // detailed runs the hour took
  std::optional<cases::RunResult> run;                // the run whose results the hour reports
};

struct MonthTotals {
  double water = 0;         // lb / kg
  double heaterEnergy = 0;  // BTU / kWh
  double fanEnergy = 0;     // kWh
  int on = 0, off = 0, unmet = 0, failed = 0, filled = 0, leftOut = 0;
  double peakHeater = 0, peakWater = 0;  // BTU/h / kW, lb/h / kg/h
  std::optional<double> heaterPerWater;  // BTU/lb / kWh/kg; none without water removed
};

struct YearSummary {
  cases::UnitSystem units = cases::UnitSystem::IP;
  MonthTotals year;
  std::vector<MonthTotals> months;  // 12
  std::vector<size_t> failedHours, leftOutHours;  // indices of the weather file's hours
  int elevationClamped = 0;
  long runs = 0;
  long warmStartedHours = 0;  // whose reported run started from the run before it
  std::vector<std::string> warnings;  // about the year as a whole
};

struct YearOptions {
  std::optional<cases::UnitSystem> units;  // of the results; the case's own when not given
  unsigned jobs = 1;                       // engines side by side; 0: the cores
  std::vector<size_t> hours;               // the weather hours to run; all when empty
  const CancelFlag* cancel = nullptr;
  // Called on the calling thread with the hours done, about every tenth of a second and at the end.
  std::function<void(size_t done, size_t total)> progress;
};

struct Year {
  std::vector<HourResult> hours;  // in the file's order; on cancel the finished ones before the first unfinished
  YearSummary summary;
  bool complete = true;  // false when cancelled
};

// Runs the year. Throws YearError for a case that cannot be run (see
// checkYearCase) and RuntimeError when an engine's start-up fails.
Year runYear(const YearCase& y, const weather::Weather& w, const YearOptions& options = {});

// The case that the year runs for one weather hour, at the control's value
// (`none` for the case's own). It runs as `zelbar run` runs it.
cases::Case hourCase(const YearCase& y, const weather::Weather& w, const weather::Hour& h,
                     std::optional<double> controlValue = {});

// The totals of the hours (each hour one hour long).
YearSummary summarize(const std::vector<HourResult>& hours, cases::UnitSystem units);

// Output: the hourly table (CSV, each header with its unit) and the summary
// as JSON and as a printed table.
std::vector<std::string> hourlyHeader(cases::UnitSystem units, Control control);
std::vector<std::string> hourlyFields(const HourResult& h);
// The whole table as CSV text: the header, then an hour a record.
std::string hourlyCsv(const Year& y, Control control);
std::string summaryJson(const YearSummary& s);
std::string summaryTable(const YearSummary& s);

}  // namespace zelbar::year
