#include "gui/app_setup.h"

#include <QApplication>
#include <QStyleFactory>
#include <clocale>

#include "zelbar_version.h"

namespace zelbar::gui {

void prepareApplication() {
  // The engine converts numbers by its own locale; the C library's stays
  // neutral (QApplication sets it from the environment).
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(version::kTitle);
  QApplication::setApplicationVersion(
      QString("%1.%2.%3").arg(version::kMajor).arg(version::kMinor).arg(version::kRevision));
  // One look on every desktop; it also honours the buttons' back colours.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
}

}  // namespace zelbar::gui
