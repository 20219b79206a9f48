#pragma once
// The rules by which a Python value becomes a value of a case document, apart
// from the interpreter: the module describes each Python object as a
// HostValue (python_value.cpp) and these rules decide what it may be. They
// run without Python, so a fuzzer tries them directly.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zelbar::python {

// A Python object as the rules see it.
struct HostValue {
  enum class Kind {
    None,
    Bool,
    Integer,   // `integer`, or beyond 64 bits: `overflow` with its value as a double in `number` (infinite beyond)
    Float,     // `number` (also numpy's floats)
    Text,      // `text`: its UTF-8; `valid` false when it has none (a lone surrogate)
    Sequence,  // a list, tuple or array of one or more dimensions: `items`
    Mapping,   // a dict: `keys` and their `values`, each key a Text (or another kind, refused)
    Other,     // anything else: `typeName`
  };
  Kind kind = Kind::None;
  bool flag = false;  // Bool: its value
  long long integer = 0;
  bool overflow = false;
  double number = 0;
  std::string text;
  bool valid = true;
  std::vector<HostValue> items;
  std::vector<HostValue> keys, values;
  std::string typeName;  // of the object, for messages ("ndarray", "set")
};

// A value that may not stand where it was given: `typeError` for a value of
// the wrong kind (Python's TypeError), else a bad value (the package's
// CaseError, a ValueError). The message names the key.
struct ValueRefused : std::runtime_error {
  ValueRefused(const std::string& message, std::string key_, bool typeError_)
      : std::runtime_error(message), key(std::move(key_)), typeError(typeError_) {}
  std::string key;
  bool typeError;
};

// The JSON of a value given for the case key `key` (dotted; empty for the
// whole document): numbers finite, integers within a double's range, texts
// valid Unicode, and a list only where the key holds one (or, for a key that
// is not a case key, where the document reader will judge it). Throws
// ValueRefused.
nlohmann::ordered_json caseValue(const HostValue& v, const std::string& key);

// The same rules for a value that is no case key (a cell of a table, a
// stored profile): lists anywhere, NaN kept (a missing value).
nlohmann::ordered_json plainValue(const HostValue& v, const std::string& what);

}  // namespace zelbar::python
