// The override dialog, printing and the settings kept at close.
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "gui_fixture.h"

namespace zelbar::gui::testing {
namespace {

// A point of the results frame that no label covers.
QPoint bareResultsPoint(QWidget* frame) { return {frame->width() - 4, frame->height() / 2}; }

TEST_F(GuiTest, OnlyCtrlRightClickOnTheResultsOpensTheOverrideDialog) {
  auto* results = widget<QWidget>("fmeResults");
  struct Gesture {
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
  };
  for (Gesture g : {Gesture{Qt::RightButton, {}}, Gesture{Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier},
                    Gesture{Qt::LeftButton, Qt::ControlModifier}, Gesture{Qt::RightButton, Qt::AltModifier}}) {
    QTest::mouseClick(results, g.button, g.keys, bareResultsPoint(results));
    EXPECT_FALSE(overrideWindow().isVisible()) << g.button << " " << g.keys.toInt();
  }
  // Presses on the labels inside count as presses on the frame.
  QTest::mouseClick(widget<QWidget>("lblYoutP"), Qt::RightButton, Qt::ControlModifier);
  ASSERT_TRUE(overrideWindow().isVisible());
  EXPECT_EQ(overrideWindow().windowTitle(), "Override Outlet Values");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // not modal
  auto* first = in<QLineEdit>(&overrideWindow(), "txtP(0)");
  EXPECT_EQ(first->text(), widget<QLabel>("lblToutP")->text());
  // Closing the main window closes the dialog with it.
  main_->close();
  EXPECT_FALSE(overrideWindow().isVisible());
  EXPECT_FALSE(engine().frmOverride.loaded());
}

TEST_F(GuiTest, OverrideDialogWritesItsTextsIntoTheResultsOnApply) {
  QTest::mouseClick(widget<QWidget>("fmeResults"), Qt::RightButton, Qt::ControlModifier,
                    bareResultsPoint(widget<QWidget>("fmeResults")));
  ASSERT_TRUE(overrideWindow().isVisible());
  // The main window stays usable meanwhile.
  typeInto("txtCompany", "Acme");
  EXPECT_EQ(engine().frmMain.txtCompany->text(), "Acme");

  typeInto(in<QLineEdit>(&overrideWindow(), "txtP(0)"), "95");
  QTest::mouseClick(in<QPushButton>(&overrideWindow(), "cmdApply"), Qt::LeftButton);
  EXPECT_FALSE(overrideWindow().isVisible());
  EXPECT_EQ(widget<QLabel>("lblToutP")->text(), "95");
  // The status line says so until the next calculation.
  auto* status = main_->findChild<QStatusBar*>("statusLine");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->currentMessage().contains("written by hand")) << status->currentMessage().toStdString();
  click("cmdCalc");
  EXPECT_EQ(status->currentMessage(), "");
  // A search held at its bound says so too: a thin wheel's best speed lies above the top speed.
  typeInto("txtDepth", "50");
  BoxAnswerer answerer;  // the window's own check of the search's last half step
  click("cmdCalc");
  EXPECT_TRUE(status->currentMessage().contains("stopped at its bound of 36 rev/h"))
      << status->currentMessage().toStdString();
}

// Pages of a PDF file written by Qt (its objects are not compressed).
int pdfPages(const QByteArray& pdf) {
  int pages = 0;
  for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
    if (pdf.mid(at + 11, 1) != "s") ++pages;
  return pages;
}

// A word of a PDF page and its box, in points from the top left corner.
struct PdfWord {
  int page;
  QString text;
  QRectF box;
};

// The words of a PDF file as poppler's pdftotext reads them, with the size
// of its pages; false without pdftotext.
bool pdfWords(const QString& pdf, std::vector<PdfWord>& words, QSizeF& pageSize) {
  QProcess reader;
  reader.start("pdftotext", {"-bbox", pdf, "-"});
  if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
    return false;
  const QString html = QString::fromUtf8(reader.readAllStandardOutput());
  const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  int pageNumber = 0;
  for (const QString& part : html.split("<page ")) {
    if (const auto m = page.match("<page " + part); m.hasMatch()) {
      ++pageNumber;
      pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    for (auto it = word.globalMatch(part); it.hasNext();) {
      const auto m = it.next();
      const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
      const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
      words.push_back({pageNumber, m.captured(5), QRectF(from, to)});
    }
  }
  return true;
}

TEST_F(GuiTest, PrintWithThreeCopiesGivesOneJobOfThreePagesOfTheWindowWithItsText) {
  const QString pdf = settingsDir_.filePath("window.pdf");
  int dialogs = 0;
  session_->printer().chooseHook = [&](QPrinter& printer) {
    ++dialogs;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setCopyCount(3);
    return true;
  };
  BoxAnswerer answerer;
  click("cmdPrint");
  QCoreApplication::processEvents();  // the job ends when control is back in the event loop

  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(session_->printer().pagesPrinted(), 3);
  EXPECT_EQ(session_->printer().qprinter().copyCount(), 1);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(pdfPages(file.readAll()), 3);
  EXPECT_TRUE(answerer.seen().empty());

  std::vector<PdfWord> words;
  QSizeF page;
  if (!pdfWords(pdf, words, page)) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "pdftotext (Debian poppler-utils) is needed";
    GTEST_SKIP() << "pdftotext (Debian poppler-utils) is not installed";
  }
  // The outlet temperature is text on every page, where the window shows it
  // with the client area across the page between 15 mm margins.
  constexpr double kMarginPt = 15 / 25.4 * 72;
  const QWidget* client = main_->clientArea();
  const double ptPerPx = (page.width() - 2 * kMarginPt) / client->width();
  auto* outlet = widget<QLabel>("lblToutP");
  const QRect shown(outlet->mapTo(client, QPoint(0, 0)), outlet->size());
  const QRectF onPage(kMarginPt + shown.x() * ptPerPx, kMarginPt + shown.y() * ptPerPx, shown.width() * ptPerPx,
                      shown.height() * ptPerPx);
  ASSERT_FALSE(outlet->text().isEmpty());
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const bool found = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
      return w.page == p && w.text == outlet->text() && onPage.contains(w.box.center());
    });
    EXPECT_TRUE(found) << outlet->text().toStdString() << " inside " << onPage.x() << ", " << onPage.y();
  }
  const auto captions = std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Calculator"; });
  EXPECT_EQ(captions, 2 * 3);  // the velocity and moisture calculators' frames
}

