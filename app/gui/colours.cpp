#include "gui/colours.h"

namespace zelbar::gui {

namespace {
constexpr ui::Color kSystemBit = 0x80000000;
// System colour indices of the platform.
enum SystemColour : unsigned {
  kScrollBar = 0x00,
  kDesktop = 0x01,
  kMenu = 0x04,
  kWindow = 0x05,
  kWindowFrame = 0x06,
  kMenuText = 0x07,
  kWindowText = 0x08,
  kHighlight = 0x0D,
  kHighlightText = 0x0E,
  kButtonFace = 0x0F,
  kButtonShadow = 0x10,
  kGrayText = 0x11,
  kButtonText = 0x12,
  kButtonHighlight = 0x14,
  kToolTipText = 0x17,
  kToolTipBack = 0x18,
};
}  // namespace

bool isSystemColour(ui::Color c) { return (c & kSystemBit) != 0; }

QColor toQColor(ui::Color c, const QPalette& p) {
  if (!isSystemColour(c)) return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  switch (c & 0xFF) {
    case kWindow: return p.color(QPalette::Base);
    case kWindowText:
    case kMenuText: return p.color(QPalette::Text);
    case kWindowFrame: return p.color(QPalette::Shadow);
    case kHighlight: return p.color(QPalette::Highlight);
    case kHighlightText: return p.color(QPalette::HighlightedText);
    case kButtonShadow: return p.color(QPalette::Dark);
    case kGrayText: return p.color(QPalette::Disabled, QPalette::Text);
    case kButtonText: return p.color(QPalette::ButtonText);
    case kButtonHighlight: return p.color(QPalette::Light);
    case kToolTipText: return p.color(QPalette::ToolTipText);
    case kToolTipBack: return p.color(QPalette::ToolTipBase);
    case kButtonFace: return p.color(QPalette::Button);
    case kScrollBar:
    case kDesktop:
    case kMenu:
    default: return p.color(QPalette::Window);
  }
}

QColor sectionColour(int section) {
  switch (section) {
    case 0: return QColor(0, 0, 192);
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(0, 192, 0);
    default: return QColor(128, 128, 128);
  }
}

}  // namespace zelbar::gui
