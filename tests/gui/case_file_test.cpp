// Case files in the desktop program: Save and Open through the File menu,
// the title's modified mark, the question about unsaved changes, files
// given on the command line or dropped on the window, the recent files and
// the model parameters dialog.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QUrl>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "case/case.h"
#include "engine/engine.h"
#include "gui/case_document.h"
#include "gui/model_parameters_dialog.h"
#include "gui/recent_files.h"
#include "gui_fixture.h"
#include "model/units.h"

namespace zelbar::gui::testing {
namespace {

// Every text and state of the main window: boxes, labels, notes, buttons,
// check marks and options.
std::map<std::string, std::string> windowTexts(const Engine& e) {
  std::map<std::string, std::string> texts;
  for (const auto& c : e.frmMain.controls()) {
    std::string& t = texts[c->fullName()];
    switch (c->kind()) {
      case ui::Kind::TextBox: t = static_cast<const ui::TextBox&>(*c).text(); break;
      case ui::Kind::Label: t = static_cast<const ui::Label&>(*c).caption(); break;
      case ui::Kind::Notes: t = static_cast<const ui::NotesBox&>(*c).text(); break;
      case ui::Kind::CommandButton: t = static_cast<const ui::CommandButton&>(*c).caption(); break;
      case ui::Kind::CheckBox: t = std::to_string(static_cast<const ui::CheckBox&>(*c).value()); break;
      case ui::Kind::OptionButton: t = static_cast<const ui::OptionButton&>(*c).value() ? "on" : "off"; break;
      case ui::Kind::MenuItem: t = static_cast<const ui::MenuItem&>(*c).checked() ? "checked" : ""; break;
      default: break;
    }
  }
  return texts;
}

// The results of the last calculation at full precision.
std::vector<double> resultsOf(const Engine& e) {
  const ModelState& s = e.state;
  return {s.RPH,      s.Sect1Tout, s.Sect1Wout, s.Sect2Tout,   s.Sect2Wout,   s.Sect3Tout,  s.Sect3Wout,
          s.Tbalance, s.Wbalance,  s.Hbalance,  s.Sect1DeltaP, s.Sect2DeltaP, s.Sect3DeltaP};
}

// Answers the question about unsaved changes with one of its buttons,
// recording each question.
class UnsavedAnswerer {
 public:
  explicit UnsavedAnswerer(QMessageBox::StandardButton answer) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || box->objectName() != "unsavedChanges") return;
      asked_ << box->text();
      buttons_ = box->standardButtons();
      box->button(answer)->click();
    });
    timer_.start();
  }
  const QStringList& asked() const { return asked_; }
  QMessageBox::StandardButtons buttons() const { return buttons_; }

 private:
  QTimer timer_;
  QStringList asked_;
  QMessageBox::StandardButtons buttons_;
};

class CaseFileTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(files_.isValid());
    hookFileChoosers();
  }

  // The program closed and started again, with the settings in `settings`.
  void restart(const QString& settings) {
    session_.reset();
    session_ = std::make_unique<Session>(settings.toStdString());
    session_->start();
    main_ = &session_->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    hookFileChoosers();
  }

  void hookFileChoosers() {
    session_->fileDialogs().chooseSaveHook = [this](const QString& suggested) {
      suggestedSave_ = suggested;
      return saveTarget_;
    };
    session_->fileDialogs().chooseOpenHook = [this](const QString&) { return openTarget_; };
  }

  QString fileIn(const QString& name) const { return files_.filePath(name); }
  QString writeFile(const QString& name, const QByteArray& text) const {
    QFile f(fileIn(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  }
  void trigger(const char* action) {
    auto* a = main_->findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
  }
  QString caption() const { return QString::fromStdString(session_->engine().frmMain.caption()); }
  CaseDocument& document() { return session_->document(); }

  QTemporaryDir files_;
  QString saveTarget_, openTarget_, suggestedSave_;
};

TEST_F(CaseFileTest, SaveThenOpenGivesTheSameWindowTextsAndResults) {
  BoxAnswerer answerer;
  trigger("mnuSI");
  typeInto("txtSect3Fract", "40");
  typeInto("txtTpi", "32.5");
  typeInto("txtProject", "North hall");
  ModelParametersDialog parameters(*session_);
  parameters.findChild<QLineEdit*>("txtK")->setText("450");
  parameters.findChild<QRadioButton*>("optModel(3)")->setChecked(true);
  parameters.accept();
  click("cmdCalc");
  const auto texts = windowTexts(engine());
  const auto results = resultsOf(engine());
  const cases::Case saved = cases::readCase(engine());
  std::set<std::string> numberBoxes;
  for (const auto& c : engine().frmMain.controls())
    if (c->kind() == ui::Kind::TextBox) numberBoxes.insert(c->fullName());
  EXPECT_TRUE(main_->isWindowModified());

  saveTarget_ = fileIn("north hall.json");
  trigger("fileSaveAs");
  EXPECT_EQ(QFileInfo(suggestedSave_).fileName(), "North hall.json");  // named after the project
  EXPECT_EQ(document().file(), saveTarget_);
  EXPECT_EQ(main_->windowTitle(), "north hall.json[*] - " + caption());
  EXPECT_FALSE(main_->isWindowModified());
  ASSERT_TRUE(QFile::exists(saveTarget_));

  for (bool anew : {false, true}) {
    SCOPED_TRACE(anew ? "in the program started anew" : "after New");
    QTemporaryDir settings;
    if (anew)
      restart(settings.path());
    else
      trigger("fileNew");
    ASSERT_NE(windowTexts(engine()), texts);
    EXPECT_EQ(main_->windowTitle(), "Untitled[*] - " + caption());
    openTarget_ = saveTarget_;
    trigger("fileOpen");
    // After New a box that the window filled from another one (the purge
    // inlet from the process inlet) may show the same number written
    // otherwise ("30" for "30.0").
    const auto opened = windowTexts(engine());
    for (const auto& [name, text] : texts)
      if (anew || !numberBoxes.count(name)) {
        EXPECT_EQ(opened.at(name), text) << name;
      }
    EXPECT_EQ(cases::readCase(engine()), saved);
    EXPECT_EQ(resultsOf(engine()), results);
    EXPECT_EQ(document().file(), saveTarget_);
    EXPECT_FALSE(main_->isWindowModified());
    // The widgets show it too.
    EXPECT_EQ(widget<QLineEdit>("txtTpi")->text(), "32.5");
    EXPECT_EQ(widget<QLabel>("lblToutP")->text().toStdString(), texts.at("lblToutP"));
  }
  EXPECT_TRUE(answerer.seen().empty()) << answerer.seen().front().text.toStdString();
}

TEST_F(CaseFileTest, ZelbarRunOfAFileSavedByTheDesktopGivesItsResultsBitForBit) {
  BoxAnswerer answerer;
  // In SI with the purge outlet fed to the reactivation inlet, whose box
  // then holds the fed-back moisture.
  for (bool si : {false, true}) {
    SCOPED_TRACE(si ? "SI" : "IP");
    if (si) trigger("mnuSI");
    if (si) trigger("mnuMoist3Out");
    typeInto("txtSect3Fract", "30");
    typeInto("txtTr", si ? "110.5" : "230.5");
    typeInto("txtYpi", si ? "9.25" : "64.75");
    click("cmdCalc");
    saveTarget_ = fileIn(si ? "si.json" : "ip.json");
    trigger("fileSaveAs");
    ASSERT_EQ(document().file(), saveTarget_);
    EXPECT_EQ(cases::readCaseFile(saveTarget_.toStdString()).purgeToReactivation, si);

    QProcess run;
    run.start(cliProgram(), {"run", saveTarget_, "--format", "json"});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const auto out = nlohmann::json::parse(run.readAllStandardOutput().toStdString());
    ASSERT_EQ(out.size(), 1u);
    const auto& r = out[0].at("results");
    const ModelState& s = engine().state;
    auto temperature = [si](double c) { return si ? c : units::fahrenheitFromCelsius(c); };
    auto moisture = [si](double w) { return w * (si ? units::kGramsPerKg : units::kGrainsPerLb); };
    EXPECT_EQ(r.at("rotor_speed").get<double>(), s.RPH);
    EXPECT_EQ(r.at("temperature_balance").get<double>(), s.Tbalance);
    EXPECT_EQ(r.at("moisture_balance").get<double>(), s.Wbalance);
    const std::pair<const char*, std::pair<double, double>> sections[] = {
        {"process", {s.Sect1Tout, s.Sect1Wout}},
        {"reactivation", {s.Sect2Tout, s.Sect2Wout}},
        {"purge", {s.Sect3Tout, s.Sect3Wout}},
    };
    for (const auto& [name, outlet] : sections) {
      SCOPED_TRACE(name);
      EXPECT_EQ(r.at(name).at("outlet_temperature").get<double>(), temperature(outlet.first));
      EXPECT_EQ(r.at(name).at("outlet_moisture").get<double>(), moisture(outlet.second));
    }
  }
  EXPECT_TRUE(answerer.seen().empty());
}

TEST_F(CaseFileTest, AFileThatCannotBeOpenedIsNamedWithItsLineAndColumnAndTheWindowKeepsWhatItHad) {
  QDir(files_.path()).mkdir("folder.json");
  struct Bad {
    const char* name;
    const char* text;  // null: the file is not there
    QStringList shown;
  };
  const Bad bad[] = {
      {"syntax.json",
       "{\n  \"zelbar_case\": 1,\n  \"process\": {\"temperature\": 95,}\n}\n",
       {"Line 3, column 33", "not valid JSON"}},
      {"key.json", R"({"zelbar_case": 1, "rotor": {"sped": 10}})", {"\"rotor.sped\"", "not a case key"}},
      {"type.json", R"({"zelbar_case": 1, "process": {"temperature": "hot"}})", {"\"process.temperature\""}},
      {"newer.json", R"({"zelbar_case": 2})", {"case format version 2"}},
      {"array.json", "[1, 2]", {"one JSON object"}},
      {"huge.json", R"({"zelbar_case": 1, "elevation": 1e400})",
       {"Line 1, column 33", "\"elevation\": a number outside the range of a double"}},
      {"missing.json", nullptr, {"cannot be read"}},
      {"folder.json", nullptr, {"is a folder"}},
  };
  typeInto("txtCompany", "Acme");  // a change not saved, which no failed Open may lose
  const auto texts = windowTexts(engine());
  const QString title = main_->windowTitle();
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    openTarget_ = b.text ? writeFile(b.name, b.text) : fileIn(b.name);
    BoxAnswerer answerer;
    trigger("fileOpen");
    ASSERT_EQ(answerer.seen().size(), 1u);
    const SeenBox& box = answerer.seen().front();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.startsWith(openTarget_ + " cannot be opened.")) << box.text.toStdString();
    for (const QString& part : b.shown) EXPECT_TRUE(box.text.contains(part)) << box.text.toStdString();
    EXPECT_EQ(windowTexts(engine()), texts);
    EXPECT_EQ(main_->windowTitle(), title);
    EXPECT_TRUE(main_->isWindowModified());
    EXPECT_TRUE(document().file().isEmpty());
    EXPECT_FALSE(session_->recentFiles().files().contains(openTarget_));
  }
}

