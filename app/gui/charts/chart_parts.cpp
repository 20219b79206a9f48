#include "gui/charts/chart_parts.h"

#include <QLegend>
#include <QLegendMarker>
#include <QGraphicsSimpleTextItem>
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

void fitFromZero(QValueAxis* a, double hi, double margin) {
  if (!(hi > 0)) hi = 1;
  a->setRange(0, hi * (1 + margin));
  a->applyNiceNumbers();
  if (a->min() < 0) a->setMin(0);
}

void fitWholeNumbers(QValueAxis* a, double lo, double hi) {
  lo = std::floor(lo), hi = std::max(std::ceil(hi), lo + 1);
  constexpr int kMostTicks = 10;
  double step = 1;
  for (double decade = 1;; decade *= 10) {
    for (double m : {1.0, 2.0, 5.0}) {
      step = m * decade;
      if ((hi - lo) / step <= kMostTicks) break;
    }
    if ((hi - lo) / step <= kMostTicks) break;
  }
  a->setRange(lo, hi);
  a->setTickType(QValueAxis::TicksDynamic);
  a->setTickAnchor(0);
  a->setTickInterval(step);
  a->setLabelFormat("%.0f");
}

namespace {

// The part of the segment a-b within the box (Liang-Barsky), if any.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPointF from = a;
  a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
  b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
  return true;
}

}  // namespace

void appendClipped(QLineSeries* s, const std::vector<QPointF>& polyline, const QRectF& box) {
  for (size_t i = 0; i + 1 < polyline.size(); ++i) {
    QPointF a = polyline[i], b = polyline[i + 1];
    if (!clipSegment(a, b, box)) continue;
    if (s->count() == 0 || s->at(s->count() - 1) != a) s->append(a);
    s->append(b);
  }
}

void labelAt(QChart* chart, QLineSeries* along, const QString& text, const QPointF& at, const QColor& colour) {
  auto* label = new QGraphicsSimpleTextItem(text, chart);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 0.8);
  label->setFont(font);
  label->setBrush(colour);
  label->setZValue(10);
  const auto place = [chart, along, label, at] {
    const QPointF p = chart->mapToPosition(at, along);
    label->setPos(p.x() + 2, p.y() - label->boundingRect().height() / 2);
    label->setVisible(chart->plotArea().contains(p));
  };
  QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
  place();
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
