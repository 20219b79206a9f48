#pragma once
// The case files opened or saved last, newest first, kept in the per-user
// settings so that every start of the program (and every one running at
// once) offers the same list.
#include <QStringList>

#include "toolkit/services.h"

namespace zelbar::gui {

class RecentFiles {
 public:
  static constexpr int kMost = 5;

  explicit RecentFiles(ui::SettingsStore& store) : store_(store) {}

  // The list as the settings hold it now.
  QStringList files() const;
  // Puts a file first (once) and keeps the newest kMost.
  void add(const QString& file);
  void remove(const QString& file);

 private:
  void store(const QStringList& files);

  ui::SettingsStore& store_;
};

}  // namespace zelbar::gui
