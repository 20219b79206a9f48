// The Charts window and the Model Parameters dialog open within the free
// area of the screen, on small screens and at large scales too. The test
// program runs so on the screens of its platform; ctest also runs it alone
// on a 1024 x 768 screen at 100 %, 125 % and 200 % and on 1366 x 768 at 125 %.
#include <QScreen>
#include <QScrollArea>

#include "gui/charts/charts_window.h"
#include "gui/model_parameters_dialog.h"
#include "gui_fixture.h"

namespace zelbar::gui::testing {
namespace {

void expectWithinItsScreen(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect free = window.screen()->availableGeometry();
  EXPECT_TRUE(free.contains(window.frameGeometry()))
      << window.objectName().toStdString() << ": " << window.frameGeometry().x() << ","
      << window.frameGeometry().y() << " " << window.frameGeometry().width() << "x"
      << window.frameGeometry().height() << " on " << free.width() << "x" << free.height();
}

TEST_F(GuiTest, ChartsAndModelParametersOpenWithinTheScreen) {
  charts::ChartsWindow& charts = session_->charts();
  expectWithinItsScreen(charts);
  for (const char* button : {"chartExportImage", "chartExportCsv"}) {
    auto* b = charts.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(charts.rect().contains(QRect(b->mapTo(&charts, QPoint(0, 0)), b->size()))) << button;
  }
  charts.close();

  ModelParametersDialog dialog(*session_, main_);
  expectWithinItsScreen(dialog);
  // Every box can be reached: in view, or by scrolling.
  auto* scroll = dialog.findChild<QScrollArea*>("modelParametersScroll");
  ASSERT_NE(scroll, nullptr);
  auto* last = dialog.findChild<QLineEdit*>("txtPF");
  ASSERT_NE(last, nullptr);
  scroll->ensureWidgetVisible(last);
  EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size())));
  dialog.close();
}

}  // namespace
}  // namespace zelbar::gui::testing
