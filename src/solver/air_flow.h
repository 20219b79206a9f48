#pragma once
// Air through the wheel's face: the mass flux the rotor solver takes from a
// face velocity, and the open face area the velocity calculator gives a
// section.
#include "model/units.h"

namespace zelbar {

// Air mass flux, kg dry air per h and m² of face, of a face velocity in m/s:
// ft/min, per hour, 0.075 lb/ft³, lb to kg, ft² to m².
inline double massFlux(double velocityMps) { return velocityMps / units::kMpsPerFpm * 60 * 0.075 / 2.205 / 0.092903; }

// The open face of the whole rotor, m², from its diameter (mm) and the open
// share of its face (a fraction); a section has its share of it.
inline constexpr double kPiAsUsed = 3.1416;
inline double openAreaM2(double rotorDiameterMm, double openShare) {
  const double radiusM = rotorDiameterMm / 2000;
  return radiusM * radiusM * kPiAsUsed * openShare;
}

}  // namespace zelbar
