#pragma once
// The pieces the charts are built of: named series on their axes in the
// section colours, axes fitted to their data, and the unit captions.
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QString>
#include <QValueAxis>
#include <algorithm>
#include <limits>
#include <vector>

#include "gui/charts/chart_data.h"

namespace zelbar::gui::charts::parts {

QColor colourOf(Section s);  // as the pie chart colours the section
QString number(double v);    // every digit, for the CSV tables

QValueAxis* axis(QChart* chart, const QString& title, Qt::Alignment side);
QLineSeries* line(QChart* chart, const QString& name, QValueAxis* x, QValueAxis* y, const QColor& colour,
                  Qt::PenStyle style = Qt::SolidLine, qreal width = 2);
QScatterSeries* points(QChart* chart, const QString& name, QValueAxis* x, QValueAxis* y, const QColor& colour,
                       QScatterSeries::MarkerShape shape = QScatterSeries::MarkerShapeCircle, qreal size = 9);

// Fits an axis to the values of its series with a margin, keeping a
// range of some width when all values are one.
void fit(QValueAxis* a, double lo, double hi, double margin = 0.05);
// The same for a quantity that cannot be negative (a humidity, a loading):
// the axis starts at zero.
void fitFromZero(QValueAxis* a, double hi, double margin = 0.05);
// An axis of whole numbers (cycles) from `lo` to `hi`: ticks on whole
// numbers only, at a step of 1, 2 or 5 times a power of ten.
void fitWholeNumbers(QValueAxis* a, double lo, double hi);
// Appends the part of a polyline (in the axes' values) that lies within
// `box`, cut where it crosses the edges, so that the line is drawn inside
// the plot area on every device (an SVG picture does not clip it).
void appendClipped(QLineSeries* s, const std::vector<QPointF>& polyline, const QRectF& box);
// A small text on the chart at a point of the axes' values (its left end
// there, raised by half its height), kept there as the plot area changes.
void labelAt(QChart* chart, QLineSeries* along, const QString& text, const QPointF& at, const QColor& colour);

struct Range {
  double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  void add(const std::vector<double>& values) {
    for (double v : values) add(v);
  }
  bool empty() const { return lo > hi; }
};

// The legend names a section once for its solid and dashed pair; the
// series keep their full names for the tooltips.
void legendBySection(QChart* chart, QLineSeries* solid, QLineSeries* dashed, Section s);

QChart* newChart(const QString& title);

QString temperatureTitle(const ChartData& d, const QString& what);  // "what, °F"
QString moistureTitle(const ChartData& d, const QString& what);     // "what, gr/lb"

// Depth of a cell's middle, mm from the process inlet face (the cell's
// number when the depth is not known).
double depthAt(const ChartData& d, int cell, int cells);

QChart* psychrometricChart(const ChartData& d);

}  // namespace zelbar::gui::charts::parts
