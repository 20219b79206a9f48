#include "gui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zelbar::gui {

void fitIntoScreen(QWidget& window, QSize wanted) {
  const QWidget* parent = window.parentWidget();
  QScreen* screen = parent ? parent->screen() : window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) {
    window.resize(wanted);
    return;
  }
  const QRect free = screen->availableGeometry();
  const QSize size = wanted.boundedTo(free.size() - kFrameAllowance).expandedTo(QSize(1, 1));
  window.resize(size);
  // A window's position is that of its frame.
  const QSize frame = size + kFrameAllowance;
  window.move(free.x() + std::max(0, (free.width() - frame.width()) / 2),
              free.y() + std::max(0, (free.height() - frame.height()) / 2));
}

}  // namespace zelbar::gui
