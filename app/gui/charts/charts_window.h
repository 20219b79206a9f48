#pragma once
// The Charts window: the speed search, the outlet air through each section,
// the matrix through the depth, the convergence and the psychrometric chart
// of the last calculation, one tab each, redrawn after each calculation in
// the main window's unit system. Each chart exports as PNG or SVG and its
// data as CSV; the full speed curve is computed on request, on engines of
// its own off the window's thread.
#include <QWidget>
#include <array>
#include <atomic>
#include <optional>
#include <thread>

#include "gui/charts/chart_data.h"

class QChart;
class QChartView;
class QLabel;
class QMenuBar;
class QPushButton;
class QTabWidget;

namespace zelbar::gui {
class Session;
}

namespace zelbar::gui::charts {

class ChartsWindow : public QWidget {
 public:
  ChartsWindow(Session& session, QWidget* parent);
  ~ChartsWindow() override;

  // Adds the View menu with its Charts item to the main window's menu bar.
  void addViewMenu(QMenuBar& bar);

  // Redraws the charts when the engine holds a calculation they do not show.
  void refreshIfCalculated();
  // Redraws the charts from the engine.
  void refresh();

  const ChartData& data() const { return data_; }
  QChart* chart(ChartKind kind) const;
  QTabWidget* tabs() const { return tabs_; }
  void showChart(ChartKind kind);
  ChartKind currentKind() const;

  // Runs the speed curve of the window's case; the Speed chart shows it when
  // done. False while one runs.
  bool requestSpeedCurve();
  bool speedCurveRunning() const { return curveRunning_; }

  bool exportImage(ChartKind kind, const QString& file, QString* error = nullptr) const;
  bool exportCsv(ChartKind kind, const QString& file, QString* error = nullptr) const;

 private:
  struct Signature {
    bool complete = false;
    long cycles = 0, evaluations = 0;
    double speed = 0, outletMoisture = 0, outletTemperature = 0;
    int units = 0;
    bool operator==(const Signature&) const = default;
  };
  Signature signatureNow() const;
  void redraw();
  void connectTooltips(QChart* chart, QChartView* view);
  void askImageFile();
  void askCsvFile();
  void onCurveDone(std::vector<cases::SpeedPoint> points, QString error, Signature forRun);

  Session& session_;
  ChartData data_;
  std::optional<Signature> shown_;
  QTabWidget* tabs_;
  std::array<QChartView*, std::size(kChartKinds)> views_{};
  QPushButton* curveButton_;
  QLabel* status_;
  std::thread curveWorker_;
  std::atomic<bool> curveRunning_{false};
};

}  // namespace zelbar::gui::charts
