#include "gui/model_parameters_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <set>

#include "engine/engine.h"
#include "gui/session.h"

namespace zelbar::gui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

constexpr int kSameRowTwips = 120;  // a caption beside its box lies this close to the box's top
enum Column { kCaptionColumn = 0, kBoxColumn = 1, kOptionColumn = 2 };

}  // namespace

ModelParametersDialog::ModelParametersDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("modelParameters");
  setWindowTitle("Model Parameters");
  auto* layout = new QVBoxLayout(this);
  FrmMain& w = session_.engine().frmMain;
  for (ui::Frame* frame : {w.Frame1, w.Frame3, w.Frame6}) {
    auto* group = new QGroupBox(qs(frame->caption()), this);
    group->setObjectName(qs(frame->fullName()));
    auto* grid = new QGridLayout(group);
    addFrame(*frame, *grid);
    layout->addWidget(group);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &ModelParametersDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ModelParametersDialog::reject);
  layout->addWidget(buttons);
}

void ModelParametersDialog::edit(Session& session) {
  ModelParametersDialog dialog(session, session.dialogParent());
  dialog.exec();
}

// The frame's boxes in the window's order: a text box with the caption
// beside it, check boxes in the caption column, option buttons in a column
// of their own.
void ModelParametersDialog::addFrame(ui::Frame& frame, QGridLayout& grid) {
  const FrmMain& w = session_.engine().frmMain;
  std::set<const ui::Control*> unused;  // the "Adheat" factors
  for (const auto& [i, box] : w.txtHt.members()) unused.insert(box);
  int row = 0, optionRow = 0;
  QButtonGroup* options = nullptr;
  for (const auto& c : w.controls()) {
    if (c->container != &frame || unused.count(c.get())) continue;
    const QString name = qs(c->fullName());
    if (c->kind() == ui::Kind::TextBox) {
      auto& box = static_cast<ui::TextBox&>(*c);
      const QString caption = captionOf(box);
      auto* label = new QLabel(caption, this);
      auto* edit = new QLineEdit(qs(box.text()), this);
      edit->setObjectName(name);
      label->setBuddy(edit);
      grid.addWidget(label, row, kCaptionColumn);
      grid.addWidget(edit, row++, kBoxColumn);
      texts_.push_back({&box, caption, edit});
    } else if (c->kind() == ui::Kind::CheckBox) {
      auto& box = static_cast<ui::CheckBox&>(*c);
      auto* check = new QCheckBox(qs(box.caption()), this);
      check->setObjectName(name);
      check->setChecked(box.value() != 0);
      grid.addWidget(check, row++, kCaptionColumn, 1, 2);
      choices_.push_back({&box, check});
    } else if (c->kind() == ui::Kind::OptionButton) {
      auto& option = static_cast<ui::OptionButton&>(*c);
      if (!options) options = new QButtonGroup(this);
      auto* radio = new QRadioButton(qs(option.caption()), this);
      radio->setObjectName(name);
      radio->setChecked(option.value());
      options->addButton(radio);
      grid.addWidget(radio, optionRow++, kOptionColumn);
      choices_.push_back({&option, radio});
    }
  }
}

// The label on the box's row, to the left of it and nearest to it.
QString ModelParametersDialog::captionOf(const ui::TextBox& box) const {
  const ui::Label* best = nullptr;
  for (const auto& c : session_.engine().frmMain.controls()) {
    if (c->container != box.container || c->kind() != ui::Kind::Label) continue;
    if (std::abs(c->top - box.top) > kSameRowTwips || c->left >= box.left) continue;
    if (!best || c->left > best->left) best = static_cast<const ui::Label*>(c.get());
  }
  return best ? qs(best->caption()) : qs(box.fullName());
}

bool ModelParametersDialog::choiceOn(const ChoiceRow& row) const {
  if (row.control->kind() == ui::Kind::OptionButton) return static_cast<ui::OptionButton*>(row.control)->value();
  return static_cast<ui::CheckBox*>(row.control)->value() != 0;
}

void ModelParametersDialog::accept() {
  FrmMain& w = session_.engine().frmMain;
  // Every changed text must be a number by the window's own reading.
  for (const TextRow& r : texts_) {
    const std::string text = r.edit->text().toStdString();
    if (text == r.box->text()) continue;
    try {
      (void)w.num(text);
    } catch (const RuntimeError&) {
      QMessageBox::warning(this, windowTitle(), QString("%1: \"%2\" is not a number.").arg(r.caption, r.edit->text()));
      r.edit->setFocus();
      r.edit->selectAll();
      return;
    }
  }
  bool changed = false;
  const bool ran = session_.forward([&] {
    for (const TextRow& r : texts_) {
      const std::string text = r.edit->text().toStdString();
      if (text == r.box->text()) continue;
      r.box->setText(text);
      changed = true;
    }
    for (const ChoiceRow& r : choices_) {
      if (r.button->isChecked() == choiceOn(r)) continue;
      // As clicked by the user: a check box toggles, an option is chosen.
      if (r.control->kind() == ui::Kind::OptionButton) {
        if (r.button->isChecked()) static_cast<ui::OptionButton*>(r.control)->click();
      } else {
        static_cast<ui::CheckBox*>(r.control)->click();
      }
      changed = true;
    }
    if (changed) w.markStale();
  });
  if (ran) QDialog::accept();
}

}  // namespace zelbar::gui
