#pragma once
// Identifiers of the component model: comparison and the registry's text
// form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <string>

#include "component/automation.h"

namespace zelbar::automation {

bool sameGuid(const zelbar_guid& a, const zelbar_guid& b);
std::string guidText(const zelbar_guid& g);

}  // namespace zelbar::automation
