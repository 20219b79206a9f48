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
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdlib>
#include <set>

#include "case/case_fields.h"
#include "engine/engine.h"
#include "gui/screen_fit.h"
#include "gui/session.h"

namespace zelbar::gui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The physical range of the case key that a box holds, if it has one.
const cases::detail::Range* rangeOf(const ui::TextBox& box) {
  for (const cases::detail::Field& f : cases::detail::fields())
    if (f.range && box.fullName() == f.control) return &*f.range;
  return nullptr;
}

constexpr int kSameRowTwips = 120;  // a caption beside its box lies this close to the box's top
enum Column { kCaptionColumn = 0, kBoxColumn = 1, kOptionColumn = 2 };

}  // namespace

ModelParametersDialog::ModelParametersDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("modelParameters");
  setWindowTitle("Model Parameters");
  auto* layout = new QVBoxLayout(this);
  // The frames scroll where the screen is too small for them; the buttons stay.
  auto* content = new QWidget;
  auto* frames = new QVBoxLayout(content);
  FrmMain& w = session_.engine().frmMain;
  for (ui::Frame* frame : {w.Frame1, w.Frame3, w.Frame6}) {
    auto* group = new QGroupBox(qs(frame->caption()), content);
    group->setObjectName(qs(frame->fullName()));
    auto* grid = new QGridLayout(group);
    addFrame(*frame, *grid, content);
    frames->addWidget(group);
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("modelParametersScroll");
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &ModelParametersDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ModelParametersDialog::reject);
  layout->addWidget(buttons);
  // The whole content where the screen holds it, else the screen's free area.
  const QSize whole = content->sizeHint() + QSize(scroll->verticalScrollBar()->sizeHint().width(), 0);
  const QSize wanted(whole.width() + 2 * layout->contentsMargins().left(),
                     whole.height() + buttons->sizeHint().height() + layout->spacing() +
                         2 * layout->contentsMargins().top());
  fitIntoScreen(*this, wanted);
}

void ModelParametersDialog::edit(Session& session) {
  ModelParametersDialog dialog(session, session.dialogParent());
  dialog.exec();
}

// The frame's boxes in the window's order: a text box with the caption
// beside it, check boxes in the caption column, option buttons in a column
// of their own.
void ModelParametersDialog::addFrame(ui::Frame& frame, QGridLayout& grid, QWidget* owner) {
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
      auto* label = new QLabel(caption, owner);
      auto* edit = new QLineEdit(qs(box.text()), owner);
      edit->setObjectName(name);
      label->setBuddy(edit);
      grid.addWidget(label, row, kCaptionColumn);
      grid.addWidget(edit, row++, kBoxColumn);
      texts_.push_back({&box, caption, edit});
    } else if (c->kind() == ui::Kind::CheckBox) {
      auto& box = static_cast<ui::CheckBox&>(*c);
      auto* check = new QCheckBox(qs(box.caption()), owner);
      check->setObjectName(name);
      check->setChecked(box.value() != 0);
      grid.addWidget(check, row++, kCaptionColumn, 1, 2);
      choices_.push_back({&box, check});
    } else if (c->kind() == ui::Kind::OptionButton) {
      auto& option = static_cast<ui::OptionButton&>(*c);
      if (!options) options = new QButtonGroup(owner);
      auto* radio = new QRadioButton(qs(option.caption()), owner);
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
    QString refusal;
    try {
      const double value = w.num(text);
      // The parameter's physical range, as a case file's is checked.
      const cases::detail::Range* range = rangeOf(*r.box);
      if (range && !range->contains(value))
        refusal = QString("%1: %2 is out of range; it must be %3.").arg(r.caption, r.edit->text(), qs(range->text()));
    } catch (const RuntimeError&) {
      refusal = QString("%1: \"%2\" is not a number.").arg(r.caption, r.edit->text());
    }
    if (!refusal.isEmpty()) {
      QMessageBox::warning(this, windowTitle(), refusal);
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
