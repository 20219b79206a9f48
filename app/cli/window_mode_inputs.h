#pragma once
// What a host call with iDLL false leaves unused. Such a call runs the engine
// in window mode: it calculates the case in the engine window's own fields
// (section inputs, shares, depth, elevation, rotor speed) as its Calculate
// button does, so the object's inputs are ignored and the result depends on
// what the window holds, that is on what ran before in the process. iDLL
// itself, iPurgeReact (it still sets the purge feedback option) and an iRPH
// of 0 (it still asks for the speed search) keep their effect.
#include <string_view>
#include <variant>

#include "component/cls_zelbar.h"

namespace zelbar::cli {

inline bool ignoredInWindowMode(const PropertyInfo& p, const PropertyValue& value) {
  const std::string_view name = p.name;
  if (name[0] != 'i' || name == "iDLL" || name == "iPurgeReact") return false;
  if (name == "iRPH") {
    const double* speed = std::get_if<double>(&value);
    return !(speed && *speed == 0);
  }
  return true;
}

}  // namespace zelbar::cli
