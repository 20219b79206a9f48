/* An installed host: runs the design case through the C interface of the
 * installed library and prints the library version and the process outlet
 * humidity (gr/lb). Built against an install tree by scripts/package-check.sh,
 * once through pkg-config and once through the CMake package. */
#include <stdio.h>

#include "zelbar.h"

static const struct {
  const char* name;
  double value;
} design[] = {{"iSect1Ti", 86},  {"iSect1Wi", 91},  {"iSect1Vel", 788},      {"iSect2Ti", 248},
              {"iSect2Wi", 91},  {"iSect2Vel", 788}, {"iSect2Fraction", 90}, {"iSect3Ti", 86},
              {"iSect3Wi", 91},  {"iSect3Vel", 788}, {"iRPH", 12},           {"iRotorDepthmm", 200}};

int main(void) {
  zelbar_object* object = NULL;
  zelbar_error error = {0, ""};
  double outlet = 0;
  size_t i;

  if (zelbar_create(&object, &error) != 0) {
    fprintf(stderr, "create: error %d: %s\n", error.number, error.description);
    return 1;
  }
  for (i = 0; i < sizeof design / sizeof design[0]; ++i)
    if (zelbar_put_double_by_name(object, design[i].name, design[i].value) != 0) {
      fprintf(stderr, "cannot set %s\n", design[i].name);
      return 1;
    }
  if (zelbar_calculate(object) != 0 || zelbar_get_double_by_name(object, "oSect1Wout", &outlet) != 0) {
    zelbar_last_error(object, &error);
    fprintf(stderr, "calculate: error %d: %s\n", error.number, error.description);
    return 1;
  }
  printf("libzelbar %s: process outlet %.3f gr/lb\n", zelbar_version(), outlet);
  zelbar_release(object);
  return outlet > 0 && outlet < 91 ? 0 : 1;
}
