// The design case that the command line and the tests apply is the reference
// table's, at 12 rev/h and through the speed search.
#include <gtest/gtest.h>

#include "class_reference.h"
#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

namespace zelbar {
namespace {

TEST(DesignCase, GivesTheReferenceResults) {
  struct Case {
    const char* reference;
    double rph;
  } cases[] = {{"design-12rph", 12}, {"design-search", 0}};
  for (const Case& k : cases) {
    const testing::ReferenceCase c = testing::referenceCase("host_cases.json", k.reference);
    Engine e;
    e.Main();
    clsZelbar host(e);
    applyDesignCase(host);
    host.iRPH = k.rph;
    host.Calculate();
    testing::expectReferenceResults(c, e, host);
  }
}

}  // namespace
}  // namespace zelbar
