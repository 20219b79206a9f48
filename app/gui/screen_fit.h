#pragma once
// Windows that open within the free area of their screen, whatever its size
// and scale.
#include <QSize>

class QWidget;

namespace zelbar::gui {

// Room a window manager's frame and title bar take around a window, pixels.
inline constexpr QSize kFrameAllowance{16, 48};

// Sizes a top-level window to `wanted`, or to its screen's available area
// less the frame's allowance where that is smaller, and centres it there.
// The screen is the window's parent's, else the primary one.
void fitIntoScreen(QWidget& window, QSize wanted);

}  // namespace zelbar::gui
