#include "gui/year/year_picture.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "gui/charts/chart_export.h"

namespace zelbar::gui::year {

namespace {

namespace zy = zelbar::year;

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kDaysOfMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kMargin = 12;     // px
constexpr int kLegendWidth = 70;
constexpr int kLabelRoom = 44;  // left of the carpet, for the hours

const char* moistureUnit(cases::UnitSystem u) { return u == cases::UnitSystem::SI ? "g/kg" : "gr/lb"; }

QChart* monthlyBars(const zy::YearSummary& s, bool water) {
  const bool si = s.units == cases::UnitSystem::SI;
  auto* set = new QBarSet(water ? "water removed" : "heater energy");
  set->setColor(water ? QColor(40, 110, 190) : QColor(210, 90, 40));
  // Heater energy in MMBTU or MWh, so that the axis reads in few digits.
  const double scale = water ? 1 : (si ? 1e-3 : 1e-6);
  double top = 0;
  for (const zy::MonthTotals& m : s.months) {
    const double v = (water ? m.water : m.heaterEnergy) * scale;
    *set << v;
    top = std::max(top, v);
  }
  auto* series = new QBarSeries;
  series->append(set);
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->setTitle(water ? QString("Water removed by month, %1").arg(si ? "kg" : "lb")
                        : QString("Heater energy by month, %1").arg(si ? "MWh" : "MMBTU"));
  chart->legend()->hide();
  auto* x = new QBarCategoryAxis;
  for (const char* m : kMonths) x->append(m);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto* y = new QValueAxis;
  y->setRange(0, top > 0 ? top * 1.1 : 1);
  y->applyNiceNumbers();
  y->setLabelFormat(top >= 100 ? "%.0f" : "%.1f");
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  return chart;
}

// Blue (dry) through green to red (humid).
QColor heat(double f) {
  f = std::clamp(f, 0.0, 1.0);
  return QColor::fromHsvF((1 - f) * 0.66, 0.85, 0.95);
}

QImage carpet(const zy::Year& y, QSize size, double lo, double hi) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(QColor(235, 235, 235));  // hours without a value
  QPainter p(&image);
  int firstDay[12];
  for (int m = 0, d = 0; m < 12; d += kDaysOfMonth[m], ++m) firstDay[m] = d;
  const double dayWidth = size.width() / 366.0, hourHeight = size.height() / 24.0;
  for (const zy::HourResult& h : y.hours) {
    if (!h.usable || h.failed || h.month < 1 || h.month > 12) continue;
    const int day = firstDay[h.month - 1] + h.day - 1 + (h.month > 2 && y.hours.size() > 8760 ? 1 : 0);
    const QRectF cell(day * dayWidth, (h.hour - 1) * hourHeight, dayWidth + 0.5, hourHeight + 0.5);
    p.fillRect(cell, heat(hi > lo ? (h.supplyMoisture - lo) / (hi - lo) : 0.5));
  }
  return image;
}

void text(QGraphicsScene& scene, const QString& s, QPointF at, int pointSize = 9, bool bold = false) {
  auto* item = scene.addSimpleText(s);
  QFont f = item->font();
  f.setPointSize(pointSize);
  f.setBold(bold);
  item->setFont(f);
  item->setPos(at);
}

}  // namespace

std::unique_ptr<QGraphicsScene> yearScene(const zy::Year& y, const QString& title, QSize size) {
  auto scene = std::make_unique<QGraphicsScene>(QRectF(QPointF(0, 0), size));
  scene->setBackgroundBrush(Qt::white);
  text(*scene, title, QPointF(kMargin, 4), 12, true);
  const int top = 30, barsHeight = size.height() * 45 / 100, half = size.width() / 2;
  QChart* water = monthlyBars(y.summary, true);
  QChart* heater = monthlyBars(y.summary, false);
  scene->addItem(water);
  scene->addItem(heater);
  water->setGeometry(QRectF(0, top, half, barsHeight));
  heater->setGeometry(QRectF(half, top, size.width() - half, barsHeight));

  // The carpet: a day a column, an hour a row (hour 1 at the top).
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const zy::HourResult& h : y.hours)
    if (h.usable && !h.failed) {
      lo = std::min(lo, h.supplyMoisture);
      hi = std::max(hi, h.supplyMoisture);
    }
  if (lo > hi) lo = hi = 0;
  const int carpetTop = top + barsHeight + 34;
  const QRect area(kMargin + kLabelRoom, carpetTop, size.width() - 2 * kMargin - kLabelRoom - kLegendWidth,
                   size.height() - carpetTop - 40);
  text(*scene, QString("Supply humidity, %1, by day of the year and hour of the day").arg(moistureUnit(y.summary.units)),
       QPointF(area.left(), carpetTop - 24), 10, true);
  auto* image = scene->addPixmap(QPixmap::fromImage(carpet(y, area.size(), lo, hi)));
  image->setPos(area.topLeft());
  for (int h : {1, 6, 12, 18, 24})
    text(*scene, QString("%1 h").arg(h), QPointF(kMargin, area.top() + (h - 1) * area.height() / 24.0 - 6));
  for (int m = 0, d = 0; m < 12; d += kDaysOfMonth[m], ++m)
    text(*scene, kMonths[m], QPointF(area.left() + d * area.width() / 366.0, area.bottom() + 4));
  // The colour scale beside it.
  const QRect legend(area.right() + 16, area.top(), 18, area.height());
  QImage scale(legend.size(), QImage::Format_ARGB32);
  for (int row = 0; row < scale.height(); ++row)
    for (int col = 0; col < scale.width(); ++col)
      scale.setPixelColor(col, row, heat(1 - static_cast<double>(row) / std::max(1, scale.height() - 1)));
  scene->addPixmap(QPixmap::fromImage(scale))->setPos(legend.topLeft());
  text(*scene, QString::number(hi, 'f', 1), QPointF(legend.right() + 4, legend.top() - 6));
  text(*scene, QString::number(lo, 'f', 1), QPointF(legend.right() + 4, legend.bottom() - 10));
  return scene;
}

bool saveYearPicture(const zy::Year& y, const QString& title, const QString& file, QString* error) {
  if (!charts::imageFormatOf(file)) {
    if (error) *error = file + ": a chart is written as .png or .svg";
    return false;
  }
  const std::unique_ptr<QGraphicsScene> scene = yearScene(y, title);
  return charts::saveSceneImage(*scene, kYearPictureSize, title, file, error);
}

}  // namespace zelbar::gui::year
