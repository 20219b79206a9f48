#pragma once
// Windows of the headless toolkit and the application that holds them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/controls.h"

namespace zelbar::ui {

class Application;

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// Everything about a window that code or a user can change, apart from its
// handlers and observers: its geometry, caption, state, whether it is
// loaded and shown, the focused control (by position, -1 for none) and
// every control's values in the order the window made them.
struct WindowValues {
  int left = 0, top = 0, width = 0, height = 0;
  int clientWidth = 0, clientHeight = 0;
  std::string caption;
  WindowState state = WindowState::Normal;
  bool shown = false, loaded = false;
  int focused = -1;
  std::vector<ControlValues> controls;
  bool operator==(const WindowValues&) const = default;
};

class Window {
 public:
  using Observer = std::function<void(const Window&)>;

  Window(Application& app, std::string name) : app_(app), name_(std::move(name)) {}
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& name() const { return name_; }
  Application& app() const { return app_; }

  // Creates a control owned by the window.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    ref.owner_ = this;
    controls_.push_back(std::move(c));
    ref.observe([this](const Control& changed) { onControlChanged(changed); });
    return ref;
  }
  // The control of that name and index, or null.
  Control* find(const std::string& name, std::optional<int> index = {}) const;
  // "txtcAirVol(2)" or "cmdCalc".
  Control* findByFullName(const std::string& fullName) const;
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  // Geometry in twips.
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void move(int left, int top, int width, int height);
  void setLeft(int v) { move(v, top_, width_, height_); }
  void setTop(int v) { move(left_, v, width_, height_); }
  void setWidth(int v) { move(left_, top_, v, height_); }
  void setHeight(int v) { move(left_, top_, width_, v); }
  int clientWidth = 0, clientHeight = 0;  // design client area, twips

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c);
  WindowState state() const { return state_; }
  void setState(WindowState s);
  bool shown() const { return shown_; }
  bool loaded() const { return loaded_; }

  // The window's values, and setting them back on a window built the same
  // way (std::invalid_argument otherwise). Restoring runs no load or unload
  // handler and fires no event; the application's list of open windows is
  // the caller's to restore (Application::restoreForms).
  WindowValues values() const;
  void restore(const WindowValues& v);

  // Loads the window (runs its load handler once) if it is not loaded.
  void load();
  // Shows the window without modality, loading it first if needed.
  void show();
  void hide();
  // Runs the unload handler and removes the window from the open windows.
  void unload();

  // The control that has the focus, or null.
  Control* focused() const { return focused_; }

  // Observers see changes of the window itself and of any of its controls.
  void observe(Observer o) { observers_.push_back(std::move(o)); }
  std::function<void(const Control&)> controlObserver;

 protected:
  virtual void Form_Load() {}
  virtual void Form_Unload() {}

 private:
  friend class TextBox;
  void onControlChanged(const Control& c) {
    if (controlObserver) controlObserver(c);
  }
  void notify() const {
    for (const auto& o : observers_) o(*this);
  }

  Application& app_;
  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string caption_;
  WindowState state_ = WindowState::Normal;
  bool shown_ = false;
  bool loaded_ = false;
  Control* focused_ = nullptr;
  std::vector<Observer> observers_;
};

enum MousePointer { kDefaultPointer = 0, kHourglass = 11 };

// Screen: the mouse pointer.
class Screen {
 public:
  int mousePointer() const { return pointer_; }
  void setMousePointer(int p) {
    if (p == pointer_) return;
    pointer_ = p;
    if (onPointerChange) onPointerChange(p);
  }
  std::function<void(int)> onPointerChange;

 private:
  int pointer_ = kDefaultPointer;
};

}  // namespace zelbar::ui
