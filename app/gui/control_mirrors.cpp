#include "gui/control_mirrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <functional>

#include "gui/colours.h"
#include "gui/pie_chart.h"
#include "gui/session.h"

namespace zelbar::gui {

int shiftState(Qt::KeyboardModifiers m) {
  return (m.testFlag(Qt::ShiftModifier) ? ui::kShift : 0) | (m.testFlag(Qt::ControlModifier) ? ui::kCtrl : 0) |
         (m.testFlag(Qt::AltModifier) ? ui::kAlt : 0);
}

int mouseButton(Qt::MouseButton b) {
  constexpr int kMiddleButton = 4;
  switch (b) {
    case Qt::LeftButton: return ui::kLeftButton;
    case Qt::RightButton: return ui::kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
  }
}

namespace {

Qt::Alignment horizontal(ui::Align a) {
  switch (a) {
    case ui::Align::Right: return Qt::AlignRight;
    case ui::Align::Center: return Qt::AlignHCenter;
    case ui::Align::Left:
    default: return Qt::AlignLeft;
  }
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The platform's dialog font is narrower than the fonts that stand in for
// it; the stand-in is condensed to take about the same room.
constexpr int kStretchPercent = 85;
// A caption that still does not fit its label is set smaller, down to this share.
constexpr double kSmallestShare = 0.8;
constexpr double kShrinkStepPt = 0.25;

// The font, made smaller where needed, in which the text fits the size.
QFont fitted(QFont font, const QString& text, const QSize& size) {
  const double full = font.pointSizeF();
  for (double pt = full; pt >= full * kSmallestShare; pt -= kShrinkStepPt) {
    font.setPointSizeF(pt);
    const QFontMetrics fm(font);
    const bool oneLine = size.height() < 2 * fm.lineSpacing();
    const bool fits = oneLine
                          ? fm.horizontalAdvance(text) <= size.width()
                          : fm.boundingRect(QRect(QPoint(), size), Qt::TextWordWrap, text).height() <= size.height();
    if (fits) break;
  }
  return font;
}

// A text colour for the enabled states; a disabled control keeps the
// style's grey text.
void setTextColour(QPalette& p, QPalette::ColorRole role, const QColor& c) {
  p.setColor(QPalette::Active, role, c);
  p.setColor(QPalette::Inactive, role, c);
}

// Selection positions of the toolkit count bytes of the UTF-8 text; Qt counts
// UTF-16 units.
int unitsOfBytes(const std::string& text, int bytes) {
  const int n = std::max(0, std::min(bytes, static_cast<int>(text.size())));
  return static_cast<int>(QString::fromUtf8(text.data(), n).size());
}
int bytesOfUnits(const QString& text, int units) {
  return static_cast<int>(text.left(std::max(0, units)).toUtf8().size());
}

}  // namespace

// ---------------------------------------------------------------------------

ControlMirror::ControlMirror(ui::Control& control, Session& session)
    : control_(control), session_(session), link_(std::make_shared<ControlMirror*>(this)) {}

ControlMirror::~ControlMirror() { *link_ = nullptr; }

void ControlMirror::attach(QWidget* widget) {
  qwidget_ = widget;
  widget->setObjectName(qs(control_.fullName()));
  std::weak_ptr<ControlMirror*> weak = link_;
  control_.observe([weak](const ui::Control&) {
    if (auto link = weak.lock(); link && *link) (*link)->sync();
  });
}

void ControlMirror::sync() {
  if (!qwidget_) return;
  const bool was = applying_;
  applying_ = true;
  const TwipsScale& s = session_.scale();
  qwidget_->setGeometry(s.px(control_.left), s.px(control_.top), s.px(control_.width), s.px(control_.height));
  qwidget_->setEnabled(control_.enabled());
  QFont f = qwidget_->font();
  const QString family = qs(control_.font.name);
  // No name, or a font the system lacks, is the default one.
  if (!family.isEmpty() && QFontDatabase::hasFamily(family)) f.setFamily(family);
  f.setPointSizeF(control_.font.sizePt);
  f.setStretch(kStretchPercent);
  f.setBold(control_.font.bold);
  qwidget_->setFont(f);
  qwidget_->setToolTip(qs(control_.toolTip));
  syncContent();
  qwidget_->setVisible(control_.visible());
  applying_ = was;
}

QColor ControlMirror::colour(ui::Color c) const { return toQColor(c, QApplication::palette(qwidget_)); }

void ControlMirror::applyBackColor() {
  const ui::Color c = control_.backColor();
  const bool own = c != ui::kButtonFace;
  qwidget_->setAutoFillBackground(own);
  QPalette p = qwidget_->palette();
  p.setColor(QPalette::Window, own ? colour(c) : QApplication::palette(qwidget_).color(QPalette::Window));
  qwidget_->setPalette(p);
}

void ControlMirror::applyForeColor(QPalette::ColorRole role) {
  QPalette p = qwidget_->palette();
  setTextColour(p, role, colour(control_.foreColor));
  qwidget_->setPalette(p);
}

namespace {

// ---------------------------------------------------------------------------
// Label

class LabelMirror : public ControlMirror {
 public:
  LabelMirror(ui::Label& label, QWidget* parent, Session& s) : ControlMirror(label, s), label_(label) {
    widget_ = new QLabel(parent);
    widget_->setTextFormat(Qt::PlainText);
    attach(widget_);
  }

