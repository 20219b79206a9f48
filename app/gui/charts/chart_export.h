#pragma once
// A chart written to a file: PNG or SVG by the file's extension, drawn at
// a given size; a chart's data as CSV.
#include <QGraphicsScene>
#include <QSize>
#include <QString>
#include <optional>

#include "gui/charts/chart_data.h"

namespace zelbar::gui::charts {

enum class ImageFormat { Png, Svg };
// The format a file name asks for ("x.png", "X.SVG"), none for another extension.
std::optional<ImageFormat> imageFormatOf(const QString& file);

inline constexpr QSize kExportSize{1120, 660};

// Draws the chart of `kind` for `data` into the file, complete or not at
// all. False, with `error` set, when the file cannot be written.
bool saveChartImage(ChartKind kind, const ChartData& data, const QString& file, QSize size = kExportSize,
                    QString* error = nullptr);
// Any scene drawn so, at `size`, its SVG titled `title`.
bool saveSceneImage(QGraphicsScene& scene, QSize size, const QString& title, const QString& file,
                    QString* error = nullptr);
bool saveText(const QString& text, const QString& file, QString* error = nullptr);
// Bytes written to the file complete or not at all.
bool saveBytes(const QByteArray& bytes, const QString& file, QString* error = nullptr);

}  // namespace zelbar::gui::charts
