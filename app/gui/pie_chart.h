#pragma once
// The pie chart of the section shares, drawn from the chart control's data.
#include <QWidget>

#include "toolkit/controls.h"
#include "toolkit/convert.h"

namespace zelbar::gui {

class PieChartWidget : public QWidget {
 public:
  PieChartWidget(const ui::Chart& chart, const Locale& locale, QWidget* parent);

  // The shares of the columns in the chart's data, in column order; a text
  // that is not a number, or a negative one, counts as nothing.
  std::vector<double> shares() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ui::Chart& chart_;
  const Locale& locale_;
};

}  // namespace zelbar::gui
