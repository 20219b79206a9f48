#include "component/automation_object.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "component/automation_dispatch.h"
#include "component/automation_guid.h"
#include "toolkit/errors.h"

namespace zelbar::automation {

ModuleCounts& moduleCounts() {
  static ModuleCounts counts;
  return counts;
}

ProcessEngine::ProcessEngine() : settings(ui::IniSettingsStore::defaultDirectory()) {
  engine.app.settings = &settings;
  engine.app.locale = Locale::fromEnvironment();
  // One worker for the speed search unless the host asks for more.
  engine.searchPool.setJobs(searchJobsText(std::getenv("ZELBAR_SEARCH_JOBS"), 1));
}

ProcessEngine& processEngine() {
  static ProcessEngine process;
  return process;
}

EngineEntry::EngineEntry(std::atomic<bool>& busy) : busy_(busy) {
  if (busy_.exchange(true, std::memory_order_acquire)) raise(err::kCalculationRunning);
}

namespace {

constexpr const char* kCalculateName = "Calculate";
constexpr const char* kErrorSource = "Zelbar";

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Copies a text into a fixed buffer, NUL-terminated, cut to fit.
template <size_t N>
void copyText(char (&buffer)[N], std::string_view text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

std::optional<int32_t> dispidOfName(std::string_view name) {
  if (sameName(name, kCalculateName)) return kDispIdCalculate;
  if (const PropertyInfo* p = findProperty(name)) return kDispIdPropertyBase + p->n;
  return std::nullopt;
}

const PropertyInfo* propertyOfDispid(int32_t dispid) {
  // Identifiers outside the property block would wrap into it otherwise.
  if (dispid < kDispIdPropertyBase || dispid > kDispIdPropertyBase + 0xFFFF) return nullptr;
  return findPropertyByN(dispid - kDispIdPropertyBase);
}

void fillExcepinfo(zelbar_excepinfo* excepinfo, int number, const std::string& description) {
  if (excepinfo == nullptr) return;
  excepinfo->number = number;
  copyText(excepinfo->source, kErrorSource);
  copyText(excepinfo->description, description);
}

}  // namespace zelbar::automation

using zelbar::PropertyValue;
using zelbar::RuntimeError;
namespace err = zelbar::err;
namespace automation = zelbar::automation;

zelbar_object* zelbar_object::create() {
  automation::ProcessEngine& process = automation::processEngine();
  if (!process.started.load(std::memory_order_acquire)) {
    automation::EngineEntry entry(process.busy);
    if (!process.started.load(std::memory_order_relaxed)) {
      process.engine.Main();
      process.started.store(true, std::memory_order_release);
    }
  }
  return new zelbar_object(process.engine);
}

zelbar_object::zelbar_object(zelbar::Engine& engine) : zelbar_dispatch{&automation::dispatchVtbl()}, instance_(engine) {
  automation::moduleCounts().objects.fetch_add(1);
}

zelbar_object::~zelbar_object() { automation::moduleCounts().objects.fetch_sub(1); }

uint32_t zelbar_object::addRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t zelbar_object::release() {
  const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

zelbar_result zelbar_object::queryInterface(const zelbar_guid* iid, void** object) {
  if (object == nullptr) return ZELBAR_E_POINTER;
  *object = nullptr;
  if (iid == nullptr) return ZELBAR_E_INVALIDARG;
  if (!automation::sameGuid(*iid, ZELBAR_IID_IUnknown) && !automation::sameGuid(*iid, ZELBAR_IID_IDispatch) &&
      !automation::sameGuid(*iid, ZELBAR_IID__clsZelbar))
    return ZELBAR_E_NOINTERFACE;
  addRef();
  *object = static_cast<zelbar_dispatch*>(this);
  return ZELBAR_S_OK;
}

PropertyValue zelbar_object::get(int32_t dispid) {
  const zelbar::PropertyInfo* p = automation::propertyOfDispid(dispid);
  if (p == nullptr) zelbar::raise(err::kNoSuchMember);
  std::lock_guard lock(mutex_);
  if (calculating_) zelbar::raise(err::kCalculationRunning);
  return instance_.get(p->n);
}

void zelbar_object::put(int32_t dispid, const PropertyValue& value) {
  const zelbar::PropertyInfo* p = automation::propertyOfDispid(dispid);
  if (p == nullptr) zelbar::raise(err::kNoSuchMember);
  std::lock_guard lock(mutex_);
  if (calculating_) zelbar::raise(err::kCalculationRunning);
  instance_.put(p->n, value);
}

void zelbar_object::calculate() {
  automation::EngineEntry entry(automation::processEngine().busy);
  {
    std::lock_guard lock(mutex_);
    calculating_ = true;
  }
  struct Done {
    zelbar_object& o;
    ~Done() {
      std::lock_guard lock(o.mutex_);
      o.calculating_ = false;
    }
  } done{*this};
  instance_.Calculate();
}

void zelbar_object::setLastError(int number, std::string description) {
  std::lock_guard lock(mutex_);
  lastErrorNumber_ = number;
  lastErrorDescription_ = std::move(description);
}

int zelbar_object::lastError(std::string* description) const {
  std::lock_guard lock(mutex_);
  if (description != nullptr) *description = lastErrorDescription_;
  return lastErrorNumber_;
}
