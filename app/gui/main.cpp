// zelbar-gui: the desktop program.
//   zelbar-gui [CASE]                    opens the main window (with the case file)
//   zelbar-gui --screenshot FILE [CASE]  writes a PNG of the window after start-up
//                                        (the case opened) and exits
//   zelbar-gui --chart KIND CASE -o FILE  writes a chart of the case's calculation
//                                        (speed, sectors, matrix, convergence or
//                                        psychrometric) as PNG or SVG and exits
//   zelbar-gui --chart year CASE --weather FILE -o FILE
//                                        runs the case through the weather file's
//                                        year and writes its monthly bars and
//                                        carpet plot as PNG or SVG
//   zelbar-gui --help | --version
//
// The command line is read before Qt starts, so that help, version and the
// jobs that draw the window off screen work without a display.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "gui/app_setup.h"
#include "gui/case_document.h"
#include "gui/charts/chart_export.h"
#include "gui/charts/charts_window.h"
#include "gui/session.h"
#include "gui/year/year_picture.h"
#include "year/year.h"
#include "zelbar_version.h"

namespace {

constexpr int kUsageError = 2;
constexpr const char* kYearChart = "year";

// What the command line asks for. A job that writes a file draws the window
// off screen and exits; without one the window opens.
struct Options {
  std::optional<std::string> screenshot;
  std::optional<std::string> chart;  // its kind's name
  std::optional<std::string> output;
  std::optional<std::string> caseFile;
  std::optional<std::string> weatherFile;  // of the year chart

  bool drawsOffScreen() const { return screenshot.has_value() || chart.has_value(); }
};

std::string versionText() {
  using namespace zelbar::version;
  return "zelbar-gui " + std::to_string(kMajor) + "." + std::to_string(kMinor) + "." + std::to_string(kRevision);
}

bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// Whether a window can be opened: a platform chosen by the user, or a
// display of the X or Wayland server.
bool hasDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

// A display that is named but cannot be reached ends Qt's start-up with a
// fatal message that suggests reinstalling; the program says what it means
// instead and exits as for a missing display. Other messages are written as
// Qt writes them.
void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    std::fputs(qPrintable(qFormatLogMessage(type, context, message) + '\n'), stderr);
    return;
  }
  const QByteArray display = qgetenv("DISPLAY");
  std::fprintf(stderr, "zelbar-gui: cannot open the window: the display%s%s cannot be reached\n",
               display.isEmpty() ? "" : " ", display.constData());
  std::fflush(stderr);
  std::_Exit(kUsageError);
}

// The year chart: the case through every hour of the weather file, on all
// the cores, drawn off screen.
int writeYearChart(const Options& options) {
  namespace zy = zelbar::year;
  zy::YearCase y;
  zelbar::weather::Weather w;
  try {
    y = zy::readYearCaseFile(*options.caseFile);
    w = zelbar::weather::readWeatherFile(*options.weatherFile);
    zy::checkYearCase(y);
  } catch (const std::exception& e) {
    std::cerr << "zelbar-gui: " << e.what() << "\n";
    return kUsageError;
  }
  zy::YearOptions run;
  run.jobs = std::max(1u, std::thread::hardware_concurrency());
  zy::Year result;
  try {
    result = zy::runYear(y, w, run);
  } catch (const std::exception& e) {
    std::cerr << "zelbar-gui: " << e.what() << "\n";
    return 1;
  }
  QString error;
  const QString title = QString("%1 through %2 (control %3)")
                            .arg(QFileInfo(QString::fromStdString(*options.caseFile)).fileName(),
                                 QFileInfo(QString::fromStdString(*options.weatherFile)).fileName(),
                                 QString::fromUtf8(std::string(zy::controlName(y.year.control)).c_str()));
  if (!zelbar::gui::year::saveYearPicture(result, title, QString::fromStdString(*options.output), &error)) {
    std::cerr << "zelbar-gui: " << error.toStdString() << "\n";
    return 1;
  }
  return 0;
}