 protected:
  void syncContent() override {
    widget_->setText(qs(label_.caption()));
    widget_->setFont(fitted(widget_->font(), widget_->text(), widget_->size()));
    if (label_.bordered) {
      widget_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      widget_->setWordWrap(false);
      widget_->setAlignment(horizontal(label_.alignment) | Qt::AlignVCenter);
    } else {
      widget_->setFrameStyle(QFrame::NoFrame);
      widget_->setWordWrap(true);
      widget_->setAlignment(horizontal(label_.alignment) | Qt::AlignTop);
    }
    applyBackColor();
    applyForeColor(QPalette::WindowText);
  }

 private:
  ui::Label& label_;
  QLabel* widget_;
};

// ---------------------------------------------------------------------------
// Text box

class LineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> onFocusIn, onClick;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (onFocusIn) onFocusIn();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick) onClick();
  }
};

class TextBoxMirror : public ControlMirror {
 public:
  TextBoxMirror(ui::TextBox& box, QWidget* parent, Session& s) : ControlMirror(box, s), box_(box) {
    edit_ = new LineEdit(parent);
    attach(edit_);
    QObject::connect(edit_, &QLineEdit::textEdited, [this](const QString& t) { userEdited(t); });
    QObject::connect(edit_, &QLineEdit::selectionChanged, [this] { userSelected(); });
    QObject::connect(edit_, &QLineEdit::cursorPositionChanged, [this] { userSelected(); });
    edit_->onFocusIn = [this] {
      if (applying_) return;
      session_.forward([this] { box_.setFocus(); });
      sync();
    };
    edit_->onClick = [this] {
      session_.forward([this] { box_.click(); });
      sync();
    };
  }

 protected:
  void syncContent() override {
    // Only a text the window itself changed is written into the widget: a
    // write clears the widget's undo history, and in the middle of an undo
    // the widget is a step ahead of the window.
    if (box_.text() != exchangedText_) {
      exchangedText_ = box_.text();
      const QString text = qs(exchangedText_);
      if (edit_->text() != text) edit_->setText(text);
    }
    edit_->setFrame(box_.bordered);
    edit_->setAlignment(horizontal(box_.alignment) | Qt::AlignVCenter);
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, colour(box_.backColor()));
    setTextColour(p, QPalette::Text, colour(box_.foreColor));
    edit_->setPalette(p);
    // The selection is put on the widget when the model changes it; the
    // user's own selection is already the model's.
    const std::pair<int, int> sel{box_.selStart(), box_.selLength()};
    if (sel != shownSelection_ && !takingSelection_) {
      shownSelection_ = sel;
      const int start = unitsOfBytes(box_.text(), sel.first);
      const int end = unitsOfBytes(box_.text(), sel.first + sel.second);
      if (end > start)
        edit_->setSelection(start, end - start);
      else
        edit_->setCursorPosition(start);
    }
  }

 private:
  void userEdited(const QString& t) {
    if (applying_) return;
    const std::string text = t.toStdString();
    exchangedText_ = text;
    session_.forward([&] { box_.setText(text); });
    sync();
  }

  // The user's cursor and selection become the model's, so that a handler
  // that selects the text again is seen as a change.
  void userSelected() {
    if (applying_ || session_.busy()) return;
    const QString text = edit_->text();
    int start = edit_->cursorPosition(), length = 0;
    if (edit_->hasSelectedText()) {
      start = edit_->selectionStart();
      length = static_cast<int>(edit_->selectedText().size());
    }
    const int b0 = bytesOfUnits(text, start), b1 = bytesOfUnits(text, start + length);
    takingSelection_ = true;
    shownSelection_ = {b0, b1 - b0};
    box_.setSelStart(b0);
    box_.setSelLength(b1 - b0);
    takingSelection_ = false;
  }

  ui::TextBox& box_;
  LineEdit* edit_;
  std::string exchangedText_;  // the text last written into the widget or taken from it
  std::pair<int, int> shownSelection_{-1, -1};
  bool takingSelection_ = false;
};

