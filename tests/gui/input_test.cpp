// What the user types and clicks reaches the engine's controls, and what
// their handlers change shows at once: stale marking, calculation, range
// messages, focus, menus.
#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QPlainTextEdit>

#include "gui_fixture.h"

namespace zelbar::gui::testing {
namespace {

QColor buttonColour(QPushButton* b) { return b->palette().color(QPalette::Button); }

TEST_F(GuiTest, TypingMarksTheResultsStaleAndCalculateRecalculatesOnTheBusyCursor) {
  auto* calc = widget<QPushButton>("cmdCalc");
  auto* tout = widget<QLabel>("lblToutP");
  const QString before = tout->text();

  typeInto("txtVelp", "600");
  EXPECT_EQ(engine().frmMain.txtVelp->text(), "600");
  EXPECT_EQ(calc->text(), "Requires Calculation");
  EXPECT_EQ(buttonColour(calc), QColor(255, 255, 0));
  EXPECT_EQ(tout->text(), before);  // editing does not recalculate

  // The pointer during the calculation, seen from the engine's side.
  std::vector<Qt::CursorShape> pointers;
  auto shown = std::move(engine().app.screen.onPointerChange);
  engine().app.screen.onPointerChange = [&](int p) {
    shown(p);
    pointers.push_back(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
  };
  click("cmdCalc");
  engine().app.screen.onPointerChange = shown;

  EXPECT_EQ(calc->text(), "Calculation Complete");
  EXPECT_EQ(buttonColour(calc), QApplication::palette(calc).color(QPalette::Button));
  EXPECT_NE(tout->text(), before);
  EXPECT_EQ(tout->text().toStdString(), engine().frmMain.lblToutP->caption());
  ASSERT_FALSE(pointers.empty());
  EXPECT_EQ(pointers.front(), Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // back to normal at the end
}

TEST_F(GuiTest, OutOfRangeProcessTemperatureIsAModalMessageAndTheLimitShows) {
  auto* box = widget<QLineEdit>("txtTpi");
  typeInto(box, "130");
  BoxAnswerer answerer(box);
  click("cmdCalc");

  ASSERT_EQ(answerer.seen().size(), 1u);
  const SeenBox& m = answerer.seen()[0];
  EXPECT_EQ(m.text, "Process Temperature is out of range, maximum will be used.");
  EXPECT_EQ(m.title, "Zelbar");
  EXPECT_EQ(m.icon, QMessageBox::NoIcon);
  EXPECT_TRUE(m.applicationModal);
  EXPECT_EQ(m.fieldText, "130");  // the limit is written after the message
  EXPECT_EQ(box->text(), "120");
  EXPECT_EQ(widget<QPushButton>("cmdCalc")->text(), "Calculation Complete");
}

TEST_F(GuiTest, NothingReachesTheEngineWhileACalculationShowsAMessage) {
  auto* temperature = widget<QLineEdit>("txtTpi");
  auto* velocity = widget<QLineEdit>("txtVelp");
  typeInto(temperature, "130");
  int messages = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ++messages;
    // Input that gets past the modal box must not start anything.
    QTest::keyClicks(velocity, "9");
    QTest::mouseClick(widget<QPushButton>("cmdCalc"), Qt::LeftButton);
    QTest::mouseClick(widget<QWidget>("fmeResults"), Qt::RightButton, Qt::ControlModifier, QPoint(370, 70));
    box->accept();
  });
  timer.start();
  click("cmdCalc");
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(engine().frmMain.txtVelp->text(), "788");
  EXPECT_EQ(velocity->text(), "788");
  EXPECT_FALSE(overrideWindow().isVisible());
  EXPECT_EQ(temperature->text(), "120");
}

TEST_F(GuiTest, ExclamationStyleShowsAWarningIconWithItsTitle) {
  // A relative humidity over 100 % is out of the moisture calculator's range.
  typeInto("txtM", "500");
  BoxAnswerer answerer;
  click("cmdCalcMoist");
  ASSERT_EQ(answerer.seen().size(), 1u);
  EXPECT_EQ(answerer.seen()[0].icon, QMessageBox::Warning);
  EXPECT_EQ(answerer.seen()[0].title, "Error");
  EXPECT_EQ(widget<QPushButton>("cmdCalcMoist")->text(), "Requires Calculation");
}

TEST_F(GuiTest, ClickingIntoAnInletBoxSelectsItsText) {
  auto* box = widget<QLineEdit>("txtTr");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(box->selectedText(), "248");
  EXPECT_EQ(engine().frmMain.focused(), engine().frmMain.txtTr);
  EXPECT_EQ(engine().frmMain.txtTr->selLength(), 3);
}

TEST_F(GuiTest, NotesAndFreeTextReachTheWindow) {
  auto* notes = widget<QPlainTextEdit>("RTBNotes");
  QTest::keyClicks(notes, "Wheel 2");
  EXPECT_EQ(engine().frmMain.RTBNotes->text(), "Wheel 2");
  typeInto("txtProject", "Plant A");
  EXPECT_EQ(engine().frmMain.txtProject->text(), "Plant A");
}

TEST_F(GuiTest, CtrlZUndoesTypingInTheBoxesAndRedoTypesItAgain) {
  // Typing over the selected text, and typing on at the end of it.
  struct Case {
    const char* box;
    Qt::Key before;  // key pressed after clicking into the box (which selects its text)
    const char* typed;
    const char* earlier;
    const char* edited;
  };
  const Case cases[] = {
      {"txtVelp", Qt::Key_unknown, "600", "788", "600"},
      {"txtTpi", Qt::Key_End, "5", "86", "865"},
      {"txtProject", Qt::Key_End, "Plant A", "", "Plant A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    auto* box = widget<QLineEdit>(c.box);
    auto* control = static_cast<ui::TextBox*>(engine().frmMain.find(c.box));
    QTest::mouseClick(box, Qt::LeftButton);
    if (c.before != Qt::Key_unknown) QTest::keyClick(box, c.before);
    QTest::keyClicks(box, c.typed);
    ASSERT_EQ(box->text(), c.edited);
    QTest::keySequence(box, QKeySequence::Undo);
    EXPECT_EQ(box->text(), c.earlier);
    EXPECT_EQ(control->text(), c.earlier);
    EXPECT_TRUE(box->isRedoAvailable());
    QTest::keySequence(box, QKeySequence::Redo);
    EXPECT_EQ(box->text(), c.edited);
    EXPECT_EQ(control->text(), c.edited);
  }

  auto* notes = widget<QPlainTextEdit>("RTBNotes");
  QTest::mouseClick(notes, Qt::LeftButton);
  QTest::keyClicks(notes, "Wheel 2");
  QTest::keyClick(notes, Qt::Key_Home);
  QTest::keyClicks(notes, "New ");
  ASSERT_EQ(notes->toPlainText(), "New Wheel 2");
  QTest::keySequence(notes, QKeySequence::Undo);
  EXPECT_EQ(notes->toPlainText(), "Wheel 2");
  EXPECT_EQ(engine().frmMain.RTBNotes->text(), "Wheel 2");
}

TEST_F(GuiTest, ShortcutsRunTheMenuItems) {
  auto* optimise = main_->findChild<QAction*>("mnuOptRPH");
  auto* rph = widget<QLineEdit>("txtRPH");
  ASSERT_TRUE(optimise->isChecked());
  EXPECT_FALSE(rph->isEnabled());  // the search owns the speed
  QTest::keySequence(main_, QKeySequence("Ctrl+O"));
  EXPECT_FALSE(optimise->isChecked());
  EXPECT_FALSE(engine().frmMain.mnuOptRPH->checked());
  EXPECT_TRUE(rph->isEnabled());

  QTest::keySequence(main_, QKeySequence("Ctrl+S"));
  EXPECT_TRUE(main_->findChild<QAction*>("mnuSI")->isChecked());
  EXPECT_FALSE(main_->findChild<QAction*>("mnuIP")->isChecked());
  EXPECT_EQ(widget<QLabel>("lblT")->text(), "Temperature, \u00b0C");
}

TEST_F(GuiTest, CopyPutsTheReportOnTheSystemClipboard) {
  QGuiApplication::clipboard()->clear();
  main_->findChild<QAction*>("mnuEditCopyExcel")->trigger();
  const QString report = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(report.contains("Process"));
  EXPECT_TRUE(report.contains(widget<QLabel>("lblToutP")->text()));
}

}  // namespace
}  // namespace zelbar::gui::testing
