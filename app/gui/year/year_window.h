#pragma once
// The Year window: the main window's case through a year of hourly weather.
// The user chooses a weather file, the control and its set point, runs the
// year (on engines of its own, off the window's thread, with a progress bar
// and a Cancel button), then sees the water removed and the heater energy
// by month and a carpet of the supply humidity, and exports the hourly
// table as CSV and the picture as PNG or SVG.
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "year/year.h"

class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zelbar::gui {
class Session;
}

namespace zelbar::gui::year {

class YearWindow : public QWidget {
 public:
  YearWindow(Session& session, QWidget* parent);
  ~YearWindow() override;

  // Adds "Year..." to the View menu.
  void addTo(QMenu& view);

  QLineEdit* weatherBox() const { return weather_; }
  QComboBox* controlBox() const { return control_; }
  QDoubleSpinBox* setPointBox() const { return setPoint_; }
  QLabel* status() const { return status_; }

  // Starts the year of the main window's case; false (the reason in the
  // status line) when it cannot start or one runs.
  bool run();
  void cancel();
  bool running() const { return worker_.joinable(); }  // until its result is taken
  const std::optional<zelbar::year::Year>& result() const { return result_; }

  bool exportCsv(const QString& file, QString* error = nullptr) const;
  bool exportImage(const QString& file, QString* error = nullptr) const;

 private:
  void poll();
  void showResult();
  void setRunning(bool on);

  Session& session_;
  QLineEdit* weather_;
  QComboBox* control_;
  QDoubleSpinBox *setPoint_, *minimum_;
  QLabel *setPointUnit_, *status_;
  QPushButton *runButton_, *cancelButton_, *csvButton_, *imageButton_;
  QProgressBar* progress_;
  QGraphicsView* view_;
  std::unique_ptr<QGraphicsScene> scene_;
  QTimer* timer_;

  std::thread worker_;
  CancelFlag cancel_{false};
  std::atomic<size_t> done_{0}, total_{0};
  std::atomic<bool> finished_{false};
  std::optional<zelbar::year::Year> pending_, result_;
  std::string failure_;
  zelbar::year::Control ranControl_ = zelbar::year::Control::None;
  QString title_;
};

}  // namespace zelbar::gui::year
