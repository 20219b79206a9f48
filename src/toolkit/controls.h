#pragma once
// The headless window toolkit: controls as plain objects. Setting a text or a
// value from code fires the control's event at once, inside the call that set
// it; setting what the control already holds is no change and fires nothing.
// Every property change is also reported to the control's observers, so that
// a real front end can mirror the control.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelbar::ui {

// Colours as 0x00BBGGRR, the platform's RGB value.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
// The system's button-face colour, a system colour index as the platform
// writes it (high bit set); front ends map it to their palette.
inline constexpr Color kButtonFace = 0x8000000F;
inline constexpr Color kWindowBackground = 0x80000005;
inline constexpr Color kWindowText = 0x80000008;
inline constexpr Color kYellow = rgb(255, 255, 0);
inline constexpr Color kWhite = rgb(255, 255, 255);

enum class Kind { TextBox, Label, CheckBox, OptionButton, CommandButton, MenuItem, Frame, Line, Notes, Chart };

enum class Align { Left, Right, Center };

// An empty name is the system's dialog font.
struct Font {
  std::string name;
  double sizePt = 8.25;
  bool bold = false;
  bool operator==(const Font&) const = default;
};

class Window;

// Everything about a control that code or a user can change, apart from its
// handlers and observers: what an engine snapshot keeps of it. One struct
// for every kind; a kind leaves the members it does not have at their
// defaults. `text` is a text box's or notes box's text, or a caption;
// `value` a check box's value, an option button's or menu item's state.
struct ControlValues {
  Kind kind = Kind::Label;  // not restored: a control keeps its kind
  int left = 0, top = 0, width = 0, height = 0;
  int tabIndex = -1;
  Font font;
  Align alignment = Align::Left;
  bool bordered = false;
  std::string toolTip;
  Color foreColor = 0;
  bool visible = true, enabled = true;
  Color backColor = 0;
  std::string text;
  int value = 0;
  int selStart = 0, selLength = 0;
  int column = 0;                     // a chart's current column
  std::map<int, std::string> data;    // a chart's data by column
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a line's ends
  bool operator==(const ControlValues&) const = default;
};

class Control {
 public:
  using Observer = std::function<void(const Control&)>;

  Control(Kind kind, std::string name, std::optional<int> index) : kind_(kind), name_(std::move(name)), index_(index) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  std::optional<int> index() const { return index_; }
  // "txtcAirVol(2)" for array members, else the plain name.
  std::string fullName() const;

  // Geometry in twips, relative to the container (the window for top level).
  int left = 0, top = 0, width = 0, height = 0;
  Control* container = nullptr;  // frame that holds the control, or null
  int tabIndex = -1;             // position in the tab order, -1 when not a tab stop
  Font font;
  Align alignment = Align::Left;
  bool bordered = false;
  std::string toolTip;
  Color foreColor = kWindowText;

  bool visible() const { return visible_; }
  void setVisible(bool v) { setField(visible_, v); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool v) { setField(enabled_, v); }
  Color backColor() const { return backColor_; }
  void setBackColor(Color c) { setField(backColor_, c); }

  // Observers see every change of the control's state.
  void observe(Observer o) { observers_.push_back(std::move(o)); }

  // The control's values, and setting them back. Restoring fires no event
  // handler (it is not an edit); observers see the control once if anything
  // changed.
  virtual ControlValues values() const;
  void restore(const ControlValues& v);
  // The window that owns the control.
  Window* owner() const { return owner_; }

 protected:
  // The kind's own members of values() and restore(); restoreOwn returns
  // whether anything changed.
  virtual void ownValues(ControlValues&) const {}
  virtual bool restoreOwn(const ControlValues&) { return false; }
  // Sets a field without notifying; returns whether it changed.
  template <class T>
  static bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
  }
  template <class T>
  bool setField(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    notify();
    return true;
  }
  void notify() const {
    for (const auto& o : observers_) o(*this);
  }

 private:
  Kind kind_;
  std::string name_;
  std::optional<int> index_;
  bool visible_ = true;
  bool enabled_ = true;
  Color backColor_ = kButtonFace;
  std::vector<Observer> observers_;
  Window* owner_ = nullptr;
  friend class Window;
};

