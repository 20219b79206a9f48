#include "toolkit/services.h"

#include "toolkit/errors.h"
#include "toolkit/window.h"

namespace zelbar::ui {

namespace {
std::string settingKey(const std::string& app, const std::string& section, const std::string& key) {
  return app + '\n' + section + '\n' + key;
}
}  // namespace

std::string MemorySettingsStore::get(const std::string& app, const std::string& section, const std::string& key,
                                     const std::string& fallback) const {
  auto it = values_.find(settingKey(app, section, key));
  return it == values_.end() ? fallback : it->second;
}

void MemorySettingsStore::save(const std::string& app, const std::string& section, const std::string& key,
                               const std::string& value) {
  values_[settingKey(app, section, key)] = value;
}

void PrinterService::raiseCancelled() { throw RuntimeError(kCancelError, "Cancel was selected."); }

int RecordingPrinter::showPrinter() {
  if (cancel && cancelError) raiseCancelled();
  return cancel ? 0 : copies;
}

void RecordingPrinter::printWindow(const Window& window) { printed.push_back(window.name()); }

}  // namespace zelbar::ui
