#pragma once
// The air flows of a wheel and what moving and heating them costs: the open
// face area of each section from the rotor's diameter and open share, the
// dry-air flow through it from the model's own mass flux, the heater's input
// to bring the reactivation air from its source state to the set point, and
// a fan's power. Everything in SI: °C, kg/kg, m/s, m², kg/h, Pa, kW, W.
#include <stdexcept>

#include "case/case.h"

namespace zelbar::year {

inline constexpr double kDefaultFanEfficiency = 0.6;  // air power over the fan's electric input

// The open face of each section, m².
struct FaceAreas {
  double process = 0, reactivation = 0, purge = 0;
};

// A case whose rotor gives no face area (no diameter or no open share).
struct FlowError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The face areas by the velocity calculator's relation (rotor diameter, open
// share of the face, the section shares). Throws FlowError naming the key
// when the rotor diameter or the open area is not above 0.
FaceAreas openFaceAreas(const cases::Case& c);

// A case's face velocity in m/s, in either unit system.
double velocityMps(const cases::Case& c, double velocity);

// Dry air through a face, kg/h, at a standard face velocity (m/s).
double dryAirFlowKgH(double faceVelocityMps, double areaM2);

// The enthalpy rise, kJ per kg dry air, of air heated from its source state
// (°C, kg/kg) to a set point (°C) at the same humidity ratio, by the model's
// Enthalpy.
double heatingRiseKJPerKg(double sourceC, double sourceW, double setPointC);

// Heat added to dry air flowing at `dryAirKgH` to take it from its source
// state (°C, kg/kg) to the set point (°C) at the same humidity ratio, kW,
// by the model's Enthalpy; 0 where the source is at the set point or above.
double heaterInputKW(double dryAirKgH, double sourceC, double sourceW, double setPointC);

// Electric power of a fan moving air at a standard face velocity through a
// face against a pressure drop, W: the air power over the efficiency.
double fanPowerW(double pressureDropPa, double faceVelocityMps, double areaM2, double efficiency);

}  // namespace zelbar::year