using Handler = std::function<void()>;

// Fires a handler if one is set.
inline void fire(const Handler& h) {
  if (h) h();
}

class TextBox : public Control {
 public:
  TextBox(std::string name, std::optional<int> index = {}) : Control(Kind::TextBox, std::move(name), index) {
    setBackColor(kWindowBackground);
  }
  const std::string& text() const { return text_; }
  void setText(const std::string& t) {
    if (setField(text_, t)) fire(onChange);
  }
  int selStart() const { return selStart_; }
  int selLength() const { return selLength_; }
  void setSelStart(int s) { setField(selStart_, s); }
  void setSelLength(int l) { setField(selLength_, l); }
  // Gives the box the focus (its got-focus event fires when it did not
  // have it already).
  void setFocus();
  // A user's click into the box.
  void click() { fire(onClick); }

  Handler onChange, onGotFocus, onClick;

 protected:
  void ownValues(ControlValues& v) const override { v.text = text_; v.selStart = selStart_; v.selLength = selLength_; }
  bool restoreOwn(const ControlValues& v) override { return assign(text_, v.text) | assign(selStart_, v.selStart) | assign(selLength_, v.selLength); }

 private:
  std::string text_;
  int selStart_ = 0, selLength_ = 0;
  friend class Window;
};

class Label : public Control {
 public:
  Label(std::string name, std::optional<int> index = {}) : Control(Kind::Label, std::move(name), index) {}
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { setField(caption_, c); }

 protected:
  void ownValues(ControlValues& v) const override { v.text = caption_; }
  bool restoreOwn(const ControlValues& v) override { return assign(caption_, v.text); }

 private:
  std::string caption_;
};

class CheckBox : public Control {
 public:
  CheckBox(std::string name, std::optional<int> index = {}) : Control(Kind::CheckBox, std::move(name), index) {}
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { setField(caption_, c); }
  int value() const { return value_; }  // 0 clear, 1 checked
  void setValue(int v) {
    if (setField(value_, v)) fire(onClick);
  }
  bool checked() const { return value_ == 1; }
  // A user's click toggles the box.
  void click() { setValue(value_ == 1 ? 0 : 1); }

  Handler onClick;

 protected:
  void ownValues(ControlValues& v) const override { v.text = caption_; v.value = value_; }
  bool restoreOwn(const ControlValues& v) override { return assign(caption_, v.text) | assign(value_, v.value); }

 private:
  std::string caption_;
  int value_ = 0;
};

class OptionButton;

// The option buttons of one container: exactly one is true once any is.
struct OptionGroup {
  std::vector<OptionButton*> members;
};

class OptionButton : public Control {
 public:
  OptionButton(std::string name, std::optional<int> index = {})
      : Control(Kind::OptionButton, std::move(name), index) {}
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { setField(caption_, c); }
  bool value() const { return value_; }
  // Setting true clears the others of the group and fires this button's
  // click event; setting false only clears it.
  void setValue(bool v);
  void click() { setValue(true); }

  Handler onClick;
  std::shared_ptr<OptionGroup> group;

 protected:
  void ownValues(ControlValues& v) const override { v.text = caption_; v.value = value_ ? 1 : 0; }
  bool restoreOwn(const ControlValues& v) override { return assign(caption_, v.text) | assign(value_, v.value != 0); }

 private:
  std::string caption_;
  bool value_ = false;
};

class CommandButton : public Control {
 public:
  CommandButton(std::string name, std::optional<int> index = {})
      : Control(Kind::CommandButton, std::move(name), index) {}
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { setField(caption_, c); }
  void click() { fire(onClick); }
  Handler onClick;

