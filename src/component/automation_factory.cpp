// The class factory of clsZelbar and the entry points that hand it out and
// answer whether the library may be unloaded.
#include <new>

#include "component/automation_dispatch.h"
#include "component/automation_guid.h"
#include "component/automation_object.h"
#include "toolkit/errors.h"

namespace zelbar::automation {

namespace {

// Lowers a count that a host may release more often than it took.
long decrementIfPositive(std::atomic<long>& count) {
  long now = count.load();
  while (now > 0 && !count.compare_exchange_weak(now, now - 1)) {
  }
  return now > 0 ? now - 1 : 0;
}

zelbar_result factoryQueryInterface(zelbar_class_factory* self, const zelbar_guid* iid, void** object);

uint32_t factoryAddRef(zelbar_class_factory*) {
  return static_cast<uint32_t>(moduleCounts().factoryReferences.fetch_add(1) + 1);
}

// The factory lives as long as the library; its references only keep the
// library loaded.
uint32_t factoryRelease(zelbar_class_factory*) {
  return static_cast<uint32_t>(decrementIfPositive(moduleCounts().factoryReferences));
}

zelbar_result factoryCreateInstance(zelbar_class_factory*, zelbar_unknown* outer, const zelbar_guid* iid,
                                    void** object) {
  if (object == nullptr) return ZELBAR_E_POINTER;
  *object = nullptr;
  if (iid == nullptr) return ZELBAR_E_INVALIDARG;
  if (outer != nullptr) return ZELBAR_CLASS_E_NOAGGREGATION;
  try {
    zelbar_object* o = zelbar_object::create();
    const zelbar_result result = o->queryInterface(iid, object);
    o->release();
    return result;
  } catch (const RuntimeError& e) {
    return resultOfError(e.number());
  } catch (const std::bad_alloc&) {
    return ZELBAR_E_OUTOFMEMORY;
  } catch (...) {
    return ZELBAR_E_UNEXPECTED;
  }
}

zelbar_result factoryLockServer(zelbar_class_factory*, int32_t lock) {
  std::atomic<long>& locks = moduleCounts().serverLocks;
  if (lock != 0)
    locks.fetch_add(1);
  else
    decrementIfPositive(locks);
  return ZELBAR_S_OK;
}

constexpr zelbar_class_factory_vtbl kFactoryVtbl = {factoryQueryInterface, factoryAddRef, factoryRelease,
                                                     factoryCreateInstance, factoryLockServer};
// The one factory object; it holds nothing but its function table.
zelbar_class_factory& theFactory() {
  static zelbar_class_factory factory{&kFactoryVtbl};
  return factory;
}

zelbar_result factoryQueryInterface(zelbar_class_factory* self, const zelbar_guid* iid, void** object) {
  if (object == nullptr) return ZELBAR_E_POINTER;
  *object = nullptr;
  if (iid == nullptr) return ZELBAR_E_INVALIDARG;
  if (!sameGuid(*iid, ZELBAR_IID_IUnknown) && !sameGuid(*iid, ZELBAR_IID_IClassFactory)) return ZELBAR_E_NOINTERFACE;
  factoryAddRef(self);
  *object = self;
  return ZELBAR_S_OK;
}

}  // namespace

}  // namespace zelbar::automation

extern "C" zelbar_result DllGetClassObject(const zelbar_guid* clsid, const zelbar_guid* iid, void** object) {
  using namespace zelbar::automation;
  if (object == nullptr) return ZELBAR_E_POINTER;
  *object = nullptr;
  if (clsid == nullptr || iid == nullptr) return ZELBAR_E_INVALIDARG;
  if (!sameGuid(*clsid, ZELBAR_CLSID_clsZelbar)) return ZELBAR_CLASS_E_CLASSNOTAVAILABLE;
  return factoryQueryInterface(&theFactory(), iid, object);
}

extern "C" zelbar_result DllCanUnloadNow(void) {
  return zelbar::automation::moduleCounts().canUnload() ? ZELBAR_S_OK : ZELBAR_S_FALSE;
}
