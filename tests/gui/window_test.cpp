// The main window after start-up: where its controls are, what they show,
// its menus and tab order.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QFile>

#include "engine/engine.h"
#include "gui_fixture.h"

namespace zelbar::gui::testing {
namespace {

TEST_F(GuiTest, ControlsSitWhereTheLayoutPutsThemAtFifteenTwipsAPixel) {
  ASSERT_EQ(session_->scale().dpi(), 96);
  EXPECT_EQ(main_->clientArea()->size(), QSize(809, 693));  // 12135 by 10395 twips
  struct Place {
    const char* name;
    const char* container;  // "" for the client area
    QRect px;
  };
  const Place places[] = {
      {"fmeInlet", "", {8, 88, 401, 329}},
      {"fmeResults", "", {416, 120, 377, 153}},
      {"fmeNotes", "", {416, 280, 377, 113}},
      {"Frame2", "", {8, 448, 401, 201}},
      {"Frame8", "", {416, 448, 377, 201}},
      {"cmdCalc", "", {472, 400, 121, 25}},
      {"cmdPrint", "", {624, 400, 129, 25}},
      {"txtTpi", "fmeInlet", {104, 136, 89, 19}},
      {"MSPieChart", "fmeInlet", {216, 184, 169, 129}},
      {"RTBNotes", "fmeNotes", {8, 16, 361, 89}},
      {"lblToutP", "fmeResults", {128, 32, 81, 17}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    QWidget* w = widget<QWidget>(p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), p.px);
    const QWidget* expectedParent = *p.container ? widget<QWidget>(p.container) : main_->clientArea();
    EXPECT_EQ(w->parentWidget(), expectedParent);
  }
}

TEST_F(GuiTest, FirstStartShowsTheDesignCaseWithItsHiddenPartsHidden) {
  EXPECT_TRUE(main_->windowTitle().startsWith("Untitled[*] - Zelbar v"));
  EXPECT_FALSE(main_->isWindowModified());
  // Results of the design case, as the engine wrote them.
  for (const char* name : {"lblToutP", "lblYoutP", "lblTout2", "lblDPTp", "lbldPp", "lblTBal"}) {
    SCOPED_TRACE(name);
    auto* label = widget<QLabel>(name);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->text().isEmpty());
    EXPECT_EQ(label->text().toStdString(), static_cast<ui::Label*>(engine().frmMain.find(name))->caption());
    EXPECT_TRUE(label->isVisible());
  }
  for (const char* name : {"Frame7", "Frame4", "Frame1", "Frame3", "Frame5", "Frame6", "cmdFlowDir2", "lblHbal"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(widget<QWidget>(name)->isVisible());
  }
  // The purge share is 0: its column is hidden and its paste button disabled;
  // the speed search owns the rotor speed.
  EXPECT_FALSE(widget<QWidget>("txtVel3")->isVisible());
  EXPECT_FALSE(widget<QWidget>("cmdPasteCPu")->isEnabled());
  EXPECT_FALSE(widget<QWidget>("txtRPH")->isEnabled());
  EXPECT_EQ(widget<QLineEdit>("txtTpi")->text(), "86");
  EXPECT_EQ(widget<QPushButton>("cmdCalc")->text(), "Calculation Complete");

  auto* header = widget<QLabel>("Section(0)");
  EXPECT_TRUE(header->autoFillBackground());
  EXPECT_EQ(header->palette().color(QPalette::Window), QColor(0, 0, 192));
  EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(255, 255, 255));
  EXPECT_TRUE(header->font().bold());
  EXPECT_NE(widget<QLabel>("lblToutP")->frameShape(), QFrame::NoFrame);
}

// About names the version, the licence and the libraries of the build; the
// File menu's Calculate is the button's.
TEST_F(GuiTest, AboutShowsTheVersionAndLicenceAndCalculateHasItsKey) {
  BoxAnswerer answerer;
  main_->findChild<QAction*>("helpAbout")->trigger();
  ASSERT_EQ(answerer.seen().size(), 1u);
  const QString about = answerer.seen().front().text;
  EXPECT_TRUE(about.contains("Zelbar 1.")) << about.toStdString();
  EXPECT_TRUE(about.contains("Licence: MIT"));
  EXPECT_TRUE(about.contains(QString("Qt ") + QT_VERSION_STR));
  EXPECT_TRUE(about.contains("nlohmann-json"));
  typeInto("txtTpi", "90");
  EXPECT_EQ(widget<QPushButton>("cmdCalc")->text(), "Requires Calculation");
  main_->findChild<QAction*>("fileCalculate")->trigger();
  EXPECT_EQ(widget<QPushButton>("cmdCalc")->text(), "Calculation Complete");
}

TEST_F(GuiTest, MenusCarryAcceleratorsShortcutsAndCheckMarks) {
  struct Item {
    const char* name;
    const char* text;
    const char* shortcut;
    bool checked;
  };
  const Item items[] = {
      {"mnuEditCopyExcel", "&Copy (Excel)", "", false},
      {"mnuEditCopyWord", "Copy (&Word)", "", false},
      {"mnuIP", "IP (English)", "Ctrl+I", true},
      {"mnuSI", "SI (International)", "Ctrl+S", false},
      {"mnuOptRPH", "Optimize RPH", "Ctrl+O", true},
      {"mnuMoist3Out", "Purge Outlet used for Reactivation", "Ctrl+P", false},
      // The program's own File menu leaves the engine's shortcuts alone.
      {"fileNew", "&New", "Ctrl+N", false},
      {"fileOpen", "&Open...", "", false},
      {"fileSave", "&Save", "F2", false},
      {"fileCalculate", "&Calculate", "F9", false},
      {"fileSaveAs", "Save &As...", "Ctrl+Shift+S", false},
      {"fileModelParameters", "&Model Parameters...", "", false},
      {"fileQuit", "&Quit", "Ctrl+Q", false},
      {"viewCharts", "&Charts", "Ctrl+Shift+C", false},
      {"helpAbout", "&About Zelbar", "", false},
      {"helpReadme", "&README", "", false},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.name);
    auto* a = main_->findChild<QAction*>(i.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), i.text);
    EXPECT_EQ(a->shortcut(), QKeySequence(i.shortcut));
    EXPECT_EQ(a->isChecked(), i.checked);
  }
  QStringList titles;
  for (QAction* a : main_->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Units", "&Preferences", "&View", "&Help"}));
  // A shortcut given twice would do nothing at all.
  QSet<QKeySequence> shortcuts;
  for (QAction* a : main_->findChildren<QAction*>()) {
    if (a->shortcut().isEmpty()) continue;
    EXPECT_FALSE(shortcuts.contains(a->shortcut())) << a->shortcut().toString().toStdString();
    shortcuts.insert(a->shortcut());
  }
  // Only menus with check marks show the check column.
  EXPECT_TRUE(main_->findChild<QAction*>("mnuSI")->isCheckable());
  EXPECT_FALSE(main_->findChild<QAction*>("mnuEditCopyWord")->isCheckable());
}

