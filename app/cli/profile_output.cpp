#include "profile_output.h"

#include <cstdio>
#include <optional>

#include "sweep_table.h"

namespace zelbar::cli {

namespace {

// The sections a run has, by name, in the document's order.
std::vector<std::pair<const char*, const cases::SectionProfiles*>> sections(const cases::Profiles& p) {
  std::vector<std::pair<const char*, const cases::SectionProfiles*>> out = {{"process", &p.process},
                                                                           {"reactivation", &p.reactivation}};
  if (p.purge) out.emplace_back("purge", &*p.purge);
  return out;
}

std::string optionalText(const std::optional<double>& v) { return v ? digits17Text(*v) : std::string(); }

}  // namespace

void writeProfileCsv(std::ostream& os, const std::vector<FileProfiles>& runs) {
  os << "\n";
  writeCsvRecord(os, {"file", "section", "step", "outlet_temperature", "outlet_moisture"});
  for (const auto& [file, p] : runs)
    for (const auto& [name, s] : sections(*p))
      for (std::size_t i = 0; i < s->outletTemperature.size(); ++i)
        writeCsvRecord(os, {file, name, std::to_string(i + 1), digits17Text(s->outletTemperature[i]),
                            digits17Text(s->outletMoisture[i])});
  os << "\n";
  writeCsvRecord(os, {"file", "section", "cell", "matrix_temperature", "matrix_loading"});
  for (const auto& [file, p] : runs)
    for (const auto& [name, s] : sections(*p))
      for (std::size_t d = 0; d < s->matrixTemperature.size(); ++d)
        writeCsvRecord(os, {file, name, std::to_string(d + 1), digits17Text(s->matrixTemperature[d]),
                            digits17Text(s->matrixLoading[d])});
  os << "\n";
  writeCsvRecord(os, {"file", "cycle", "outlet_temperature", "outlet_moisture", "temperature_balance",
                      "moisture_balance"});
  for (const auto& [file, p] : runs)
    for (const cases::ConvergencePoint& c : p->convergence)
      writeCsvRecord(os, {file, std::to_string(c.cycle), digits17Text(c.outletTemperature),
                          digits17Text(c.outletMoisture), optionalText(c.temperatureBalance),
                          optionalText(c.moistureBalance)});
}

void printProfileTable(std::ostream& os, const cases::Profiles& p, cases::UnitSystem units) {
  const bool si = units == cases::UnitSystem::SI;
  const char* t = si ? "\xC2\xB0" "C" : "\xC2\xB0" "F";
  const char* w = si ? "g/kg" : "gr/lb";
  const auto all = sections(p);
  char line[256];
  auto header = [&](const char* title, const char* what) {
    os << "\n  " << title << "\n    " << what;
    for (const auto& [name, s] : all) {
      std::snprintf(line, sizeof line, " %25s", name);
      os << line;
    }
    os << "\n";
  };
  auto columns = [&](const char* index, const char* a, const char* b) {
    std::snprintf(line, sizeof line, "    %-6s", index);
    os << line;
    for (std::size_t k = 0; k < all.size(); ++k) {
      std::snprintf(line, sizeof line, " %12s %12s", a, b);
      os << line;
    }
    os << "\n";
  };
  header("Outlet air by time step of the last cycle", "      ");
  columns("step", t, w);
  for (std::size_t i = 0; i < p.process.outletTemperature.size(); ++i) {
    std::snprintf(line, sizeof line, "    %-6zu", i + 1);
    os << line;
    for (const auto& [name, s] : all) {
      std::snprintf(line, sizeof line, " %12.3f %12.3f", s->outletTemperature[i], s->outletMoisture[i]);
      os << line;
    }
    os << "\n";
  }
  header("Matrix at the end of each pass, from the process inlet face", "      ");
  columns("cell", t, "kg/kg");
  for (std::size_t d = 0; d < p.process.matrixTemperature.size(); ++d) {
    std::snprintf(line, sizeof line, "    %-6zu", d + 1);
    os << line;
    for (const auto& [name, s] : all) {
      std::snprintf(line, sizeof line, " %12.3f %12.6f", s->matrixTemperature[d], s->matrixLoading[d]);
      os << line;
    }
    os << "\n";
  }
  os << (p.converged ? "\n  Convergence\n" : "\n  Convergence (not converged: the run stopped at its cycle limit)\n");
  std::snprintf(line, sizeof line, "    %-6s %12s %12s %14s %14s\n", "cycle", t, w, "T balance, %", "W balance, %");
  os << line;
  auto percent = [](const std::optional<double>& v) {
    if (!v) return std::string("n/a");
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", *v * 100);
    return std::string(b);
  };
  for (const cases::ConvergencePoint& c : p.convergence) {
    std::snprintf(line, sizeof line, "    %-6ld %12.3f %12.3f %14s %14s\n", c.cycle, c.outletTemperature,
                  c.outletMoisture, percent(c.temperatureBalance).c_str(), percent(c.moistureBalance).c_str());
    os << line;
  }
  os << "\n";
}

void writeSpeedCurveCsv(std::ostream& os, const std::vector<cases::SpeedPoint>& points) {
  writeCsvRecord(os, {"speed", "outlet_moisture", "outlet_temperature"});
  for (const cases::SpeedPoint& p : points)
    writeCsvRecord(os, {digits17Text(p.speed), digits17Text(p.outletMoisture), digits17Text(p.outletTemperature)});
}

}  // namespace zelbar::cli
