/* A host written in C (C99): the headers compile as C, and the design case
 * runs through the C interface and through the dispatch interface. */
#include <math.h>
#include <stdio.h>

#include "automation.h"
#include "zelbar.h"

static int failures = 0;

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "FAIL: %s\n", what);
    ++failures;
  }
}

static const struct {
  const char* name;
  double value;
} design[] = {{"iSect1Ti", 86}, {"iSect1Wi", 91},        {"iSect1Vel", 788},     {"iSect2Ti", 248},
              {"iSect2Wi", 91}, {"iSect2Vel", 788},      {"iSect2Fraction", 90}, {"iSect3Ti", 86},
              {"iSect3Wi", 91}, {"iSect3Vel", 788},      {"iRPH", 12},           {"iRotorDepthmm", 200}};

int main(void) {
  zelbar_object* o = NULL;
  zelbar_error e;
  double wout = 0;
  size_t i;
  void* f = NULL;
  void* d = NULL;
  zelbar_variant v;
  zelbar_excepinfo x;

  expect(zelbar_create(&o, &e) == 0, "create");
  expect(zelbar_put_bool_by_name(o, "iDLL", ZELBAR_TRUE) == 0, "put iDLL");
  for (i = 0; i < sizeof design / sizeof design[0]; ++i)
    expect(zelbar_put_double_by_name(o, design[i].name, design[i].value) == 0, design[i].name);
  expect(zelbar_calculate(o) == 0, "calculate");
  expect(zelbar_get_double(o, ZELBAR_DISPID(19), &wout) == 0, "get oSect1Wout");
  expect(fabs(wout - 46.28678) < 5e-6, "design case process outlet 46.28678 gr/lb");

  /* The same object through its dispatch interface. */
  expect(DllGetClassObject(&ZELBAR_CLSID_clsZelbar, &ZELBAR_IID_IClassFactory, &f) == ZELBAR_S_OK, "factory");
  if (f != NULL) {
    zelbar_class_factory* factory = (zelbar_class_factory*)f;
    expect(factory->lpVtbl->CreateInstance(factory, NULL, &ZELBAR_IID_IDispatch, &d) == ZELBAR_S_OK, "instance");
    factory->lpVtbl->Release(factory);
  }
  if (d != NULL) {
    zelbar_dispatch* disp = (zelbar_dispatch*)d;
    v.vt = ZELBAR_VT_R8;
    v.u.dblVal = 12;
    expect(disp->lpVtbl->Invoke(disp, ZELBAR_DISPID(14), ZELBAR_DISPATCH_PROPERTYPUT, &v, 1, NULL, &x) == 0, "put");
    expect(disp->lpVtbl->Invoke(disp, ZELBAR_DISPID(14), ZELBAR_DISPATCH_PROPERTYGET, NULL, 0, &v, &x) == 0, "get");
    expect(v.vt == ZELBAR_VT_R8 && v.u.dblVal == 12, "iRPH reads back");
    zelbar_variant_clear(&v);
    disp->lpVtbl->Release(disp);
  }

  /* A failing case, and the object goes on. */
  expect(zelbar_put_double_by_name(o, "iSect1Vel", 0) == 0, "put iSect1Vel");
  expect(zelbar_calculate(o) == 11, "division by zero");
  expect(zelbar_last_error(o, &e) == 11, "last error");
  printf("a process face velocity of 0: error %d, %s\n", e.number, e.description);
  expect(zelbar_put_double_by_name(o, "iSect1Vel", 788) == 0 && zelbar_calculate(o) == 0, "again");
  zelbar_release(o);
  expect(DllCanUnloadNow() == ZELBAR_S_OK, "can unload");
  return failures == 0 ? 0 : 1;
}