int runOffScreen(const Options& options) {
  if (options.chart == kYearChart) return writeYearChart(options);
  using zelbar::gui::FileDialogs;
  zelbar::gui::Session session(zelbar::ui::IniSettingsStore::defaultDirectory(),
                               zelbar::gui::Session::Display::OffScreen);
  // Nobody answers a message off screen: it is written to the error output.
  FileDialogs& dialogs = session.fileDialogs();
  dialogs.tellHook = [](FileDialogs::Severity, const QString&, const QString& text) {
    std::cerr << "zelbar-gui: " << text.toStdString() << "\n";
  };
  dialogs.askUnsavedHook = [](const QString&) { return FileDialogs::Unsaved::Discard; };
  session.start();
  if (options.caseFile && !session.document().open(QString::fromStdString(*options.caseFile))) {
    session.close();
    return kUsageError;
  }
  if (options.chart) {
    using namespace zelbar::gui::charts;
    ChartsWindow& charts = session.charts();
    charts.refresh();
    if (!charts.data().profiles) {
      std::cerr << "zelbar-gui: the calculation of " << *options.caseFile << " gave no results to chart\n";
      session.close();
      return 1;
    }
    QString error;
    const bool saved = charts.exportImage(*parseChartKind(*options.chart), QString::fromStdString(*options.output), &error);
    session.close();
    if (!saved) std::cerr << "zelbar-gui: " << error.toStdString() << "\n";
    return saved ? 0 : 1;
  }
  const QString file = QString::fromStdString(*options.screenshot);
  const bool saved = session.saveScreenshot(file);
  session.close();
  if (!saved) {
    std::cerr << "zelbar-gui: cannot write " << *options.screenshot << "\n";
    return 1;
  }
  return 0;
}

// The chart job's options, checked before Qt starts. An empty text when they do.
std::string chartOptionsFault(const Options& o) {
  using namespace zelbar::gui::charts;
  if (o.screenshot) return "--chart and --screenshot cannot be given together";
  if (*o.chart == kYearChart) {
    if (!o.weatherFile) return "--chart year needs the weather file: --weather FILE";
  } else if (o.weatherFile) {
    return "--weather is the weather file of --chart year";
  } else if (!parseChartKind(*o.chart)) {
    std::string kinds;
    for (ChartKind k : kChartKinds) kinds += std::string(kinds.empty() ? "" : ", ") + chartKindName(k);
    kinds += std::string(", ") + kYearChart;
    return "--chart: \"" + *o.chart + "\" is not a chart (" + kinds + ")";
  }
  if (!o.caseFile) return "--chart needs a case file";
  if (!o.output) return "--chart needs the output file: -o FILE.png or -o FILE.svg";
  if (!imageFormatOf(QString::fromStdString(*o.output)))
    return "-o " + *o.output + ": a chart is written as .png or .svg";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Zelbar: performance model of rotary desiccant dehumidifier wheels (desktop program)", "zelbar-gui"};
  cli.set_version_flag("--version", versionText());
  Options options;
  cli.add_option("--screenshot", options.screenshot,
                 "Write a PNG picture of the window after start-up and exit (needs no display)")
      ->type_name("FILE");
  cli.add_option("--chart", options.chart,
                 "Write a chart of the case's calculation (speed, sectors, matrix, convergence, psychrometric; "
                 "year with --weather) to the -o file and exit (needs no display)")
      ->type_name("KIND");
  cli.add_option("-o,--output", options.output, "The chart's file: .png or .svg")->type_name("FILE");
  cli.add_option("--weather", options.weatherFile, "The weather file (EPW or TMY3 CSV) of --chart year")
      ->type_name("FILE");
  cli.add_option("case", options.caseFile, "Case file to open")->type_name("CASE");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : kUsageError;
  }
  if (options.output && !options.chart) {
    std::cerr << "zelbar-gui: -o is the file of --chart\n";
    return kUsageError;
  }
  if (options.chart)
    if (const std::string fault = chartOptionsFault(options); !fault.empty()) {
      std::cerr << "zelbar-gui: " << fault << "\n";
      return kUsageError;
    }

  if (options.drawsOffScreen()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else if (!hasDisplay()) {
    std::cerr << "zelbar-gui: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set);\n"
                 "  --screenshot FILE draws the window without one\n";
    return kUsageError;
  }

  // Qt reads no options of its own: its settings come from the environment.
  int qtArgc = 1;
  qInstallMessageHandler(startUpMessages);
  QApplication qapp(qtArgc, argv);
  qInstallMessageHandler(nullptr);
  zelbar::gui::prepareApplication();

  if (options.drawsOffScreen()) return runOffScreen(options);
  zelbar::gui::Session session;
  session.start();
  if (options.caseFile) session.document().open(QString::fromStdString(*options.caseFile));
  return QApplication::exec();
}
