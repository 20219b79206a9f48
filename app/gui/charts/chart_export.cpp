#include "gui/charts/chart_export.h"

#include "gui/charts/chart_builders.h"
#include "io/output_file.h"

#include <QBuffer>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QSvgGenerator>

namespace zelbar::gui::charts {

std::optional<ImageFormat> imageFormatOf(const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix == "png") return ImageFormat::Png;
  if (suffix == "svg") return ImageFormat::Svg;
  return std::nullopt;
}

bool saveBytes(const QByteArray& bytes, const QString& file, QString* error) {
  try {
    io::writeFile(std::filesystem::path(QFile::encodeName(file).toStdString()),
                  std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return true;
  } catch (const io::WriteError& e) {
    if (error) *error = QString::fromStdString(e.what());
    return false;
  }
}

bool saveSceneImage(QGraphicsScene& scene, QSize size, const QString& title, const QString& file, QString* error) {
  const std::optional<ImageFormat> format = imageFormatOf(file);
  if (!format) {
    if (error) *error = file + ": a chart is written as .png or .svg";
    return false;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  if (*format == ImageFormat::Png) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p);
    p.end();
    drawn = image.save(&buffer, "PNG");
  } else {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    QPainter p(&svg);
    scene.render(&p);
    drawn = p.end();
  }
  buffer.close();
  if (!drawn) {
    if (error) *error = "cannot draw the chart for " + file;
    return false;
  }
  return saveBytes(bytes, file, error);
}

bool saveChartImage(ChartKind kind, const ChartData& data, const QString& file, QSize size, QString* error) {
  if (!imageFormatOf(file)) {
    if (error) *error = file + ": a chart is written as .png or .svg";
    return false;
  }
  // A chart of its own on a scene of the picture's size.
  QGraphicsScene scene;
  QChart* chart = makeChart(kind, data);
  scene.addItem(chart);  // the scene owns it
  chart->setGeometry(QRectF(QPointF(0, 0), size));
  scene.setSceneRect(QRectF(QPointF(0, 0), size));
  return saveSceneImage(scene, size, chart->title(), file, error);
}

bool saveText(const QString& text, const QString& file, QString* error) { return saveBytes(text.toUtf8(), file, error); }

}  // namespace zelbar::gui::charts
