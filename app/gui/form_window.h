#pragma once
// A top-level Qt window that shows one headless window: its client area with
// a widget per control, its menus, caption, position and state. The headless
// window stays the only owner of the state; this one mirrors it and forwards
// what the user does.
//
// The window has a fixed size: the layout is absolute, and the groups the
// engine keeps out of sight lie to the right of the client area, so a larger
// window would show nothing but empty space. On a screen whose free area is
// smaller than the window, the window takes the free area and the client
// area scrolls in it.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/window.h"

class QScrollArea;

namespace zelbar::gui {

class ControlMirror;
class MenuMirror;
class Session;

class FormWindow : public QMainWindow {
 public:
  FormWindow(ui::Window& form, Session& session, QWidget* parent = nullptr);
  ~FormWindow() override;

  ui::Window& form() const { return form_; }
  QWidget* clientArea() const { return client_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The widget of a control, or null (menu items have none).
  QWidget* widgetOf(const ui::Control& control) const;
  // Brings the whole window up to the headless window.
  void refresh();
  // The title: the document's name with the modified mark, then the
  // window's caption (the caption alone while no name is set).
  void setDocumentName(const QString& name);

  // Asked before the close box (or Quit) unloads the window; false keeps it open.
  std::function<bool()> mayClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMirrors();
  void syncControls();
  ControlMirror* mirrorOf(ui::Control& control);
  void applyClientSize();
  void applyTabOrder();
  void applyPosition(bool force);
  void placeAt(const QPoint& inside);
  // The window's place on screen becomes the headless window's left and top.
  void takePosition();
  // Sizes the scroll area to the client area or, on a small screen, to the
  // screen's free area.
  void fitToScreen();
  // The place of the inside that puts the frame (known once the window is
  // shown) within the room, as far as it fits.
  QPoint insideWithin(const QRect& room) const;
  // What the frame adds to the window's inside (nothing until it is known).
  QSize frameExtent() const;
  void onFormChanged();
  void applyTitle();

  ui::Window& form_;
  Session& session_;
  QScrollArea* scroll_;
  QWidget* client_;
  std::vector<std::unique_ptr<ControlMirror>> mirrors_;
  std::map<const ui::Control*, ControlMirror*> byControl_;
  std::unique_ptr<MenuMirror> menus_;
  std::shared_ptr<FormWindow*> link_;
  int appliedLeft_ = 0, appliedTop_ = 0;
  bool positioned_ = false;
  bool applying_ = false;
  bool closingFromModel_ = false;
  bool inCloseEvent_ = false;
  bool screenWatched_ = false;
  QSize fittedFrame_;  // the frame the scroll area was last fitted with
  QString documentName_;
};

}  // namespace zelbar::gui
