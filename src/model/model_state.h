#pragma once
// The shared model state of an engine: the inputs of a calculation in SI
// units, the mode flags, the results of the last calculation and the
// moisture calculator's variables. Everything starts at 0 / false.
#include <array>
#include <cstdint>

namespace zelbar {

struct ModelState {
  // Inputs (°C, kg/kg, m/s, fractions of a turn, m, atm).
  double RPH = 0;           // rotor speed, rev/h
  double RotorDepthMM = 0;  // wheel depth as entered, mm
  double RotorDepth = 0;    // wheel depth, m
  double Sect1Fraction = 0, Sect2Fraction = 0, Sect3Fraction = 0;
  bool FlowDir2 = false;  // section 2 air flows in the process direction
  bool FlowDir3 = false;  // section 3 air flows in the process direction
  double PressRatio = 0;  // barometric pressure / standard atmosphere
  double Sect1Ti = 0, Sect1Wi = 0, Sect1Vel = 0;
  double Sect2Ti = 0, Sect2Wi = 0, Sect2Vel = 0;
  double Sect3Ti = 0, Sect3Wi = 0, Sect3Vel = 0;
  double PerfFactor = 0;  // performance factor on the process outlet humidity, fraction

  // Modes and flags.
  bool DLLMode = false;  // component mode: the case comes from the public class
  bool SIUnits = false;  // the main window shows SI units
  bool OptRPH = false;   // search the rotor speed
  std::int16_t MaxRPH = 0;

  // Results of the last calculation.
  double Sect1Tout = 0, Sect1Wout = 0;
  double Sect2Tout = 0, Sect2Wout = 0;
  double Sect3Tout = 0, Sect3Wout = 0;
  std::array<double, 3> DewPtTemp{};  // °F or °C by the window's units, one decimal
  double Sect1DeltaP = 0, Sect2DeltaP = 0, Sect3DeltaP = 0;  // Pa
  double Wbalance = 0, Tbalance = 0, Hbalance = 0;
  double PassTout = 0, PassWout = 0;  // mean outlet of the last section pass
  double HotInletW = 0;               // inlet humidity ratio of the hottest inlet

  // Moisture calculator.
  double MoistIn = 0, TempIn = 0;
  std::int16_t MoistUnit = 0;
  double MoistElev = 0;  // ft
  double MoistAnswer = 0;
  bool MoistStale = false;

  bool operator==(const ModelState&) const = default;
};

}  // namespace zelbar