 protected:
  void ownValues(ControlValues& v) const override { v.text = caption_; }
  bool restoreOwn(const ControlValues& v) override { return assign(caption_, v.text); }

 private:
  std::string caption_;
};

class MenuItem : public Control {
 public:
  MenuItem(std::string name, std::optional<int> index = {}) : Control(Kind::MenuItem, std::move(name), index) {}
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { setField(caption_, c); }
  bool checked() const { return checked_; }
  void setChecked(bool c) { setField(checked_, c); }
  void click() { fire(onClick); }

  std::string shortcut;                 // "Ctrl+I", or empty
  MenuItem* parentMenu = nullptr;       // the top-level menu of an item
  Handler onClick;

 protected:
  void ownValues(ControlValues& v) const override { v.text = caption_; v.value = checked_ ? 1 : 0; }
  bool restoreOwn(const ControlValues& v) override { return assign(caption_, v.text) | assign(checked_, v.value != 0); }

 private:
  std::string caption_;
  bool checked_ = false;
};

enum MouseButton { kLeftButton = 1, kRightButton = 2 };
enum ShiftState { kShift = 1, kCtrl = 2, kAlt = 4 };

class Frame : public Control {
 public:
  Frame(std::string name, std::optional<int> index = {}) : Control(Kind::Frame, std::move(name), index) {}
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { setField(caption_, c); }
  void mouseDown(int button, int shift, double x, double y) {
    if (onMouseDown) onMouseDown(button, shift, x, y);
  }
  std::function<void(int button, int shift, double x, double y)> onMouseDown;

 protected:
  void ownValues(ControlValues& v) const override { v.text = caption_; }
  bool restoreOwn(const ControlValues& v) override { return assign(caption_, v.text); }

 private:
  std::string caption_;
};

class Line : public Control {
 public:
  Line(std::string name) : Control(Kind::Line, std::move(name), {}) {}
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

 protected:
  void ownValues(ControlValues& v) const override { v.x1 = x1; v.y1 = y1; v.x2 = x2; v.y2 = y2; }
  bool restoreOwn(const ControlValues& v) override { return assign(x1, v.x1) | assign(y1, v.y1) | assign(x2, v.x2) | assign(y2, v.y2); }
};

// Plain-text notes box.
class NotesBox : public Control {
 public:
  NotesBox(std::string name) : Control(Kind::Notes, std::move(name), {}) { setBackColor(kWindowBackground); }
  const std::string& text() const { return text_; }
  void setText(const std::string& t) { setField(text_, t); }

 protected:
  void ownValues(ControlValues& v) const override { v.text = text_; }
  bool restoreOwn(const ControlValues& v) override { return assign(text_, v.text); }

 private:
  std::string text_;
};

// Chart of a row of values: set the current column, then its data as text.
class Chart : public Control {
 public:
  Chart(std::string name) : Control(Kind::Chart, std::move(name), {}) {}
  int column() const { return column_; }
  void setColumn(int c) { column_ = c; }
  void setData(const std::string& text);
  // The data of columns 1..n as they were last set.
  const std::map<int, std::string>& data() const { return data_; }

 protected:
  void ownValues(ControlValues& v) const override { v.column = column_; v.data = data_; }
  bool restoreOwn(const ControlValues& v) override { return assign(column_, v.column) | assign(data_, v.data); }

 private:
  int column_ = 1;
  std::map<int, std::string> data_;
};

// Sets a control's position and size (twips) in its container; returns it.
template <class T>
T* place(T& c, Control* container, int left, int top, int width, int height) {
  c.container = container;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  return &c;
}

// Members of a control array by index; indices need not be contiguous.
template <class T>
class ControlArray {
 public:
  T& operator()(int i) const { return *members_.at(i); }
  void add(int i, T* c) { members_[i] = c; }
  bool has(int i) const { return members_.count(i) != 0; }
  const std::map<int, T*>& members() const { return members_; }

 private:
  std::map<int, T*> members_;
};

}  // namespace zelbar::ui
