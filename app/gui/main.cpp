// zelbar-gui: the desktop program.
//   zelbar-gui                    opens the main window
//   zelbar-gui --screenshot FILE  writes a PNG of the window after start-up and exits
#include <QApplication>
#include <QCommandLineParser>
#include <cstring>
#include <iostream>

#include "gui/app_setup.h"
#include "gui/session.h"

namespace {

// A screenshot needs no display: without a chosen platform it is drawn off screen.
void offscreenForScreenshot(int argc, char** argv) {
  constexpr const char* kOption = "--screenshot";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kOption, std::strlen(kOption)) == 0) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      return;
    }
}

}  // namespace

int main(int argc, char** argv) {
  offscreenForScreenshot(argc, argv);
  QApplication qapp(argc, argv);
  zelbar::gui::prepareApplication();

  QCommandLineParser parser;
  parser.setApplicationDescription("Performance model of rotary desiccant dehumidifier wheels");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption screenshot("screenshot", "Write a PNG picture of the window after start-up and exit.",
                                      "file");
  parser.addOption(screenshot);
  parser.process(qapp);

  zelbar::gui::Session session;
  session.start();
  if (parser.isSet(screenshot)) {
    const QString file = parser.value(screenshot);
    const bool saved = session.saveScreenshot(file);
    session.close();
    if (!saved) {
      std::cerr << "zelbar-gui: cannot write " << file.toStdString() << "\n";
      return 1;
    }
    return 0;
  }
  return QApplication::exec();
}
