#pragma once
// A started desktop program with its own settings folder, and helpers that
// act on it as a user would: clicks, typing, answering message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "gui/form_window.h"
#include "gui/session.h"

namespace zelbar::gui::testing {

// The programs of this build (the tests get their directory in
// ZELBAR_BIN_DIR, else they lie beside the test).
inline QString programOfThisBuild(const char* name) {
  QString bin = QString::fromLocal8Bit(qgetenv("ZELBAR_BIN_DIR"));
  if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath();
  return bin + "/" + name;
}
inline QString guiProgram() { return programOfThisBuild("zelbar-gui"); }
inline QString cliProgram() { return programOfThisBuild("zelbar"); }

// The environment of a machine without a display, its settings kept in configDir.
inline QProcessEnvironment withoutDisplay(const QString& configDir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  env.insert("XDG_CONFIG_HOME", configDir);
  return env;
}

// The screens of the tests' offscreen platform: a desktop screen first, then
// screens too small for the window (side by side, in logical pixels).
// The offscreen frame is 2 pixels wide all round; a window manager's title
// bar takes about 30 pixels more from the height.
struct TestScreen {
  const char* name;
  QRect place;
  bool scrollsAcross, scrollsDown;  // for the main window
};
inline const TestScreen kTestScreens[] = {
    {"Desktop", {0, 0, 1920, 1200}, false, false},
    {"1366 x 768 less a task bar and a title bar", {1920, 0, 1366, 700}, false, true},
    {"1280 x 1024 at 150 % less a task bar", {3286, 0, 853, 655}, false, true},
    {"800 x 600", {4139, 0, 800, 600}, true, true},
};

// What a message box showed.
struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool applicationModal = false;
  QString fieldText;  // text of the watched box while the message was up
};

// Answers every message box that opens while it lives with its default
// button, recording what each one showed.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(QLineEdit* watched = nullptr) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, watched] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      SeenBox seen{box->windowTitle(), box->text(), box->icon(), box->windowModality() == Qt::ApplicationModal,
                   watched ? watched->text() : QString()};
      seen_.push_back(seen);
      box->defaultButton() ? box->defaultButton()->click() : box->accept();
    });
    timer_.start();
  }
  const std::vector<SeenBox>& seen() const { return seen_; }

 private:
  QTimer timer_;
  std::vector<SeenBox> seen_;
};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir_.isValid());
    session_ = std::make_unique<Session>(settingsDir_.path().toStdString());
    session_->start();
    main_ = &session_->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
  }
  void TearDown() override { session_.reset(); }

  Engine& engine() { return session_->engine(); }
  FormWindow& overrideWindow() { return *session_->windowOf(engine().frmOverride); }

  template <class W>
  W* in(QWidget* window, const char* name) {
    W* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  template <class W>
  W* widget(const char* name) {
    return in<W>(main_, name);
  }

  // Clicks into the box (which selects its text) and types over it.
  void typeInto(QLineEdit* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  void typeInto(const char* name, const QString& text) { typeInto(widget<QLineEdit>(name), text); }
  void click(const char* name) { QTest::mouseClick(widget<QPushButton>(name), Qt::LeftButton); }

  QTemporaryDir settingsDir_;
  std::unique_ptr<Session> session_;
  FormWindow* main_ = nullptr;
};

}  // namespace zelbar::gui::testing
