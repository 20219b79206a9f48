// Late-bound calls of the members of _clsZelbar: names to dispatch
// identifiers, and property get, property put and the method Calculate by
// identifier. No exception leaves these functions: a member's run-time error
// becomes ZELBAR_DISP_E_EXCEPTION with its number and description.
#include "component/automation_dispatch.h"

#include <new>

#include "component/automation_object.h"
#include "component/automation_variant.h"
#include "toolkit/errors.h"

namespace zelbar::automation {

namespace {

zelbar_object& objectOf(zelbar_dispatch* self) { return *static_cast<zelbar_object*>(self); }

zelbar_result dispatchQueryInterface(zelbar_dispatch* self, const zelbar_guid* iid, void** object) {
  if (self == nullptr) return ZELBAR_E_POINTER;
  return objectOf(self).queryInterface(iid, object);
}

uint32_t dispatchAddRef(zelbar_dispatch* self) { return self == nullptr ? 0 : objectOf(self).addRef(); }

uint32_t dispatchRelease(zelbar_dispatch* self) { return self == nullptr ? 0 : objectOf(self).release(); }

zelbar_result dispatchGetIDsOfNames(zelbar_dispatch* self, const char* const* names, uint32_t count,
                                    int32_t* dispids) {
  if (self == nullptr || names == nullptr || dispids == nullptr) return ZELBAR_E_POINTER;
  if (count == 0) return ZELBAR_E_INVALIDARG;
  zelbar_result result = ZELBAR_S_OK;
  // The members take no arguments, so only a member name can be known.
  for (uint32_t i = 0; i < count; ++i) {
    const std::optional<int32_t> id = i == 0 && names[0] != nullptr ? dispidOfName(names[0]) : std::nullopt;
    dispids[i] = id.value_or(ZELBAR_DISPID_UNKNOWN);
    if (!id) result = ZELBAR_DISP_E_UNKNOWNNAME;
  }
  return result;
}

zelbar_result invokeMember(zelbar_object& o, int32_t dispid, uint16_t flags, const zelbar_variant* args,
                           uint32_t argCount, zelbar_variant* result) {
  if (dispid == kDispIdCalculate) {
    if ((flags & ZELBAR_DISPATCH_METHOD) == 0) return ZELBAR_DISP_E_MEMBERNOTFOUND;
    if (argCount != 0) return ZELBAR_DISP_E_BADPARAMCOUNT;
    o.calculate();
    return ZELBAR_S_OK;
  }
  if (propertyOfDispid(dispid) == nullptr) return ZELBAR_DISP_E_MEMBERNOTFOUND;
  if (flags & ZELBAR_DISPATCH_PROPERTYPUT) {
    if (argCount != 1) return ZELBAR_DISP_E_BADPARAMCOUNT;
    if (args == nullptr) return ZELBAR_E_POINTER;
    PropertyValue value;
    try {
      value = propertyValueOf(args[0]);
    } catch (const RuntimeError&) {
      return ZELBAR_DISP_E_TYPEMISMATCH;
    }
    o.put(dispid, value);
    return ZELBAR_S_OK;
  }
  if ((flags & (ZELBAR_DISPATCH_PROPERTYGET | ZELBAR_DISPATCH_METHOD)) == 0) return ZELBAR_DISP_E_MEMBERNOTFOUND;
  if (argCount != 0) return ZELBAR_DISP_E_BADPARAMCOUNT;
  if (result == nullptr) return ZELBAR_E_POINTER;
  *result = variantOf(o.get(dispid));
  return ZELBAR_S_OK;
}

zelbar_result dispatchInvoke(zelbar_dispatch* self, int32_t dispid, uint16_t flags, const zelbar_variant* args,
                             uint32_t argCount, zelbar_variant* result, zelbar_excepinfo* excepinfo) {
  if (self == nullptr) return ZELBAR_E_POINTER;
  if (result != nullptr) *result = zelbar_variant{};
  try {
    zelbar_object& o = objectOf(self);
    Hold hold(o);
    return invokeMember(o, dispid, flags, args, argCount, result);
  } catch (const RuntimeError& e) {
    fillExcepinfo(excepinfo, e.number(), e.description());
    return ZELBAR_DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) {
    return ZELBAR_E_OUTOFMEMORY;
  } catch (...) {
    return ZELBAR_E_UNEXPECTED;
  }
}

constexpr zelbar_dispatch_vtbl kDispatchVtbl = {dispatchQueryInterface, dispatchAddRef, dispatchRelease,
                                                 dispatchGetIDsOfNames, dispatchInvoke};

}  // namespace

const zelbar_dispatch_vtbl& dispatchVtbl() { return kDispatchVtbl; }

zelbar_result resultOfError(int number) {
  if (number == err::kOutOfMemory) return ZELBAR_E_OUTOFMEMORY;
  if (number > 0 && number < 0x10000) return ZELBAR_RESULT_OF_ERROR(number);
  return ZELBAR_E_UNEXPECTED;
}

}  // namespace zelbar::automation
