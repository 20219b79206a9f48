#include "component/automation_variant.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "toolkit/convert.h"
#include "toolkit/errors.h"

namespace zelbar::automation {

PropertyValue propertyValueOf(const zelbar_variant& v) {
  switch (v.vt) {
    case ZELBAR_VT_EMPTY: return 0.0;
    case ZELBAR_VT_I2: return static_cast<double>(v.u.iVal);
    case ZELBAR_VT_I4: return static_cast<double>(v.u.lVal);
    case ZELBAR_VT_R4: return static_cast<double>(v.u.fltVal);
    case ZELBAR_VT_R8: return v.u.dblVal;
    case ZELBAR_VT_BOOL: return v.u.boolVal != 0;
    case ZELBAR_VT_BSTR: return std::string(v.u.bstrVal != nullptr ? v.u.bstrVal : "");
    default: raise(err::kTypeMismatch);
  }
}

zelbar_variant variantOf(const PropertyValue& v) {
  zelbar_variant out{};
  if (const double* d = std::get_if<double>(&v)) {
    out.vt = ZELBAR_VT_R8;
    out.u.dblVal = *d;
  } else if (const bool* b = std::get_if<bool>(&v)) {
    out.vt = ZELBAR_VT_BOOL;
    out.u.boolVal = *b ? ZELBAR_TRUE : ZELBAR_FALSE;
  } else {
    const std::string& s = std::get<std::string>(v);
    char* text = static_cast<char*>(std::malloc(s.size() + 1));
    if (text == nullptr) throw std::bad_alloc();
    std::memcpy(text, s.c_str(), s.size() + 1);
    out.vt = ZELBAR_VT_BSTR;
    out.u.bstrVal = text;
  }
  return out;
}

double numberOf(const PropertyValue& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const bool* b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
  return textToNumber(std::get<std::string>(v), Locale::invariant());
}

bool booleanOf(const PropertyValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const double* d = std::get_if<double>(&v)) return *d != 0;
  return textToBool(std::get<std::string>(v), Locale::invariant());
}

std::string textOf(const PropertyValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  if (const bool* b = std::get_if<bool>(&v)) return boolToText(*b);
  return numberToText(std::get<double>(v), Locale::invariant());
}

}  // namespace zelbar::automation

extern "C" void zelbar_variant_clear(zelbar_variant* value) {
  if (value == nullptr) return;
  if (value->vt == ZELBAR_VT_BSTR) std::free(value->u.bstrVal);
  *value = zelbar_variant{};
}
