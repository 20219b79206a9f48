/* The design case through the C interface, as the README builds it:
     cc examples/c/design_host.c -Isrc/component -Lbuild/lib -Wl,-rpath,"$PWD/build/lib" -lzelbar -o build/design_host
     build/design_host                                                           */
#include <stdio.h>
#include "zelbar.h"

int main(void) {
  zelbar_object* wheel;
  zelbar_error e;
  if (zelbar_create(&wheel, &e) != 0) {
    printf("error %d: %s\n", e.number, e.description);
    return 1;
  }
  zelbar_put_bool_by_name(wheel, "iDLL", ZELBAR_TRUE);
  /* The design case: process and reactivation inlets (°F, gr/lb, sfpm), the
     reactivation share (degrees), speed 0 (the speed search), depth (mm). */
  zelbar_put_double_by_name(wheel, "iSect1Ti", 86);
  zelbar_put_double_by_name(wheel, "iSect1Wi", 91);
  zelbar_put_double_by_name(wheel, "iSect1Vel", 788);
  zelbar_put_double_by_name(wheel, "iSect2Ti", 248);
  zelbar_put_double_by_name(wheel, "iSect2Wi", 91);
  zelbar_put_double_by_name(wheel, "iSect2Vel", 788);
  zelbar_put_double_by_name(wheel, "iSect2Fraction", 90);
  zelbar_put_double_by_name(wheel, "iRPH", 0);
  zelbar_put_double_by_name(wheel, "iRotorDepthmm", 200);
  if (zelbar_calculate(wheel) != 0) {
    zelbar_last_error(wheel, &e); /* e.g. 11 "Division by zero" */
    printf("error %d: %s\n", e.number, e.description);
    zelbar_release(wheel);
    return 1;
  }
  double rph, wout;
  zelbar_get_double(wheel, ZELBAR_DISPID(17), &rph);  /* oRPH, rev/h */
  zelbar_get_double(wheel, ZELBAR_DISPID(19), &wout); /* oSect1Wout, gr/lb */
  printf("%.1f rev/h, process outlet %.2f gr/lb\n", rph, wout);
  zelbar_release(wheel);
  return 0;
}
