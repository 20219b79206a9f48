/*
 * automation.h: the in-process automation binary interface of libzelbar.
 *
 * This is the component model through which automation hosts use the class
 * clsZelbar: a class factory, a dispatch interface with fixed dispatch
 * identifiers, and the four library entry points. Objects are C structures
 * whose first member points at a table of functions, each taking the object
 * as its first argument; reference counts govern their lifetime.
 *
 *   DllGetClassObject(&ZELBAR_CLSID_clsZelbar, &ZELBAR_IID_IClassFactory, &f)
 *   f->lpVtbl->CreateInstance(f, NULL, &ZELBAR_IID__clsZelbar, &d)
 *   d->lpVtbl->GetIDsOfNames(d, &name, 1, &dispid)
 *   d->lpVtbl->Invoke(d, dispid, ZELBAR_DISPATCH_PROPERTYPUT, &value, 1, NULL, &exc)
 *   d->lpVtbl->Invoke(d, ZELBAR_DISPID_CALCULATE, ZELBAR_DISPATCH_METHOD, NULL, 0, NULL, &exc)
 *   d->lpVtbl->Release(d); f->lpVtbl->Release(f)
 *
 * The first object created in the process starts the engine. A run-time
 * error of a member comes back from Invoke as ZELBAR_DISP_E_EXCEPTION with
 * its number and description in the exception information.
 *
 * Registration (DllRegisterServer) records the class, its programmatic
 * identifiers, its interface and the library's path in the per-user
 * registry file $XDG_CONFIG_HOME/zelbar/registry.ini (~/.config/zelbar when
 * XDG_CONFIG_HOME is not an absolute path); DllUnregisterServer removes
 * those entries and leaves every other entry of the file as it was.
 */
#ifndef ZELBAR_AUTOMATION_H
#define ZELBAR_AUTOMATION_H

#include <stdint.h>

#include "zelbar.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes: 0 and 1 succeed, negative values fail. */
typedef int32_t zelbar_result;
#define ZELBAR_S_OK ((zelbar_result)0)
#define ZELBAR_S_FALSE ((zelbar_result)1)
#define ZELBAR_E_UNEXPECTED ((zelbar_result)0x8000FFFF)
#define ZELBAR_E_NOINTERFACE ((zelbar_result)0x80004002)
#define ZELBAR_E_POINTER ((zelbar_result)0x80004003)
#define ZELBAR_E_OUTOFMEMORY ((zelbar_result)0x8007000E)
#define ZELBAR_E_INVALIDARG ((zelbar_result)0x80070057)
#define ZELBAR_CLASS_E_NOAGGREGATION ((zelbar_result)0x80040110)
#define ZELBAR_CLASS_E_CLASSNOTAVAILABLE ((zelbar_result)0x80040111)
#define ZELBAR_SELFREG_E_CLASS ((zelbar_result)0x80040201)
#define ZELBAR_DISP_E_MEMBERNOTFOUND ((zelbar_result)0x80020003)
#define ZELBAR_DISP_E_TYPEMISMATCH ((zelbar_result)0x80020005)
#define ZELBAR_DISP_E_UNKNOWNNAME ((zelbar_result)0x80020006)
#define ZELBAR_DISP_E_EXCEPTION ((zelbar_result)0x80020009)
#define ZELBAR_DISP_E_BADPARAMCOUNT ((zelbar_result)0x8002000E)
/* A run-time error n (below 65536) where no exception information can carry
 * it, as from CreateInstance when the engine's start-up fails. */
#define ZELBAR_RESULT_OF_ERROR(n) ((zelbar_result)(0x800A0000u | (uint32_t)(n)))

/* Identifiers. */
typedef struct zelbar_guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} zelbar_guid;

/* {1680E849-09FB-475A-AB39-5FEF8EDC7199}: the class clsZelbar. */
ZELBAR_API extern const zelbar_guid ZELBAR_CLSID_clsZelbar;
/* {B0285174-AD58-4B0F-A65F-0A497E640663}: its interface _clsZelbar. */
ZELBAR_API extern const zelbar_guid ZELBAR_IID__clsZelbar;
/* The general interfaces, with their customary identifiers. */
ZELBAR_API extern const zelbar_guid ZELBAR_IID_IUnknown;
ZELBAR_API extern const zelbar_guid ZELBAR_IID_IDispatch;
ZELBAR_API extern const zelbar_guid ZELBAR_IID_IClassFactory;
/* Programmatic identifiers of the class. */
#define ZELBAR_PROGID "Zelbar.clsZelbar"
#define ZELBAR_PROGID_VERSIONED "Zelbar.clsZelbar.1"

