#pragma once
// Set-up shared by the program and its tests, right after the QApplication
// is made: names, version, style and the C library's number format.

namespace zelbar::gui {

void prepareApplication();

}  // namespace zelbar::gui