// ---------------------------------------------------------------------------
// Check box and option button

class CheckBoxMirror : public ControlMirror {
 public:
  CheckBoxMirror(ui::CheckBox& box, QWidget* parent, Session& s) : ControlMirror(box, s), box_(box) {
    widget_ = new QCheckBox(parent);
    attach(widget_);
    QObject::connect(widget_, &QCheckBox::clicked, [this] {
      session_.forward([this] { box_.click(); });
      sync();
    });
  }

 protected:
  void syncContent() override {
    widget_->setText(qs(box_.caption()));
    widget_->setChecked(box_.checked());
    applyBackColor();
    applyForeColor(QPalette::WindowText);
  }

 private:
  ui::CheckBox& box_;
  QCheckBox* widget_;
};

class OptionMirror : public ControlMirror {
 public:
  OptionMirror(ui::OptionButton& option, QWidget* parent, Session& s) : ControlMirror(option, s), option_(option) {
    widget_ = new QRadioButton(parent);
    // The group's rule (one true) is the model's.
    widget_->setAutoExclusive(false);
    attach(widget_);
    QObject::connect(widget_, &QRadioButton::clicked, [this] {
      session_.forward([this] { option_.click(); });
      sync();
    });
  }

 protected:
  void syncContent() override {
    widget_->setText(qs(option_.caption()));
    widget_->setChecked(option_.value());
    applyBackColor();
    applyForeColor(QPalette::WindowText);
  }

 private:
  ui::OptionButton& option_;
  QRadioButton* widget_;
};

// ---------------------------------------------------------------------------
// Command button: a caption too long for one line breaks between words, as
// the platform's buttons do.

class ButtonWidget : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    constexpr int kInsetPx = 3;
    const QRect area = rect().adjusted(kInsetPx, 1, -kInsetPx, -1);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
  }
};

class ButtonMirror : public ControlMirror {
 public:
  ButtonMirror(ui::CommandButton& button, QWidget* parent, Session& s) : ControlMirror(button, s), button_(button) {
    widget_ = new ButtonWidget(parent);
    widget_->setAutoDefault(false);
    attach(widget_);
    QObject::connect(widget_, &QPushButton::clicked, [this] { session_.forward([this] { button_.click(); }); });
  }

 protected:
  void syncContent() override {
    widget_->setText(qs(button_.caption()));
    QPalette p = widget_->palette();
    p.setColor(QPalette::Button, colour(button_.backColor()));
    setTextColour(p, QPalette::ButtonText, colour(button_.foreColor));
    widget_->setPalette(p);
  }

 private:
  ui::CommandButton& button_;
  QPushButton* widget_;
};

// ---------------------------------------------------------------------------
// Frame: an etched border with the caption set into its top line. Mouse
// presses go to the frame's mouse-down event with the button, the shift
// state and the position in twips; presses on the labels inside reach it
// too (labels take no mouse events).

class FrameWidget : public QWidget {
 public:
  FrameWidget(ui::Frame& frame, Session& s, QWidget* parent) : QWidget(parent), frame_(frame), session_(s) {}
  QString caption;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int lineY = fm.height() / 2;
    const QRect box = rect().adjusted(0, lineY, -2, -2);
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(box);
    p.setPen(pal.color(QPalette::Light));
    p.drawRect(box.translated(1, 1));
    if (caption.isEmpty()) return;
    constexpr int kCaptionLeftPx = 6, kGapPx = 2;
    const QRect text(kCaptionLeftPx, 0, fm.horizontalAdvance(caption) + 2 * kGapPx, fm.height());
    p.fillRect(text, pal.color(QPalette::Window));
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
  }

  void mousePressEvent(QMouseEvent* e) override {
    const int button = mouseButton(e->button());
    const int shift = shiftState(e->modifiers());
    const QPointF at = e->position();
    const TwipsScale& scale = session_.scale();
    session_.forward([&] { frame_.mouseDown(button, shift, scale.twips(at.x()), scale.twips(at.y())); });
    e->accept();
  }

 private:
  ui::Frame& frame_;
  Session& session_;
};

class FrameMirror : public ControlMirror {
 public:
  FrameMirror(ui::Frame& frame, QWidget* parent, Session& s) : ControlMirror(frame, s), frame_(frame) {
    widget_ = new FrameWidget(frame, s, parent);
    attach(widget_);
  }

 protected:
  void syncContent() override {
    widget_->caption = qs(frame_.caption());
    applyBackColor();
    applyForeColor(QPalette::WindowText);
    widget_->update();
  }

