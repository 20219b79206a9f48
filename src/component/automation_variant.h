#pragma once
// Values at the automation interface: the interface's value records and the
// property values of the class, and the conversions between value kinds
// that automation makes (booleans as -1 and 0, texts read and written with
// the decimal point).
#include <string>

#include "component/automation.h"
#include "component/cls_zelbar.h"

namespace zelbar::automation {

// A value passed by a host; raises error 13 for a kind the class cannot take.
PropertyValue propertyValueOf(const zelbar_variant& v);
// A value handed to a host; its text, if any, is the host's to free.
zelbar_variant variantOf(const PropertyValue& v);

// A property value as each kind; a text that does not convert raises 13.
double numberOf(const PropertyValue& v);
bool booleanOf(const PropertyValue& v);
std::string textOf(const PropertyValue& v);

}  // namespace zelbar::automation