TEST_F(CaseFileTest, UnsavedChangesAreSavedDiscardedOrKeptAsTheUserAnswers) {
  const QString other = writeFile("other.json", R"({"zelbar_case": 1, "company": "Other"})");
  enum class Action { Close, New, Open };
  struct Row {
    Action action;
    QMessageBox::StandardButton answer;
    bool done;   // the window closed or holds the other case
    bool saved;  // the changes are in the file
  };
  const Row rows[] = {
      {Action::Close, QMessageBox::Cancel, false, false}, {Action::Close, QMessageBox::Discard, true, false},
      {Action::Close, QMessageBox::Save, true, true},     {Action::New, QMessageBox::Cancel, false, false},
      {Action::New, QMessageBox::Discard, true, false},   {Action::New, QMessageBox::Save, true, true},
      {Action::Open, QMessageBox::Cancel, false, false},  {Action::Open, QMessageBox::Discard, true, false},
      {Action::Open, QMessageBox::Save, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(r.action)) + " answered " + std::to_string(r.answer));
    QTemporaryDir settings;
    restart(settings.path());
    saveTarget_ = fileIn("changes.json");
    QFile::remove(saveTarget_);
    typeInto("txtCompany", "Acme");
    ASSERT_TRUE(main_->isWindowModified());
    EXPECT_EQ(main_->windowTitle(), "Untitled[*] - " + caption());

    UnsavedAnswerer answerer(r.answer);
    switch (r.action) {
      case Action::Close: trigger("fileQuit"); break;
      case Action::New: trigger("fileNew"); break;
      case Action::Open:
        openTarget_ = other;
        trigger("fileOpen");
        break;
    }
    ASSERT_EQ(answerer.asked().size(), 1);
    EXPECT_TRUE(answerer.asked().front().contains("\"Untitled\""));
    EXPECT_EQ(answerer.buttons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(QFile::exists(saveTarget_), r.saved);
    if (r.saved) {
      EXPECT_EQ(cases::readCaseFile(saveTarget_.toStdString()).company, "Acme");
    }
    const std::string company = engine().frmMain.txtCompany->text();
    switch (r.action) {
      case Action::Close: EXPECT_EQ(engine().frmMain.loaded(), !r.done); break;
      case Action::New: EXPECT_EQ(company, r.done ? "" : "Acme"); break;
      case Action::Open: EXPECT_EQ(company, r.done ? "Other" : "Acme"); break;
    }
    if (!r.done) {
      EXPECT_TRUE(main_->isWindowModified());
    }
  }
}

