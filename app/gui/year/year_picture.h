#pragma once
// The picture of a year: the water removed and the heater energy by month
// as bars, and a carpet of the supply humidity by day of the year and hour
// of the day, drawn on a scene that a window shows or a file takes.
#include <QGraphicsScene>
#include <QSize>
#include <QString>
#include <memory>

#include "year/year.h"

namespace zelbar::gui::year {

inline constexpr QSize kYearPictureSize{1120, 900};

// A new scene of the picture's size holding the year's charts and carpet.
std::unique_ptr<QGraphicsScene> yearScene(const zelbar::year::Year& y, const QString& title,
                                          QSize size = kYearPictureSize);

// Writes the picture as PNG or SVG by the file's extension, complete or not
// at all. False, with `error` set, when it cannot.
bool saveYearPicture(const zelbar::year::Year& y, const QString& title, const QString& file,
                     QString* error = nullptr);

}  // namespace zelbar::gui::year