 private:
  ui::Frame& frame_;
  FrameWidget* widget_;
};

// ---------------------------------------------------------------------------
// Line, notes box and chart

class LineMirror : public ControlMirror {
 public:
  LineMirror(ui::Line& line, QWidget* parent, Session& s) : ControlMirror(line, s), line_(line) {
    widget_ = new QFrame(parent);
    attach(widget_);
  }

 protected:
  void syncContent() override {
    const TwipsScale& s = session_.scale();
    const int x1 = s.px(std::min(line_.x1, line_.x2)), x2 = s.px(std::max(line_.x1, line_.x2));
    const int y1 = s.px(std::min(line_.y1, line_.y2)), y2 = s.px(std::max(line_.y1, line_.y2));
    constexpr int kEtchedPx = 2;  // a dark and a light line
    if (y1 == y2) {
      widget_->setFrameStyle(QFrame::HLine | QFrame::Sunken);
      widget_->setGeometry(x1, y1 - kEtchedPx / 2, std::max(1, x2 - x1), kEtchedPx);
    } else {
      widget_->setFrameStyle(QFrame::VLine | QFrame::Sunken);
      widget_->setGeometry(x1 - kEtchedPx / 2, y1, kEtchedPx, std::max(1, y2 - y1));
    }
  }

 private:
  ui::Line& line_;
  QFrame* widget_;
};

class NotesMirror : public ControlMirror {
 public:
  NotesMirror(ui::NotesBox& notes, QWidget* parent, Session& s) : ControlMirror(notes, s), notes_(notes) {
    widget_ = new QPlainTextEdit(parent);
    widget_->setTabChangesFocus(true);
    attach(widget_);
    QObject::connect(widget_, &QPlainTextEdit::textChanged, [this] {
      if (applying_) return;
      const std::string text = widget_->toPlainText().toStdString();
      exchangedText_ = text;
      session_.forward([&] { notes_.setText(text); });
      sync();
    });
  }

 protected:
  void syncContent() override {
    // As for a text box: a write would clear the undo history.
    if (notes_.text() != exchangedText_) {
      exchangedText_ = notes_.text();
      const QString text = qs(exchangedText_);
      if (widget_->toPlainText() != text) widget_->setPlainText(text);
    }
    QPalette p = widget_->palette();
    p.setColor(QPalette::Base, colour(notes_.backColor()));
    setTextColour(p, QPalette::Text, colour(notes_.foreColor));
    widget_->setPalette(p);
  }

 private:
  ui::NotesBox& notes_;
  QPlainTextEdit* widget_;
  std::string exchangedText_;
};

class ChartMirror : public ControlMirror {
 public:
  ChartMirror(ui::Chart& chart, QWidget* parent, Session& s) : ControlMirror(chart, s) {
    widget_ = new PieChartWidget(chart, s.engine().app.locale, parent);
    attach(widget_);
  }

 protected:
  void syncContent() override {
    applyBackColor();
    widget_->update();
  }

 private:
  PieChartWidget* widget_;
};

}  // namespace

std::unique_ptr<ControlMirror> makeMirror(ui::Control& c, QWidget* parent, Session& s) {
  std::unique_ptr<ControlMirror> m;
  switch (c.kind()) {
    case ui::Kind::Label: m = std::make_unique<LabelMirror>(static_cast<ui::Label&>(c), parent, s); break;
    case ui::Kind::TextBox: m = std::make_unique<TextBoxMirror>(static_cast<ui::TextBox&>(c), parent, s); break;
    case ui::Kind::CheckBox: m = std::make_unique<CheckBoxMirror>(static_cast<ui::CheckBox&>(c), parent, s); break;
    case ui::Kind::OptionButton:
      m = std::make_unique<OptionMirror>(static_cast<ui::OptionButton&>(c), parent, s);
      break;
    case ui::Kind::CommandButton:
      m = std::make_unique<ButtonMirror>(static_cast<ui::CommandButton&>(c), parent, s);
      break;
    case ui::Kind::Frame: m = std::make_unique<FrameMirror>(static_cast<ui::Frame&>(c), parent, s); break;
    case ui::Kind::Line: m = std::make_unique<LineMirror>(static_cast<ui::Line&>(c), parent, s); break;
    case ui::Kind::Notes: m = std::make_unique<NotesMirror>(static_cast<ui::NotesBox&>(c), parent, s); break;
    case ui::Kind::Chart: m = std::make_unique<ChartMirror>(static_cast<ui::Chart&>(c), parent, s); break;
    case ui::Kind::MenuItem: return nullptr;  // menus belong to the window's menu bar
  }
  if (m) m->sync();
  return m;
}

}  // namespace zelbar::gui