TEST_F(CaseFileTest, TheModifiedMarkFollowsWhatSaveWouldWrite) {
  UnsavedAnswerer answerer(QMessageBox::Cancel);
  EXPECT_FALSE(main_->isWindowModified());
  click("cmdCalc");  // results only
  EXPECT_FALSE(main_->isWindowModified());
  typeInto("txtElev", "150");
  EXPECT_TRUE(main_->isWindowModified());
  typeInto("txtElev", "0");  // back as it was
  EXPECT_FALSE(main_->isWindowModified());
  trigger("mnuSI");
  EXPECT_TRUE(main_->isWindowModified());
  saveTarget_ = fileIn("si.json");
  trigger("fileSave");  // a new case is saved as
  EXPECT_EQ(document().file(), saveTarget_);
  EXPECT_FALSE(main_->isWindowModified());
  EXPECT_EQ(cases::readCaseFile(saveTarget_.toStdString()).units, cases::UnitSystem::SI);
  // A box that holds no number differs from every saved case; it cannot be saved.
  typeInto("txtTpi", "warm");
  EXPECT_TRUE(main_->isWindowModified());
  BoxAnswerer boxes;
  trigger("fileSave");
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen().front().text.contains("was not saved")) << boxes.seen().front().text.toStdString();
  EXPECT_TRUE(boxes.seen().front().text.contains("process.temperature"));
  EXPECT_EQ(cases::readCaseFile(saveTarget_.toStdString()).units, cases::UnitSystem::SI);  // the file as it was
  EXPECT_TRUE(main_->isWindowModified());
  // A file that cannot be written is named; the case stays the one it was.
  typeInto("txtTpi", "30");
  const QString nowhere = fileIn("no such folder/case.json");
  saveTarget_ = nowhere;
  trigger("fileSaveAs");
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_TRUE(boxes.seen().back().text.startsWith(nowhere + " was not saved."))
      << boxes.seen().back().text.toStdString();
  EXPECT_TRUE(boxes.seen().back().text.contains("cannot be written"));
  EXPECT_EQ(document().file(), fileIn("si.json"));
  EXPECT_FALSE(session_->recentFiles().files().contains(nowhere));
  EXPECT_TRUE(answerer.asked().empty());
}

TEST_F(CaseFileTest, OpeningReportsTheValuesTheWindowsChecksReplaced) {
  openTarget_ = writeFile("hot.json", R"({"zelbar_case": 1, "process": {"temperature": 130}})");
  BoxAnswerer answerer;
  trigger("fileOpen");
  ASSERT_EQ(answerer.seen().size(), 1u);
  const SeenBox& box = answerer.seen().front();
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_TRUE(box.text.contains("Process Temperature is out of range, maximum will be used."));
  EXPECT_TRUE(box.text.contains("process.temperature: 130 given, 120 used")) << box.text.toStdString();
  EXPECT_EQ(document().file(), openTarget_);
  EXPECT_EQ(widget<QLineEdit>("txtTpi")->text(), "120");
  // The window holds what the file does not say: saving would change it.
  EXPECT_TRUE(main_->isWindowModified());
}

