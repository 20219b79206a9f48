// zelbar.read_weather and zelbar.year's calculations: a weather file read as
// the year reads it, and a year of a case run as `zelbar year` runs it, the
// interpreter free while the hours run.
#include <pybind11/stl.h>

#include <nlohmann/json.hpp>

#include "binding.h"
#include "year/year.h"

namespace zelbar::python {

namespace {

[[noreturn]] void raiseWeatherError(const weather::WeatherError& e) {
  raise("WeatherError", py::make_tuple(e.what(), e.source, e.line, e.field));
}

weather::Weather readWeather(const std::string& path) {
  try {
    return weather::readWeatherFile(path);
  } catch (const weather::WeatherError& e) {
    raiseWeatherError(e);
  }
}

// _read_weather(path) -> {"format", "site": {...}, "columns": {name: list}}
py::dict weatherColumns(const std::string& path) {
  const weather::Weather w = readWeather(path);
  std::vector<int> month, day, hour, line;
  std::vector<double> dry, dew, rh, pressure, ratio;
  std::vector<bool> filled, usable;
  for (const weather::Hour& h : w.hours) {
    month.push_back(h.month);
    day.push_back(h.day);
    hour.push_back(h.hour);
    line.push_back(h.line);
    dry.push_back(h.dryBulbC);
    dew.push_back(h.dewPointC);
    rh.push_back(h.relativeHumidityPct);
    pressure.push_back(h.pressurePa);
    ratio.push_back(h.humidityRatio);
    filled.push_back(h.filled);
    usable.push_back(h.usable);
  }
  py::dict columns;
  columns["month"] = month;
  columns["day"] = day;
  columns["hour"] = hour;
  columns["line"] = line;
  columns["dry_bulb"] = dry;
  columns["dew_point"] = dew;
  columns["relative_humidity"] = rh;
  columns["pressure"] = pressure;
  columns["humidity_ratio"] = ratio;
  columns["filled"] = filled;
  columns["usable"] = usable;
  py::dict site;
  site["name"] = w.site.name;
  site["latitude"] = w.site.latitude;
  site["longitude"] = w.site.longitude;
  site["time_zone"] = w.site.timeZone;
  site["elevation"] = w.site.elevationM;
  py::dict out;
  out["format"] = std::string(weather::formatName(w.format));
  out["site"] = site;
  out["columns"] = columns;
  return out;
}

// _year(case document with its year section (JSON text), weather path, jobs,
// units or None) -> (header, rows of texts, summary as JSON text).
py::tuple runYear(const std::string& document, const std::string& path, unsigned jobs,
                  const std::optional<std::string>& units) {
  const year::YearCase y = year::parseYearCase(document, "the case");
  const weather::Weather w = readWeather(path);
  year::YearOptions options;
  options.jobs = std::max(1u, jobs);
  if (units) {
    options.units = cases::parseUnitSystem(*units);
    if (!options.units) throw py::value_error("units must be \"IP\" or \"SI\", not \"" + *units + "\"");
  }
  year::Year result;
  try {
    py::gil_scoped_release unlocked;
    result = year::runYear(y, w, options);
  } catch (const year::YearError& e) {
    raise("YearError", py::make_tuple(e.what()));
  }
  std::vector<std::vector<std::string>> rows;
  rows.reserve(result.hours.size());
  for (const year::HourResult& h : result.hours) rows.push_back(year::hourlyFields(h));
  return py::make_tuple(year::hourlyHeader(options.units.value_or(y.base.units), y.year.control), rows,
                        year::summaryJson(result.summary));
}

}  // namespace

void bindYear(py::module_& m) {
  m.def("_read_weather", &weatherColumns, py::arg("path"));
  m.def("_year", &runYear, py::arg("document"), py::arg("weather"), py::arg("jobs") = 1u,
        py::arg("units") = py::none());
}

}  // namespace zelbar::python
