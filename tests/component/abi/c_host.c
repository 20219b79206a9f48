/* A host written in C (C99): the headers compile as C, the host cases of the
 * reference table run through the C interface, and an object answers through
 * the dispatch interface. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "automation.h"
#include "reference_host_cases.h"
#include "zelbar.h"

static int failures = 0;

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "FAIL: %s\n", what);
    ++failures;
  }
}

/* Balances (fractions near zero) within 1e-12 absolute, every other output
 * within 1e-11 relative, texts exactly. */
static int matches(const struct reference_value* want, double got) {
  const int balance = strcmp(want->name, "oWbalance") == 0 || strcmp(want->name, "oTbalance") == 0;
  const double tolerance = balance ? 1e-12 : 1e-11 * fabs(want->number);
  return isfinite(got) && fabs(got - want->number) <= tolerance;
}

static void put_inputs(zelbar_object* o, const struct reference_case* c) {
  const struct reference_value* in;
  for (in = c->inputs; in->name != NULL; ++in) {
    const int status = in->kind == REFERENCE_BOOLEAN
                           ? zelbar_put_bool_by_name(o, in->name, in->number != 0 ? ZELBAR_TRUE : ZELBAR_FALSE)
                           : zelbar_put_double_by_name(o, in->name, in->number);
    expect(status == 0, in->name);
  }
}

/* One case on a fresh object: its error and every output. */
static void check_case(const struct reference_case* c) {
  zelbar_object* o = NULL;
  zelbar_error e;
  const struct reference_value* out;
  int status;
  if (zelbar_create(&o, &e) != 0) {
    fprintf(stderr, "FAIL: %s: create: %s\n", c->name, e.description);
    ++failures;
    return;
  }
  put_inputs(o, c);
  status = zelbar_calculate(o);
  if (status != c->error) {
    zelbar_last_error(o, &e);
    fprintf(stderr, "FAIL: %s: calculate gave %d (%s), the table has %d\n", c->name, status, e.description, c->error);
    ++failures;
  }
  for (out = c->outputs; out->name != NULL; ++out) {
    if (out->kind == REFERENCE_TEXT) {
      char text[256];
      if (zelbar_get_string_by_name(o, out->name, text, sizeof text, NULL) != 0 || strcmp(text, out->text) != 0) {
        fprintf(stderr, "FAIL: %s: %s is \"%s\", the table has \"%s\"\n", c->name, out->name, text, out->text);
        ++failures;
      }
    } else {
      double got = 0;
      if (zelbar_get_double_by_name(o, out->name, &got) != 0 || !matches(out, got)) {
        fprintf(stderr, "FAIL: %s: %s is %.17g, the table has %.17g\n", c->name, out->name, got, out->number);
        ++failures;
      }
    }
  }
  zelbar_release(o);
}

int main(void) {
  zelbar_object* o = NULL;
  zelbar_error e;
  size_t i;
  void* f = NULL;
  void* d = NULL;
  zelbar_variant v;
  zelbar_excepinfo x;

  for (i = 0; i < sizeof reference_cases / sizeof reference_cases[0]; ++i) check_case(&reference_cases[i]);
  printf("%u host cases of the reference table checked\n", (unsigned)(sizeof reference_cases / sizeof reference_cases[0]));

  /* The table's first case, the design case, on an object that goes on. */
  expect(zelbar_create(&o, &e) == 0, "create");
  put_inputs(o, &reference_cases[0]);
  expect(zelbar_calculate(o) == 0, "calculate");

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
