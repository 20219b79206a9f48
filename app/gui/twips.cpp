#include "gui/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace zelbar::gui {

TwipsScale TwipsScale::ofScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return TwipsScale(screen ? screen->logicalDotsPerInch() : kDefaultDpi);
}

}  // namespace zelbar::gui
