#include "component/automation_guid.h"

#include <cstdio>
#include <cstring>

// The class and its interface; chosen for this component once and kept.
const zelbar_guid ZELBAR_CLSID_clsZelbar = {0x1680E849, 0x09FB, 0x475A, {0xAB, 0x39, 0x5F, 0xEF, 0x8E, 0xDC, 0x71, 0x99}};
const zelbar_guid ZELBAR_IID__clsZelbar = {0xB0285174, 0xAD58, 0x4B0F, {0xA6, 0x5F, 0x0A, 0x49, 0x7E, 0x64, 0x06, 0x63}};
// The general interfaces carry the identifiers that automation hosts know.
const zelbar_guid ZELBAR_IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const zelbar_guid ZELBAR_IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const zelbar_guid ZELBAR_IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace zelbar::automation {

bool sameGuid(const zelbar_guid& a, const zelbar_guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

std::string guidText(const zelbar_guid& g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

}  // namespace zelbar::automation
