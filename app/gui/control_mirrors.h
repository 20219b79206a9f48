#pragma once
// Widgets that mirror the controls of the headless toolkit. Each mirror
// watches its control and brings the widget up to it after every change;
// what the user does with the widget goes to the control through the
// session, so the control's handlers run as they would. Changes the widget
// receives from the model never travel back as user edits.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "toolkit/controls.h"

namespace zelbar::gui {

class Session;

class ControlMirror {
 public:
  ControlMirror(ui::Control& control, Session& session);
  virtual ~ControlMirror();
  ControlMirror(const ControlMirror&) = delete;
  ControlMirror& operator=(const ControlMirror&) = delete;

  ui::Control& control() const { return control_; }
  QWidget* widget() const { return qwidget_; }
  // Brings the widget up to the control: geometry, visibility, enabled
  // state, font, colours, tool tip and the control's own content.
  void sync();

 protected:
  // Takes the widget and starts watching the control.
  void attach(QWidget* widget);
  virtual void syncContent() = 0;
  // Fills the background with the control's back colour; the system's
  // button face counts as the container's own background.
  void applyBackColor();
  // A toolkit colour; system colours from the widget class's own palette.
  QColor colour(ui::Color c) const;
  void applyForeColor(QPalette::ColorRole role);

  ui::Control& control_;
  Session& session_;
  bool applying_ = false;  // set while the widget is brought up to the control

 private:
  QPointer<QWidget> qwidget_;
  std::shared_ptr<ControlMirror*> link_;
};

// The mirror of a control, with its widget created under parent.
std::unique_ptr<ControlMirror> makeMirror(ui::Control& control, QWidget* parent, Session& session);

// The toolkit's shift state (1 Shift, 2 Ctrl, 4 Alt) and mouse button
// (1 left, 2 right, 4 middle) of a Qt event.
int shiftState(Qt::KeyboardModifiers modifiers);
int mouseButton(Qt::MouseButton button);

}  // namespace zelbar::gui
