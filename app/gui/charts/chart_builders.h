#pragma once
// The five charts of a calculation, built as Qt charts from its ChartData,
// and the same data as CSV tables. Every series is named, so that its
// legend, its tooltips and the tests can tell it by name.
#include <QString>

#include "gui/charts/chart_data.h"

class QChart;

namespace zelbar::gui::charts {

// A new chart (the caller owns it) of `kind` for `data`. Without recorded
// profiles the chart has its axes and no data.
QChart* makeChart(ChartKind kind, const ChartData& data);

// The chart's data as a CSV table with a header line, in the data's units.
QString chartCsv(ChartKind kind, const ChartData& data);

// The series names the charts use.
namespace names {
QString outletTemperature(Section s);  // "Process outlet temperature"
QString outletMoisture(Section s);     // "Process outlet humidity"
QString matrixTemperature(Section s);  // "Process matrix temperature"
QString matrixLoading(Section s);      // "Process matrix loading"
QString inletState(Section s);         // "Process inlet"
QString outletState(Section s);        // "Process outlet (mean)"
inline constexpr const char* kTrials = "Search trials";
inline constexpr const char* kChosenSpeed = "Chosen speed";
inline constexpr const char* kSpeedOfTheRun = "Speed of the run, search off";
inline constexpr const char* kSpeedCurve = "Speed curve";
inline constexpr const char* kReportedReactivationTemperature = "Reactivation outlet temperature reported (energy closure)";
inline constexpr const char* kReactivationPassMean = "Reactivation pass mean temperature";
inline constexpr const char* kConvergenceTemperature = "Process outlet temperature";
inline constexpr const char* kConvergenceMoisture = "Process outlet humidity";
inline constexpr const char* kTemperatureBalance = "Temperature balance";
inline constexpr const char* kMoistureBalance = "Moisture balance";
inline constexpr const char* kSaturation = "Saturation";
inline constexpr const char* kProcessPath = "Process outlet across the sector";
QString relativeHumidity(int percent);  // "RH 10 %"
}  // namespace names

}  // namespace zelbar::gui::charts
