#include <gtest/gtest.h>

#include "toolkit/application.h"
#include "toolkit/errors.h"

namespace zelbar::ui {
namespace {

TEST(Controls, EventsFireInsideTheStatementAndOnlyOnChange) {
  Application app;
  Window w(app, "w");
  TextBox& box = w.add<TextBox>("txt");
  int changes = 0;
  std::string seen;
  box.onChange = [&] {
    ++changes;
    seen = box.text();
  };
  box.setText("12");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seen, "12");  // the handler ran before setText returned
  box.setText("12");
  EXPECT_EQ(changes, 1);  // the same text is no change

  CheckBox& chk = w.add<CheckBox>("chk");
  int clicks = 0;
  chk.onClick = [&] { ++clicks; };
  chk.setValue(0);
  EXPECT_EQ(clicks, 0);
  chk.setValue(1);
  chk.click();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(chk.value(), 0);
}

TEST(Controls, HandlerThatRewritesItsOwnBoxRunsAgainForTheNewText) {
  Application app;
  Window w(app, "w");
  TextBox& box = w.add<TextBox>("txt");
  std::vector<std::string> seen;
  box.onChange = [&] {
    seen.push_back(box.text());
    if (box.text().empty()) box.setText("0");
  };
  box.setText("5");
  box.setText("");
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "", "0"}));
  EXPECT_EQ(box.text(), "0");
}

TEST(Controls, OptionGroupKeepsExactlyOneTrue) {
  Application app;
  Window w(app, "w");
  auto group = std::make_shared<OptionGroup>();
  ControlArray<OptionButton> opt;
  for (int i : {0, 1, 4}) {  // sparse indices
    OptionButton& o = w.add<OptionButton>("opt", i);
    o.group = group;
    group->members.push_back(&o);
    opt.add(i, &o);
  }
  int clicks4 = 0;
  opt(4).onClick = [&] { ++clicks4; };
  opt(1).setValue(true);
  opt(4).click();
  EXPECT_FALSE(opt(0).value());
  EXPECT_FALSE(opt(1).value());
  EXPECT_TRUE(opt(4).value());
  EXPECT_EQ(clicks4, 1);
  opt(4).setValue(true);  // already true: no click
  EXPECT_EQ(clicks4, 1);
  EXPECT_FALSE(opt.has(2));
  EXPECT_EQ(w.findByFullName("opt(4)"), &opt(4));
  EXPECT_EQ(w.find("opt", 3), nullptr);
}

TEST(Controls, ObserversSeeEveryChange) {
  Application app;
  Window w(app, "w");
  Label& lbl = w.add<Label>("lbl");
  std::vector<std::string> seen;
  w.controlObserver = [&](const Control& c) { seen.push_back(c.fullName()); };
  lbl.setCaption("x");
  lbl.setVisible(false);
  lbl.setBackColor(kYellow);
  lbl.setCaption("x");
  EXPECT_EQ(seen.size(), 3u);
}

TEST(Controls, FocusFiresGotFocusOnlyWhenItMoves) {
  Application app;
  Window w(app, "w");
  TextBox& a = w.add<TextBox>("a");
  TextBox& b = w.add<TextBox>("b");
  int got = 0;
  a.onGotFocus = [&] {
    ++got;
    a.setFocus();  // a handler that gives its own box the focus does not recurse
  };
  a.setFocus();
  a.setFocus();
  b.setFocus();
  a.setFocus();
  EXPECT_EQ(got, 2);
  EXPECT_EQ(w.focused(), &a);
}

struct Form : Window {
  Form(Application& app, std::string name, std::vector<std::string>& log) : Window(app, std::move(name)), log(log) {}
  void Form_Load() override { log.push_back("load " + name()); }
  void Form_Unload() override { log.push_back("unload " + name()); }
  std::vector<std::string>& log;
};

TEST(Windows, LoadOnceShowHideUnloadAndTheOpenWindows) {
  Application app;
  std::vector<std::string> log;
  Form main(app, "main", log), dialog(app, "dialog", log);
  main.load();
  main.load();
  dialog.show();
  EXPECT_EQ(app.forms().size(), 2u);
  EXPECT_TRUE(dialog.shown());
  dialog.hide();
  EXPECT_TRUE(dialog.loaded());
  app.unloadForm(1);
  EXPECT_EQ(app.forms().size(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"load main", "load dialog", "unload dialog"}));
}

TEST(Services, HeadlessMessageBoxRecordsAndAnswersOk) {
  Application app;
  EXPECT_EQ(app.msgBox("Careful", kMsgExclamation, "Error", "psych.hlp", 600), kAnswerOk);
  EXPECT_EQ(app.msgBox("Hello"), kAnswerOk);
  ASSERT_EQ(app.headlessMessageBox.shown.size(), 2u);
  const MessageBoxCall& first = app.headlessMessageBox.shown[0];
  EXPECT_EQ(first.prompt, "Careful");
  EXPECT_EQ(first.style, 48);
  EXPECT_EQ(first.helpFile, "psych.hlp");
  EXPECT_EQ(first.helpContext, 600);
  EXPECT_EQ(app.headlessMessageBox.shown[1].title, "Zelbar");  // the application's title by default
}

TEST(Services, PrinterCancellationIsAnErrorWhenAskedFor) {
  RecordingPrinter printer;
  printer.cancel = true;
  EXPECT_EQ(printer.showPrinter(), 0);
  printer.cancelError = true;
  EXPECT_THROW(printer.showPrinter(), zelbar::RuntimeError);
}

}  // namespace
}  // namespace zelbar::ui
