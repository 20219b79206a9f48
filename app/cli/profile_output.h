#pragma once
// What `zelbar run --profiles` and `zelbar speed-curve` write of the
// recorded profiles and the speed curve: CSV tables and tables for reading.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "case/case.h"

namespace zelbar::cli {

// A run's profiles by file.
using FileProfiles = std::pair<std::string, const cases::Profiles*>;

// Three CSV tables, each after a blank line and with its header: the outlet
// air by time step (file, section, step, outlet_temperature,
// outlet_moisture), the matrix by depth cell from the process inlet face
// (file, section, cell, matrix_temperature, matrix_loading) and the
// convergence history (file, cycle, outlet_temperature, outlet_moisture,
// temperature_balance, moisture_balance; empty where not computed). Steps,
// cells and cycles count from 1.
void writeProfileCsv(std::ostream& os, const std::vector<FileProfiles>& runs);

// The same for reading, one case's.
void printProfileTable(std::ostream& os, const cases::Profiles& p, cases::UnitSystem units);

// speed, outlet_moisture, outlet_temperature.
void writeSpeedCurveCsv(std::ostream& os, const std::vector<cases::SpeedPoint>& points);

}  // namespace zelbar::cli
