#include "gui/charts/chart_parts.h"

#include <QLegend>
#include <QLegendMarker>
#include <QPen>
#include <cmath>

#include "gui/colours.h"

namespace zelbar::gui::charts::parts {

namespace {

template <class Series>
Series* attach(QChart* chart, Series* series, const QString& name, QValueAxis* x, QValueAxis* y) {
  series->setName(name);
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  return series;
}

}  // namespace

QColor colourOf(Section s) { return sectionColour(static_cast<int>(s)); }

QString number(double v) { return QString::number(v, 'g', 17); }

QValueAxis* axis(QChart* chart, const QString& title, Qt::Alignment side) {
  auto* a = new QValueAxis;
  a->setTitleText(title);
  chart->addAxis(a, side);
  return a;
}

QLineSeries* line(QChart* chart, const QString& name, QValueAxis* x, QValueAxis* y, const QColor& colour,
                  Qt::PenStyle style, qreal width) {
  auto* s = attach(chart, new QLineSeries, name, x, y);
  QPen pen(colour, width, style);
  s->setPen(pen);
  return s;
}

QScatterSeries* points(QChart* chart, const QString& name, QValueAxis* x, QValueAxis* y, const QColor& colour,
                       QScatterSeries::MarkerShape shape, qreal size) {
  auto* s = attach(chart, new QScatterSeries, name, x, y);
  s->setColor(colour);
  s->setBorderColor(colour.darker(150));
  s->setMarkerShape(shape);
  s->setMarkerSize(size);
  return s;
}

void fit(QValueAxis* a, double lo, double hi, double margin) {
  if (!(lo <= hi)) lo = 0, hi = 1;
  double pad = (hi - lo) * margin;
  if (pad <= 0) pad = std::max(std::abs(hi) * 0.05, 0.5);
  a->setRange(lo - pad, hi + pad);
  a->applyNiceNumbers();
}


void legendBySection(QChart* chart, QLineSeries* solid, QLineSeries* dashed, Section s) {
  chart->legend()->markers(solid).front()->setLabel(sectionTitle(s));
  chart->legend()->markers(dashed).front()->setVisible(false);
}

QChart* newChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setAnimationOptions(QChart::NoAnimation);
  return chart;
}

QString temperatureTitle(const ChartData& d, const QString& what) { return what + ", " + d.temperatureUnit(); }
QString moistureTitle(const ChartData& d, const QString& what) { return what + ", " + d.moistureUnit(); }

double depthAt(const ChartData& d, int cell, int cells) {
  return d.depthMm > 0 ? d.depthMm * (cell + 0.5) / cells : cell + 1;
}

}  // namespace zelbar::gui::charts::parts
