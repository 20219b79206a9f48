#include "gui/pie_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "gui/colours.h"
#include "toolkit/errors.h"

namespace zelbar::gui {

namespace {

// The window writes the reactivation, purge and process shares into
// columns 1, 2 and 3; each slice takes the colour of its section's header.
constexpr int kColumnSections[] = {1, 2, 0};

constexpr int kMarginPx = 4;
constexpr int kFullTurn16 = 360 * 16;  // QPainter angles are sixteenths of a degree
constexpr int kTop16 = 90 * 16;        // slices start at twelve o'clock

}  // namespace

PieChartWidget::PieChartWidget(const ui::Chart& chart, const Locale& locale, QWidget* parent)
    : QWidget(parent), chart_(chart), locale_(locale) {}

std::vector<double> PieChartWidget::shares() const {
  std::vector<double> values;
  for (const auto& [column, text] : chart_.data()) {
    if (column < 1) continue;
    double v = 0;
    try {
      v = textToNumber(text, locale_);
    } catch (const RuntimeError&) {
      v = 0;
    }
    if (static_cast<size_t>(column) > values.size()) values.resize(column, 0.0);
    values[column - 1] = std::max(v, 0.0);
  }
  return values;
}

void PieChartWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int side = std::max(0, std::min(width(), height()) - 2 * kMarginPx);
  const QRect circle((width() - side) / 2, (height() - side) / 2, side, side);
  const std::vector<double> values = shares();
  double total = 0;
  for (double v : values) total += v;

  p.setPen(QPen(palette().color(QPalette::WindowText), 1));
  if (total <= 0) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    return;
  }
  // Whole sixteenths of a degree, the last slice closing the circle.
  int start = kTop16;
  int drawn = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] <= 0) continue;
    int span = static_cast<int>(std::lround(values[i] / total * kFullTurn16));
    bool last = true;
    for (size_t j = i + 1; j < values.size(); ++j)
      if (values[j] > 0) last = false;
    if (last) span = kFullTurn16 - drawn;
    p.setBrush(sectionColour(i < std::size(kColumnSections) ? kColumnSections[i] : -1));
    if (span >= kFullTurn16)
      p.drawEllipse(circle);
    else
      p.drawPie(circle, start, -span);  // clockwise
    start -= span;
    drawn += span;
  }
}

}  // namespace zelbar::gui
