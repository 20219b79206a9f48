#pragma once
// The Help menu: About (the version, the licence and the versions of the
// libraries the program was built with) and the README.
class QMenuBar;
class QString;
class QWidget;

namespace zelbar::gui {

// The text of the About box.
QString aboutText();

// Adds the menu at the end of the bar; its boxes open over `parent`.
void addHelpMenu(QMenuBar& bar, QWidget* parent);

}  // namespace zelbar::gui