TEST_F(CaseFileTest, APictureIsRefusedInWords) {
  openTarget_ = writeFile("wheel.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  BoxAnswerer answerer;
  trigger("fileOpen");
  ASSERT_EQ(answerer.seen().size(), 1u);
  const QString text = answerer.seen().front().text;
  EXPECT_TRUE(text.contains("not a text file")) << text.toStdString();
  EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
  EXPECT_TRUE(document().file().isEmpty());
}

TEST_F(CaseFileTest, ACaseFileDroppedOnTheWindowOpens) {
  const QString file = writeFile("dropped.json", R"({"zelbar_case": 1, "project": "Dropped", "elevation": 500})");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  data.setText(file);
  // Onto a box, which would otherwise take the file's name as text.
  QLineEdit* box = widget<QLineEdit>("txtTpi");
  const QPoint at = box->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &drop);
  EXPECT_TRUE(drop.isAccepted());
  QTRY_COMPARE(document().file(), file);
  EXPECT_EQ(engine().frmMain.txtProject->text(), "Dropped");
  EXPECT_EQ(box->text(), "86");
  // A drag of text only is the boxes' own.
  QMimeData text;
  text.setText("95");
  QDragEnterEvent plain(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(main_, &plain);
  EXPECT_FALSE(plain.isAccepted());
}

TEST_F(CaseFileTest, ACaseFileOnTheCommandLineOpensOrIsRefusedWithItsLine) {
  const QString good = writeFile("good.json", R"({"zelbar_case": 1, "purge": {"share": 90, "temperature": 130}})");
  const QString bad = writeFile("bad.json", "{\"zelbar_case\": 1,\n\"notes\": }");
  struct Run {
    QString file;
    int exitCode;
    QString err;
  };
  for (const Run& r : {Run{good, 0, "Section 3 Temperature is out of range, maximum will be used."},
                       Run{bad, 2, bad + " cannot be opened.\n\nLine 2, column 10"}}) {
    SCOPED_TRACE(r.file.toStdString());
    const QString picture = r.file + ".png";
    QFile::remove(picture);
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(fileIn("config")));
    program.start(guiProgram(), {"--screenshot", picture, r.file});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), r.exitCode);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains(r.err)) << err.toStdString();
    EXPECT_EQ(QFile::exists(picture), r.exitCode == 0);
  }
  // The purge's green in the picture's pie chart.
  const QImage image(good + ".png");
  const QRect pie(widget<QWidget>("MSPieChart")->mapTo(main_, QPoint(0, 0)), widget<QWidget>("MSPieChart")->size());
  bool green = false;
  for (int y = pie.top(); y <= pie.bottom() && !green; ++y)
    for (int x = pie.left(); x <= pie.right() && !green; ++x) green = (image.pixel(x, y) & 0xFFFFFF) == 0x00C000;
  EXPECT_TRUE(green);
}

TEST_F(CaseFileTest, TheFiveRecentFilesAreKeptInTheSettingsAndOpenFromTheMenu) {
  QStringList opened;
  for (int i = 1; i <= RecentFiles::kMost + 1; ++i) {
    opened.prepend(writeFile(QString("case%1 & co.json").arg(i),
                             QString(R"({"zelbar_case": 1, "elevation": %1})").arg(i * 100).toUtf8()));
    ASSERT_TRUE(document().open(opened.front()));
  }
  const QStringList newest = opened.mid(0, RecentFiles::kMost);
  // Kept across starts of the program.
  restart(settingsDir_.path());
  EXPECT_EQ(session_->recentFiles().files(), newest);
  for (int i = 0; i < RecentFiles::kMost; ++i) {
    auto* a = main_->findChild<QAction*>(QString("fileRecent%1").arg(i + 1));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->text().startsWith(QString("&%1 case%2 && co.json").arg(i + 1).arg(RecentFiles::kMost + 1 - i)))
        << a->text().toStdString();
  }
  EXPECT_EQ(main_->findChild<QAction*>(QString("fileRecent%1").arg(RecentFiles::kMost + 1)), nullptr);

  // The third opens and comes first.
  trigger("fileRecent3");
  EXPECT_EQ(document().file(), newest[2]);
  EXPECT_EQ(engine().frmMain.txtElev->text(), QString::number((RecentFiles::kMost - 1) * 100).toStdString());
  EXPECT_EQ(session_->recentFiles().files().front(), newest[2]);
  // One since removed is named and leaves the list.
  QFile::remove(newest[4]);
  BoxAnswerer answerer;
  trigger("fileRecent5");
  ASSERT_EQ(answerer.seen().size(), 1u);
  EXPECT_TRUE(answerer.seen().front().text.startsWith(newest[4] + " cannot be opened."));
  EXPECT_FALSE(session_->recentFiles().files().contains(newest[4]));
  EXPECT_EQ(main_->findChild<QAction*>(QString("fileRecent%1").arg(RecentFiles::kMost)), nullptr);
  EXPECT_EQ(document().file(), newest[2]);
}

