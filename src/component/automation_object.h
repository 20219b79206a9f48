#pragma once
// The objects of the component: the process engine that every object
// drives, the object of the class clsZelbar behind the dispatch interface and
// the C interface, and the counts that say whether the library may unload.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "component/automation.h"
#include "component/cls_zelbar.h"
#include "engine/engine.h"
#include "toolkit/ini_settings.h"

namespace zelbar::automation {

// What keeps the library loaded: live objects, class factory references and
// server locks.
struct ModuleCounts {
  std::atomic<long> objects{0};
  std::atomic<long> factoryReferences{0};
  std::atomic<long> serverLocks{0};
  bool canUnload() const { return objects == 0 && factoryReferences == 0 && serverLocks == 0; }
};
ModuleCounts& moduleCounts();

// The one engine of the process, with the user's settings and locale. It is
// created by the first object creation, which also runs the start procedure.
// `busy` admits one engine call at a time, from any thread: a second caller
// is turned away with error 1006 instead of waiting or racing.
struct ProcessEngine {
  ProcessEngine();
  ui::IniSettingsStore settings;
  Engine engine;
  std::atomic<bool> busy{false};
  std::atomic<bool> started{false};
};
ProcessEngine& processEngine();

// Holds `busy` for one engine call; raises 1006 when it is held already.
class EngineEntry {
 public:
  explicit EngineEntry(std::atomic<bool>& busy);
  ~EngineEntry() { busy_.store(false, std::memory_order_release); }
  EngineEntry(const EngineEntry&) = delete;
  EngineEntry& operator=(const EngineEntry&) = delete;

 private:
  std::atomic<bool>& busy_;
};

// The dispatch identifier of a member name (case-insensitive), if any.
std::optional<int32_t> dispidOfName(std::string_view name);
// The property of a dispatch identifier, or null.
const PropertyInfo* propertyOfDispid(int32_t dispid);

// Fills exception information (when given) with a run-time error.
void fillExcepinfo(zelbar_excepinfo* excepinfo, int number, const std::string& description);

}  // namespace zelbar::automation

// An object of the class clsZelbar. Automation hosts see it as the dispatch
// interface _clsZelbar, C hosts as the opaque zelbar_object; both ways reach
// the same members. Reference counted; the creator holds the first reference.
struct zelbar_object final : zelbar_dispatch {
  // Starts the process engine on the first creation (its start procedure);
  // raises the start-up's run-time error, or 1006 while another thread
  // starts it.
  static zelbar_object* create();

  uint32_t addRef();
  uint32_t release();
  zelbar_result queryInterface(const zelbar_guid* iid, void** object);

  // Members by dispatch identifier; failures raise RuntimeError (438 for an
  // identifier that is not a property, 1006 while this object calculates or
  // another engine call runs).
  zelbar::PropertyValue get(int32_t dispid);
  void put(int32_t dispid, const zelbar::PropertyValue& value);
  void calculate();

  // The error of the last call of the C interface.
  void setLastError(int number, std::string description);
  int lastError(std::string* description) const;

 private:
  explicit zelbar_object(zelbar::Engine& engine);
  ~zelbar_object();

  std::atomic<uint32_t> references_{1};
  mutable std::mutex mutex_;  // guards the members below
  bool calculating_ = false;
  zelbar::clsZelbar instance_;
  int lastErrorNumber_ = 0;
  std::string lastErrorDescription_;
};

namespace zelbar::automation {

// Keeps a reference to an object for the length of one call, so that a
// release from another thread does not end it in the middle.
class Hold {
 public:
  explicit Hold(zelbar_object& o) : o_(o) { o_.addRef(); }
  ~Hold() { o_.release(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  zelbar_object& o_;
};

}  // namespace zelbar::automation
