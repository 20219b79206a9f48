#pragma once
// The keys of a case document: one table that the reader, the writer, the
// unit conversion, the sweep's key setter, the window binding and the
// read-back all walk. Its order is the document's and the order in which a
// case is entered into the window.
#include <array>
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
  RunOption,   // how the case is run: not in the window (`control` empty)
};

struct Field {
  const char* key;
  std::variant<NumberRef, BoolRef, TextRef, FlowRef, ListRef, VolumesRef> ref;
  Quantity quantity;
  Binding binding;
  const char* control;  // the window's control (full name; the first of an array)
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
