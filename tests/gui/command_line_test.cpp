// The command line of zelbar-gui: help, version and the off-screen picture
// work on a machine without a display; opening the window there fails clearly.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "gui_fixture.h"
#include "zelbar_version.h"

namespace zelbar::gui::testing {
namespace {

struct ProgramRun {
  int exitCode = -1;
  QString out, err;
};

ProgramRun runWithoutDisplay(const QStringList& args, const QString& display = {}) {
  QTemporaryDir config;
  QProcess program;
  QProcessEnvironment env = withoutDisplay(config.path());
  if (!display.isEmpty()) env.insert("DISPLAY", display);
  program.setProcessEnvironment(env);
  program.start(guiProgram(), args);
  ProgramRun run;
  if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) return run;
  run.exitCode = program.exitCode();
  run.out = QString::fromUtf8(program.readAllStandardOutput());
  run.err = QString::fromUtf8(program.readAllStandardError());
  return run;
}

TEST(GuiCommandLine, AnswersWithoutADisplayAndRefusesToOpenTheWindowWithoutOne) {
  const QString version =
      QString("zelbar-gui %1.%2.%3\n").arg(version::kMajor).arg(version::kMinor).arg(version::kRevision);
  struct Case {
    QStringList args;
    QString display;  // a display named but not there
    int exitCode;
    QString out, err;  // parts of the output
  };
  const Case cases[] = {
      {{"--help"}, {}, 0, "--screenshot FILE", ""},
      {{"--help"}, {}, 0, "Case file to open", ""},
      {{"-h"}, {}, 0, "--version", ""},
      {{"--version"}, {}, 0, version, ""},
      {{}, {}, 2, "", "no display to open the window on"},
      {{}, ":9731", 2, "", "the display :9731 cannot be reached"},
      {{"--screenshot"}, {}, 2, "", "--screenshot"},
      {{"--screnshot", "x.png"}, {}, 2, "", "--screnshot"},
      {{"design.json"}, {}, 2, "", "no display to open the window on"},
      {{"one.json", "extra"}, {}, 2, "", "extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.args.join(' ') + " DISPLAY=" + c.display).toStdString());
    const ProgramRun run = runWithoutDisplay(c.args, c.display);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(c.out)) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    if (c.exitCode == 0) {
      EXPECT_FALSE(run.err.contains("qt.qpa")) << run.err.toStdString();
    }
  }
}

}  // namespace
}  // namespace zelbar::gui::testing