/* Values passed to and returned by Invoke. */
#define ZELBAR_VT_EMPTY 0
#define ZELBAR_VT_I2 2
#define ZELBAR_VT_I4 3
#define ZELBAR_VT_R4 4
#define ZELBAR_VT_R8 5
#define ZELBAR_VT_BSTR 8
#define ZELBAR_VT_BOOL 11

typedef struct zelbar_variant {
  uint16_t vt;
  union {
    int16_t iVal;
    int32_t lVal;
    float fltVal;
    double dblVal;
    int16_t boolVal; /* ZELBAR_TRUE or ZELBAR_FALSE; any nonzero is true */
    char* bstrVal;   /* UTF-8; a result's text belongs to the caller */
  } u;
} zelbar_variant;

/* Frees a result's text (if any) and empties the value. */
ZELBAR_API void zelbar_variant_clear(zelbar_variant* value);

/* A member's run-time error. */
typedef struct zelbar_excepinfo {
  int32_t number;
  char source[64];
  char description[ZELBAR_DESCRIPTION_SIZE];
} zelbar_excepinfo;

/* Invoke flags. Calculate accepts METHOD, also together with PROPERTYGET. */
#define ZELBAR_DISPATCH_METHOD 1
#define ZELBAR_DISPATCH_PROPERTYGET 2
#define ZELBAR_DISPATCH_PROPERTYPUT 4

#define ZELBAR_DISPID_UNKNOWN (-1)

typedef struct zelbar_unknown zelbar_unknown;
typedef struct zelbar_unknown_vtbl {
  zelbar_result (*QueryInterface)(zelbar_unknown* self, const zelbar_guid* iid, void** object);
  uint32_t (*AddRef)(zelbar_unknown* self);
  uint32_t (*Release)(zelbar_unknown* self);
} zelbar_unknown_vtbl;
struct zelbar_unknown {
  const zelbar_unknown_vtbl* lpVtbl;
};

/* The dispatch interface _clsZelbar (the same object answers IDispatch and
 * IUnknown). */
typedef struct zelbar_dispatch zelbar_dispatch;
typedef struct zelbar_dispatch_vtbl {
  zelbar_result (*QueryInterface)(zelbar_dispatch* self, const zelbar_guid* iid, void** object);
  uint32_t (*AddRef)(zelbar_dispatch* self);
  uint32_t (*Release)(zelbar_dispatch* self);
  /* Dispatch identifiers of names[0] (the member) and of the names of its
   * arguments; the members take none. Unknown names get
   * ZELBAR_DISPID_UNKNOWN and the result ZELBAR_DISP_E_UNKNOWNNAME. */
  zelbar_result (*GetIDsOfNames)(zelbar_dispatch* self, const char* const* names, uint32_t count,
                                 int32_t* dispids);
  /* Property get (no arguments, *result receives the value), property put
   * (one argument, result unused) or method call (no arguments). result and
   * excepinfo may be NULL. */
  zelbar_result (*Invoke)(zelbar_dispatch* self, int32_t dispid, uint16_t flags, const zelbar_variant* args,
                          uint32_t argCount, zelbar_variant* result, zelbar_excepinfo* excepinfo);
} zelbar_dispatch_vtbl;
struct zelbar_dispatch {
  const zelbar_dispatch_vtbl* lpVtbl;
};

typedef struct zelbar_class_factory zelbar_class_factory;
typedef struct zelbar_class_factory_vtbl {
  zelbar_result (*QueryInterface)(zelbar_class_factory* self, const zelbar_guid* iid, void** object);
  uint32_t (*AddRef)(zelbar_class_factory* self);
  uint32_t (*Release)(zelbar_class_factory* self);
  /* outer must be NULL (no aggregation). */
  zelbar_result (*CreateInstance)(zelbar_class_factory* self, zelbar_unknown* outer, const zelbar_guid* iid,
                                  void** object);
  /* Nonzero keeps the library loaded (DllCanUnloadNow answers S_FALSE) until
   * a matching call with 0. */
  zelbar_result (*LockServer)(zelbar_class_factory* self, int32_t lock);
} zelbar_class_factory_vtbl;
struct zelbar_class_factory {
  const zelbar_class_factory_vtbl* lpVtbl;
};

/* Library entry points. */
ZELBAR_API zelbar_result DllGetClassObject(const zelbar_guid* clsid, const zelbar_guid* iid, void** object);
/* ZELBAR_S_OK when no object, class factory reference or server lock is
 * alive, else ZELBAR_S_FALSE. */
ZELBAR_API zelbar_result DllCanUnloadNow(void);
/* ZELBAR_S_OK, or ZELBAR_SELFREG_E_CLASS when the registry file cannot be
 * written. */
ZELBAR_API zelbar_result DllRegisterServer(void);
ZELBAR_API zelbar_result DllUnregisterServer(void);

#ifdef __cplusplus
}
#endif

#endif /* ZELBAR_AUTOMATION_H */