TEST_F(GuiTest, CancellingThePrintDialogPrintsNothingAndSaysNothing) {
  const QString pdf = settingsDir_.filePath("never.pdf");
  session_->printer().chooseHook = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return false;
  };
  BoxAnswerer answerer;
  click("cmdPrint");
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(answerer.seen().empty());
}

TEST_F(GuiTest, ClosingSavesThePositionUnlessMinimised) {
  struct Case {
    bool minimise;
    bool saved;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.minimise);
    QTemporaryDir dir;
    session_ = std::make_unique<Session>(dir.path().toStdString());
    session_->start();
    FormWindow& w = session_->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.geometry().topLeft(), QPoint(67, 67));  // 1000 twips, the first start's place
    w.windowHandle()->setPosition(200, 100);
    if (c.minimise) w.showMinimized();
    QCoreApplication::processEvents();
    w.close();
    EXPECT_FALSE(session_->engine().frmMain.loaded());
    const QString ini = dir.filePath("Zelbar.ini");
    ASSERT_EQ(QFile::exists(ini), c.saved);
    if (!c.saved) continue;
    QSettings stored(ini, QSettings::IniFormat);
    EXPECT_EQ(stored.value("Settings/MainLeft").toString(), "3000");
    EXPECT_EQ(stored.value("Settings/MainTop").toString(), "1500");
    EXPECT_EQ(stored.value("Settings/SI").toString(), "False");
  }
}

TEST_F(GuiTest, APlaceOffEveryScreenOpensOnTheScreen) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("Zelbar.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Settings]\nMainLeft=300000\nMainTop=-90000\n");
  ini.close();
  session_ = std::make_unique<Session>(dir.path().toStdString());
  session_->start();
  FormWindow& w = session_->mainWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(room.contains(w.geometry().topLeft()));
  EXPECT_EQ(session_->scale().px(session_->engine().frmMain.left()), w.geometry().x());
  EXPECT_EQ(session_->scale().px(session_->engine().frmMain.top()), w.geometry().y());
}

TEST_F(GuiTest, ClosingAndReopeningPutsTheWindowBackExactlyWhereItWas) {
  QTemporaryDir dir;
  struct Place {
    QRect frame, inside;
    int left, top;  // twips
  };
  std::optional<Place> first;
  for (int opening = 1; opening <= 5; ++opening) {
    SCOPED_TRACE(opening);
    session_ = std::make_unique<Session>(dir.path().toStdString());
    session_->start();
    FormWindow& w = session_->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    if (opening == 1) {
      EXPECT_EQ(w.geometry().topLeft(), QPoint(67, 67));  // the first start's 1000, 1000 twips
      w.move(w.pos() + QPoint(133, 41));                   // the user drags it by its frame
      QCoreApplication::processEvents();
    }
    const Place now{w.frameGeometry(), w.geometry(), session_->engine().frmMain.left(),
                    session_->engine().frmMain.top()};
    if (!first) first = now;
    EXPECT_EQ(now.frame, first->frame);
    EXPECT_EQ(now.inside, first->inside);
    EXPECT_EQ(now.left, first->left);
    EXPECT_EQ(now.top, first->top);
    w.close();
  }
  EXPECT_EQ(first->inside.topLeft(), QPoint(200, 108));
}

}  // namespace
}  // namespace zelbar::gui::testing
