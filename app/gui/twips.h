#pragma once
// Twips (1/1440 inch) of the headless window to pixels of the screen and back.
#include <cmath>

namespace zelbar::gui {

inline constexpr double kTwipsPerInch = 1440;
inline constexpr double kDefaultDpi = 96;  // 15 twips a pixel

class TwipsScale {
 public:
  explicit TwipsScale(double dotsPerInch = kDefaultDpi) : dpi_(dotsPerInch > 0 ? dotsPerInch : kDefaultDpi) {}
  // The screen's logical resolution (the default when there is no screen).
  static TwipsScale ofScreen();

  int px(double twips) const { return static_cast<int>(std::lround(twips * dpi_ / kTwipsPerInch)); }
  int twips(double px) const { return static_cast<int>(std::lround(px * kTwipsPerInch / dpi_)); }
  double dpi() const { return dpi_; }

 private:
  double dpi_;
};

}  // namespace zelbar::gui