TEST_F(GuiTest, TabOrderRunsFromCalculateThroughTheInletGrid) {
  const char* order[] = {"cmdCalc", "txtName(0)", "txtName(1)", "txtName(2)", "txtSect2Fract", "txtSect3Fract",
                         "txtVelp", "txtVel2",    "txtVel3",    "txtTpi",     "txtTr",         "txtT3",
                         "txtYpi",  "txtYr",      "txtY3",      "txtRPH",     "txtDepth",      "txtElev"};
  for (size_t i = 1; i < std::size(order); ++i) {
    SCOPED_TRACE(order[i]);
    QWidget* next = widget<QWidget>(order[i - 1])->nextInFocusChain();
    EXPECT_EQ(next, widget<QWidget>(order[i]));
  }
}

TEST_F(GuiTest, WindowHasAFixedSizeAndNoMaximizeButton) {
  EXPECT_FALSE(main_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(main_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_EQ(main_->minimumSize(), main_->maximumSize());
  const QSize before = main_->size();
  main_->resize(before + QSize(200, 100));
  QCoreApplication::processEvents();
  EXPECT_EQ(main_->size(), before);
}

// On a screen too small for the window, the window takes the screen's free
// area and its client area scrolls; every control can be scrolled into view.
TEST_F(GuiTest, OnASmallScreenEveryControlCanBeReachedByScrolling) {
  if (QGuiApplication::screens().size() != static_cast<qsizetype>(std::size(kTestScreens)))
    GTEST_SKIP() << "needs the offscreen platform with the tests' screens";
  const QSize clientSize = main_->clientArea()->size();
  for (const TestScreen& screen : kTestScreens) {
    SCOPED_TRACE(screen.name);
    QTemporaryDir dir;
    QFile ini(dir.filePath("Zelbar.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    const TwipsScale scale = session_->scale();
    ini.write(QString("[Settings]\nMainLeft=%1\nMainTop=%2\n")
                  .arg(scale.twips(screen.place.x() + 40))
                  .arg(scale.twips(screen.place.y() + 60))
                  .toUtf8());
    ini.close();
    session_ = std::make_unique<Session>(dir.path().toStdString());
    session_->start();
    FormWindow& w = session_->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();

    const QScreen* on = QGuiApplication::screenAt(w.geometry().center());
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->name(), screen.name);
    EXPECT_TRUE(screen.place.contains(w.frameGeometry())) << w.frameGeometry().x() << ", " << w.frameGeometry().y();
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.clientArea()->size(), clientSize);  // the layout stays as it is
    QScrollArea* scroll = w.scrollArea();
    EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), screen.scrollsAcross);
    EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), screen.scrollsDown);
    // The window keeps the place it was given unless it had to come onto the screen.
    EXPECT_EQ(scale.px(session_->engine().frmMain.left()), w.geometry().x());
    EXPECT_EQ(scale.px(session_->engine().frmMain.top()), w.geometry().y());

    for (const auto& control : session_->engine().frmMain.controls()) {
      QWidget* shown = w.widgetOf(*control);
      if (!shown || !shown->isVisible()) continue;
      SCOPED_TRACE(control->fullName());
      scroll->ensureWidgetVisible(shown, 0, 0);
      // All of it in view, or as much as the view holds of one wider than it.
      const QRect inView(shown->mapTo(scroll->viewport(), QPoint(0, 0)), shown->size());
      const QRect view = scroll->viewport()->rect();
      const QRect seen = inView & view;
      EXPECT_EQ(seen.width(), std::min(inView.width(), view.width()));
      EXPECT_EQ(seen.height(), std::min(inView.height(), view.height()));
    }
  }
}

}  // namespace
}  // namespace zelbar::gui::testing