TEST_F(CaseFileTest, ModelParametersShowAndEditTheHiddenParameterBoxes) {
  const FrmMain& w = engine().frmMain;
  ModelParametersDialog dialog(*session_);
  // The boxes a case carries, with the window's texts; not the unused "Adheat" factors.
  const char* boxes[] = {"txtK",   "txtRho",    "txtKf",  "txtSepFactor", "txtn5",       "txtIsof",
                         "txtfnr", "txtRHmin3", "txtIso", "txtH",         "txtDesFract", "txtPF"};
  for (const char* name : boxes) {
    SCOPED_TRACE(name);
    auto* edit = dialog.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), static_cast<const ui::TextBox*>(w.findByFullName(name))->text());
  }
  EXPECT_EQ(dialog.findChildren<QLineEdit*>().size(), static_cast<qsizetype>(std::size(boxes)));
  auto* rate = dialog.findChild<QLineEdit*>("txtK");
  bool captioned = false;
  for (QLabel* l : dialog.findChildren<QLabel*>()) captioned |= l->buddy() == rate && l->text() == "Rate Constant K";
  EXPECT_TRUE(captioned);
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("chkAutoFa")->isChecked());
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("chkIso(2)")->isChecked());
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("optModel(1)")->isChecked());

  // A text that is not a number is named; nothing is entered.
  rate->setText("fast");
  dialog.findChild<QLineEdit*>("txtRho")->setText("12.5");
  BoxAnswerer answerer;
  dialog.accept();
  ASSERT_EQ(answerer.seen().size(), 1u);
  EXPECT_EQ(answerer.seen().front().text, "Rate Constant K: \"fast\" is not a number.");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(w.txtRho->text(), "15");
  // So is a value outside the parameter's physical range.
  rate->setText("480");
  dialog.findChild<QLineEdit*>("txtRho")->setText("0");
  dialog.accept();
  ASSERT_EQ(answerer.seen().size(), 2u);
  EXPECT_EQ(answerer.seen().back().text, "Matrix Density, lb/ft^3: 0 is out of range; it must be above 0.");
  EXPECT_EQ(w.txtK->text(), "505");
  dialog.findChild<QLineEdit*>("txtRho")->setText("12.5");

  dialog.findChild<QCheckBox*>("chkAutoFa")->setChecked(false);
  dialog.findChild<QCheckBox*>("chkIso(1)")->setChecked(true);
  dialog.findChild<QRadioButton*>("optModel(2)")->setChecked(true);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(w.txtK->text(), "480");
  EXPECT_EQ(w.txtRho->text(), "12.5");
  EXPECT_EQ(w.chkAutoFa->value(), 0);
  EXPECT_EQ(w.chkIso(1).value(), 1);
  EXPECT_TRUE(w.optModel(2).value());
  EXPECT_FALSE(w.optModel(1).value());
  EXPECT_EQ(widget<QPushButton>("cmdCalc")->text(), "Requires Calculation");
  EXPECT_TRUE(main_->isWindowModified());
  const cases::Case saved = cases::readCase(engine());
  EXPECT_EQ(saved.model.parameters.rateConstant, 480);
  EXPECT_EQ(saved.model.cellModel, "QVR");

  // From the File menu, over the main window; Cancel enters nothing.
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* open = dynamic_cast<ModelParametersDialog*>(modal);
    shown = open != nullptr;
    if (open) open->findChild<QLineEdit*>("txtK")->setText("1");
    if (modal) modal->close();
  });
  trigger("fileModelParameters");
  EXPECT_TRUE(shown);
  EXPECT_EQ(w.txtK->text(), "480");
}

}  // namespace
}  // namespace zelbar::gui::testing
