#pragma once
// The keys of a case document: one table that the reader, the writer, the
// unit conversion, the sweep's key setter, the window binding and the
// read-back all walk. Its order is the document's and the order in which a
// case is entered into the window.
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "case/case.h"

namespace zelbar::cases::detail {

// What converts between the two unit systems.
enum class Quantity { None, Velocity, Temperature, Moisture, Elevation, Volume };

using NumberRef = double& (*)(Case&);
using BoolRef = bool& (*)(Case&);
using TextRef = std::string& (*)(Case&);
using FlowRef = Flow& (*)(Case&);
using ListRef = std::vector<std::string>& (*)(Case&);
using VolumesRef = std::array<double, 3>& (*)(Case&);

// How the window holds a key.
enum class Binding {
  TextBox,     // a number or a text in a box (`control` names it)
  Notes,       // the notes box
  FlowButton,  // the button that toggles the direction
  Option,      // a hidden option box mirrored by a "Preferences" menu item
  CheckBox,    // a check box
  CellModel,   // the selected option of the cell models
  Isotherms,   // the checked isotherm boxes
  Volumes,     // the three air volume boxes
  EnergyBalance,  // the solver's cell step: no control of the window
  RunOption,   // how the case is run: not in the window (`control` empty)
};

// The physical range of a number: from `low` to `high`, each bound included
// unless marked open; an infinite bound is no bound. A value outside it is
// refused before a case is entered into the window.
struct Range {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool lowOpen = false;   // `low` itself is outside
  bool highOpen = false;  // `high` itself is outside
  bool contains(double v) const {
    return (lowOpen ? v > low : v >= low) && (highOpen ? v < high : v <= high);
  }
  // "above 0", "from 0 to 100", "from 0 to below 360"
  std::string text() const;
};

inline constexpr Range kAboveZero{0, std::numeric_limits<double>::infinity(), true, false};
inline constexpr Range kZeroOrMore{0, std::numeric_limits<double>::infinity(), false, false};
inline constexpr Range kShareOfWhole{0, 100, true, false};  // a share that cannot be empty, %
inline constexpr Range kPercent{0, 100, false, false};
inline constexpr Range kShareOfFace{0, 360, false, true};  // degrees of the wheel face

struct Field {
  const char* key;
  std::variant<NumberRef, BoolRef, TextRef, FlowRef, ListRef, VolumesRef> ref;
  Quantity quantity;
  Binding binding;
  const char* control;  // the window's control (full name; the first of an array)
  std::optional<Range> range = std::nullopt;  // of a number that has a physical range, in the case's units
};

const std::vector<Field>& fields();
const Field* findField(std::string_view key);

// A quantity in the other unit system (from IP to SI when `toSI`).
// Throws CaseError naming `key` when the value leaves a double's range in
// the other units.
double convertQuantity(Quantity q, double value, bool toSI, std::string_view key);

// The unit system chosen in the window as `applyCase` chooses it first, the
// window's messages answered; nothing when the window holds it already.
void enterUnits(Engine& e, UnitSystem units);
// The unit system the window holds.
UnitSystem unitsOf(const Engine& e);

}  // namespace zelbar::cases::detail
