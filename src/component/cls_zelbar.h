#pragma once
// The public calculation class: a host sets the inputs in inch-pound units,
// calls Calculate and reads the outputs in inch-pound units. Every instance
// drives the same engine; an instance owns only its property values.
#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace zelbar {

class Engine;

// A property value as a host passes it.
using PropertyValue = std::variant<double, bool, std::string>;
enum class PropertyType { Double, Boolean, String };

struct PropertyInfo {
  int n;  // member number of the interface; the dispatch identifier is 0x40030000 + n
  const char* name;
  PropertyType type;
};

inline constexpr int kDispIdPropertyBase = 0x40030000;
inline constexpr int kDispIdCalculate = 0x60030000;

// The properties in interface order (n = 35 is not used).
const std::array<PropertyInfo, 36>& clsZelbarProperties();
// The property of a name (case-insensitive) or of a member number, or null.
const PropertyInfo* findProperty(std::string_view name);
const PropertyInfo* findPropertyByN(int n);

class clsZelbar {
 public:
  explicit clsZelbar(Engine& engine) : engine_(engine) {}

  // Inputs.
  bool iDLL = false;
  bool iPurgeReact = false;
  double iSect1Ti = 0, iSect1Wi = 0, iSect1Vel = 0, iSect1Fraction = 0;
  double iSect2Ti = 0, iSect2Wi = 0, iSect2Vel = 0, iSect2Fraction = 0;
  double iSect3Ti = 0, iSect3Wi = 0, iSect3Vel = 0, iSect3Fraction = 0;
  double iRPH = 0, iRotorDepthmm = 0, iElevation = 0;
  // Outputs.
  double oRPH = 0;
  double oSect1Tout = 0, oSect1Wout = 0, oSect1BTUlbout = 0;
  double oSect2Tout = 0, oSect2Wout = 0, oSect2BTUlbout = 0;
  double oSect3Tout = 0, oSect3Wout = 0, oSect3BTUlbout = 0;
  double oDewPtTemp1 = 0, oDewPtTemp2 = 0, oDewPtTemp3 = 0;
  double oWbalance = 0, oTbalance = 0;
  double oDeltaP1 = 0, oDeltaP2 = 0, oDeltaP3 = 0;
  std::string oError;

  // Runs one calculation; failures raise RuntimeError.
  void Calculate();

  // Property get and put by member number; a put only stores the value
  // (booleans and numbers convert into each other as automation does).
  PropertyValue get(int n) const;
  void put(int n, const PropertyValue& value);

  Engine& engine() const { return engine_; }

 private:
  double roundedHeatRatio(double tin, double tout, double win, double wout) const;
  Engine& engine_;
};

}  // namespace zelbar
