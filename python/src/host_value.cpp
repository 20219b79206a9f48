#include "host_value.h"

#include <cmath>
#include <cstdio>

#include "case/case_fields.h"
#include "io/document.h"

namespace zelbar::python {

namespace {

using Kind = HostValue::Kind;
using nlohmann::ordered_json;

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

std::string described(const HostValue& v) {
  return v.typeName.empty() ? std::string("value") : "a " + v.typeName;
}

// Whether the case key holds a list (the isotherms, the volumes); nothing
// when it is no case key.
std::optional<bool> holdsList(const std::string& key) {
  const cases::detail::Field* f = cases::detail::findField(key);
  if (!f) return std::nullopt;
  return std::holds_alternative<cases::detail::ListRef>(f->ref) ||
         std::holds_alternative<cases::detail::VolumesRef>(f->ref);
}

ordered_json converted(const HostValue& v, const std::string& key, bool caseKeys) {
  const std::string named = key.empty() ? std::string("the case") : quoted(key);
  switch (v.kind) {
    case Kind::None: return nullptr;
    case Kind::Bool: return v.flag;
    case Kind::Integer:
      if (!v.overflow) return v.integer;
      // Beyond 64 bits: the double it is, as Python's float() gives it.
      if (!std::isfinite(v.number)) throw ValueRefused(named + ": an integer beyond the range of a double", key, false);
      return v.number;
    case Kind::Float:
      if (caseKeys && !std::isfinite(v.number)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v.number);
        throw ValueRefused(named + ": " + text + " is not a finite number", key, false);
      }
      return v.number;
    case Kind::Text:
      if (!v.valid || !io::isUtf8(v.text))
        throw ValueRefused(named + ": a text that is not valid Unicode (a lone surrogate)", key, false);
      return v.text;
    case Kind::Sequence: {
      if (caseKeys && holdsList(key) == false)
        throw ValueRefused(named + " holds one value, not a list (" + described(v) + " of " +
                               std::to_string(v.items.size()) + ")",
                           key, true);
      ordered_json list = ordered_json::array();
      for (const HostValue& item : v.items) {
        if (caseKeys && item.kind == Kind::Sequence)
          throw ValueRefused(named + ": a list of lists is not a value of a case", key, true);
        list.push_back(converted(item, key, caseKeys));
      }
      return list;
    }
    case Kind::Mapping: {
      if (caseKeys && holdsList(key).has_value())
        throw ValueRefused(named + ": " + described(v) + " is not a value of this key", key, true);
      ordered_json object = ordered_json::object();
      for (size_t i = 0; i < v.keys.size() && i < v.values.size(); ++i) {
        const HostValue& k = v.keys[i];
        const HostValue& value = v.values[i];
        if (k.kind != Kind::Text) throw ValueRefused(named + ": the keys of a dict must be texts", key, true);
        if (!k.valid || !io::isUtf8(k.text))
          throw ValueRefused(named + ": a key that is not valid Unicode (a lone surrogate)", key, false);
        object[k.text] = converted(value, key.empty() ? k.text : key + "." + k.text, caseKeys);
      }
      return object;
    }
    case Kind::Other: break;
  }
  throw ValueRefused(named + ": " + described(v) + " is not a value of a case", key, true);
}

}  // namespace

ordered_json caseValue(const HostValue& v, const std::string& key) { return converted(v, key, true); }

ordered_json plainValue(const HostValue& v, const std::string& what) { return converted(v, what, false); }

}  // namespace zelbar::python
