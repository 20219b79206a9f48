#pragma once
// What the Charts window draws, taken from the engine after a calculation,
// in the window's unit system: the recorded passes and convergence, the
// speed search's trials, the inlet and outlet states of the sections and
// the barometric pressure of the case's elevation.
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "case/case.h"

namespace zelbar {
class Engine;
}

namespace zelbar::gui::charts {

enum class ChartKind { Speed, Sectors, Matrix, Convergence, Psychrometric };
inline constexpr ChartKind kChartKinds[] = {ChartKind::Speed, ChartKind::Sectors, ChartKind::Matrix,
                                            ChartKind::Convergence, ChartKind::Psychrometric};

// "speed", "sectors", ...: the names of the command line and the CSV files.
const char* chartKindName(ChartKind kind);
std::optional<ChartKind> parseChartKind(std::string_view name);
// The tab's caption: "Speed", "Sectors", ...
QString chartKindTitle(ChartKind kind);

enum class Section { Process, Reactivation, Purge };
inline constexpr Section kSections[] = {Section::Process, Section::Reactivation, Section::Purge};
QString sectionTitle(Section s);  // "Process", ...

// One section's air: in at the inlet, out as the results report it.
struct SectionStates {
  bool present = false;
  QString name;             // the window's caption for the section
  double shareDeg = 0;      // of the wheel face
  double inletTemperature = 0, inletMoisture = 0;    // °F / °C, gr/lb / g/kg
  double outletTemperature = 0, outletMoisture = 0;  // as reported: the process one after the performance factor
};

struct ChartData {
  cases::UnitSystem units = cases::UnitSystem::IP;
  std::optional<cases::Profiles> profiles;  // none before a calculation that reached its results
  std::vector<cases::Trial> trials;         // of the speed search, empty without it
  double chosenSpeed = 0;                   // rev/h, the speed the results are for
  double chosenMoisture = 0;                // the process outlet at it, as the search saw it
  SectionStates sections[3];                // process, reactivation, purge
  double depthMm = 0;
  double elevation = 0;        // ft / m
  double pressureRatio = 1;    // barometric pressure / standard atmosphere
  double molRatio = 0.622;     // of water vapour to dry air
  // The full speed curve, when asked for (in `units`).
  std::vector<cases::SpeedPoint> speedCurve;

  const SectionStates& section(Section s) const { return sections[static_cast<int>(s)]; }
  const cases::SectionProfiles* profile(Section s) const;
  bool si() const { return units == cases::UnitSystem::SI; }
  QString temperatureUnit() const { return si() ? "°C" : "°F"; }
  QString moistureUnit() const { return si() ? "g/kg" : "gr/lb"; }
  QString elevationUnit() const { return si() ? "m" : "ft"; }
  // Angle (degrees round the wheel, the sections one after the other in
  // the order process, reactivation, purge) at the end of time step `step`
  // of a section's pass of `steps`.
  double angleAt(Section s, int step, int steps) const;
  double sectionStartDeg(Section s) const;
};

// What the engine holds after its last calculation, in the window's unit system.
ChartData chartDataOf(const Engine& engine);

// Mean of a profile (the pass mean of the recorded outlet).
double meanOf(const std::vector<double>& values);

}  // namespace zelbar::gui::charts
