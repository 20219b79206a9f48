#include "gui/recent_files.h"

#include <string>

#include "toolkit/errors.h"

namespace zelbar::gui {

namespace {

constexpr const char* kApp = "Zelbar";
constexpr const char* kSection = "Recent Files";

std::string keyOf(int slot) { return "File" + std::to_string(slot + 1); }

}  // namespace

QStringList RecentFiles::files() const {
  QStringList list;
  for (int slot = 0; slot < kMost; ++slot) {
    const QString file = QString::fromStdString(store_.get(kApp, kSection, keyOf(slot), ""));
    if (!file.isEmpty() && !list.contains(file)) list << file;
  }
  return list;
}

// The list is read again before each change, so that a change made by
// another window of the program meanwhile is kept.
void RecentFiles::add(const QString& file) {
  QStringList list = files();
  list.removeAll(file);
  list.prepend(file);
  store(list.mid(0, kMost));
}

void RecentFiles::remove(const QString& file) {
  QStringList list = files();
  if (list.removeAll(file) > 0) store(list);
}

void RecentFiles::store(const QStringList& files) {
  // A list that cannot be written is not kept; opening and saving go on.
  try {
    for (int slot = 0; slot < kMost; ++slot)
      store_.save(kApp, kSection, keyOf(slot), slot < files.size() ? files[slot].toStdString() : std::string());
  } catch (const RuntimeError&) {
  }
}

}  // namespace zelbar::gui
