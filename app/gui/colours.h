#pragma once
// The headless toolkit's colours (0x00BBGGRR, or a system colour index with
// the high bit set) as Qt colours.
#include <QColor>
#include <QPalette>

#include "toolkit/controls.h"

namespace zelbar::gui {

bool isSystemColour(ui::Color c);
// A system colour is taken from the palette, an RGB value as it is.
QColor toQColor(ui::Color c, const QPalette& palette);

// The colour of a section (0 process, 1 reactivation, 2 purge) in the pie
// chart, the section headers and the charts.
QColor sectionColour(int section);

}  // namespace zelbar::gui
