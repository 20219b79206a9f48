// Reading a weather file: its format told by its content, and the pieces
// both formats share.
#include "weather/weather.h"

#include <algorithm>
#include <charconv>

#include "io/input_file.h"
#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "weather/weather_records.h"

namespace zelbar::weather {

WeatherError::WeatherError(const std::string& message, std::string source_, int line_, int field_)
    : std::runtime_error(message), source(std::move(source_)), line(line_), field(field_) {}

std::string_view formatName(Format f) { return f == Format::Epw ? "EPW" : "TMY3"; }

int Weather::filledHours() const {
  return static_cast<int>(std::count_if(hours.begin(), hours.end(), [](const Hour& h) { return h.filled; }));
}

int Weather::unusableHours() const {
  return static_cast<int>(std::count_if(hours.begin(), hours.end(), [](const Hour& h) { return !h.usable; }));
}

double humidityRatioOfDewPoint(double dewPointC, double pressurePa) {
  const double pv = psychro::SatPress(dewPointC);
  return fp::div(psychro::kMolWeightRatio * pv, pressurePa / kPaPerAtm - pv);
}

double humidityRatioOfRelativeHumidity(double dryBulbC, double relativeHumidityPct, double pressurePa) {
  const double pv = relativeHumidityPct / 100 * psychro::SatPress(dryBulbC);
  return fp::div(psychro::kMolWeightRatio * pv, pressurePa / kPaPerAtm - pv);
}

double dewPointOfHumidityRatio(double humidityRatio, double pressurePa) {
  double w = humidityRatio;
  return units::celsiusFromFahrenheit(psychro::DPx(w, pressurePa / kPaPerAtm * psychro::kStdAtmPsia));
}

double relativeHumidityOfHumidityRatio(double dryBulbC, double humidityRatio, double pressurePa) {
  const double pv = pressurePa / kPaPerAtm * humidityRatio / (psychro::kMolWeightRatio + humidityRatio);
  return 100 * fp::div(pv, psychro::SatPress(dryBulbC));
}

Weather parseWeather(std::string_view text, const std::string& source) {
  const std::vector<std::string_view> all = detail::lines(text);
  if (!all.empty() && all[0].starts_with("LOCATION,")) return detail::readEpw(all, source);
  if (all.size() > 1 && all[1].find("Dry-bulb (C)") != std::string_view::npos) return detail::readTmy3(all, source);
  throw WeatherError(source +
                         ": neither an EPW file (whose first line is LOCATION,...) nor a TMY3 CSV (a site line, then "
                         "a header naming \"Dry-bulb (C)\" and the other columns)",
                     source);
}

Weather readWeatherFile(const std::filesystem::path& path) {
  std::string text;
  try {
    text = io::readInputFile(path);
  } catch (const io::ReadError& e) {
    throw WeatherError(e.what(), path.string());
  }
  return parseWeather(text, path.string());
}

namespace detail {

std::vector<std::string_view> lines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // Blank lines at the end are no records.
  while (!out.empty() && trimmed(out.back()).empty()) out.pop_back();
  return out;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == ',' && !quoted)) {
      std::string_view f = trimmed(line.substr(start, i - start));
      if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
      out.push_back(f);
      start = i + 1;
    }
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

namespace {

[[noreturn]] void fieldError(const std::string& source, int line, int fieldNo, std::string_view what,
                             const std::string& message) {
  throw WeatherError(source + ":" + std::to_string(line) + ": field " + std::to_string(fieldNo) + " (" +
                         std::string(what) + "): " + message,
                     source, line, fieldNo);
}

}  // namespace

double number(std::string_view field, const std::string& source, int line, int fieldNo, std::string_view what) {
  std::string_view t = trimmed(field);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
    fieldError(source, line, fieldNo, what, "\"" + std::string(field) + "\" is not a number");
  return v;
}

int wholeNumber(std::string_view field, const std::string& source, int line, int fieldNo, std::string_view what) {
  const std::string_view t = trimmed(field);
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
    fieldError(source, line, fieldNo, what, "\"" + std::string(field) + "\" is not a whole number");
  return v;
}

}  // namespace detail

}  // namespace zelbar::weather
