#include "toolkit/window.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/application.h"
#include "zelbar_version.h"

namespace zelbar::ui {

std::string Control::fullName() const {
  return index_ ? name_ + "(" + std::to_string(*index_) + ")" : name_;
}

ControlValues Control::values() const {
  ControlValues v;
  v.kind = kind_;
  v.left = left;
  v.top = top;
  v.width = width;
  v.height = height;
  v.tabIndex = tabIndex;
  v.font = font;
  v.alignment = alignment;
  v.bordered = bordered;
  v.toolTip = toolTip;
  v.foreColor = foreColor;
  v.visible = visible_;
  v.enabled = enabled_;
  v.backColor = backColor_;
  ownValues(v);
  return v;
}

void Control::restore(const ControlValues& v) {
  bool changed = assign(left, v.left) | assign(top, v.top) | assign(width, v.width) | assign(height, v.height);
  changed |= assign(tabIndex, v.tabIndex) | assign(font, v.font) | assign(alignment, v.alignment);
  changed |= assign(bordered, v.bordered) | assign(toolTip, v.toolTip) | assign(foreColor, v.foreColor);
  changed |= assign(visible_, v.visible) | assign(enabled_, v.enabled) | assign(backColor_, v.backColor);
  changed |= restoreOwn(v);
  if (changed) notify();
}

void TextBox::setFocus() {
  if (owner() && owner()->focused_ == this) return;
  if (owner()) owner()->focused_ = this;
  fire(onGotFocus);
}

void OptionButton::setValue(bool v) {
  if (!v) {
    setField(value_, false);
    return;
  }
  if (group)
    for (OptionButton* other : group->members)
      if (other != this) other->setField(other->value_, false);
  if (setField(value_, true)) fire(onClick);
}

void Chart::setData(const std::string& text) {
  data_[column_] = text;
  notify();
}

Control* Window::find(const std::string& name, std::optional<int> index) const {
  for (const auto& c : controls_)
    if (c->name() == name && c->index() == index) return c.get();
  return nullptr;
}

Control* Window::findByFullName(const std::string& fullName) const {
  for (const auto& c : controls_)
    if (c->fullName() == fullName) return c.get();
  return nullptr;
}

void Window::move(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  notify();
}

void Window::setCaption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  notify();
}

void Window::setState(WindowState s) {
  if (s == state_) return;
  state_ = s;
  notify();
}

WindowValues Window::values() const {
  WindowValues v;
  v.left = left_;
  v.top = top_;
  v.width = width_;
  v.height = height_;
  v.clientWidth = clientWidth;
  v.clientHeight = clientHeight;
  v.caption = caption_;
  v.state = state_;
  v.shown = shown_;
  v.loaded = loaded_;
  v.focused = -1;
  v.controls.reserve(controls_.size());
  for (size_t i = 0; i < controls_.size(); ++i) {
    v.controls.push_back(controls_[i]->values());
    if (controls_[i].get() == focused_) v.focused = static_cast<int>(i);
  }
  return v;
}

void Window::restore(const WindowValues& v) {
  if (v.controls.size() != controls_.size()) throw std::invalid_argument("window values of another window: " + name_);
  for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->restore(v.controls[i]);
  clientWidth = v.clientWidth;
  clientHeight = v.clientHeight;
  focused_ = v.focused >= 0 ? controls_[static_cast<size_t>(v.focused)].get() : nullptr;
  loaded_ = v.loaded;
  bool changed = v.shown != shown_ || v.state != state_ || v.caption != caption_;
  shown_ = v.shown;
  state_ = v.state;
  caption_ = v.caption;
  if (v.left != left_ || v.top != top_ || v.width != width_ || v.height != height_) {
    left_ = v.left;
    top_ = v.top;
    width_ = v.width;
    height_ = v.height;
    changed = true;
  }
  if (changed) notify();
}

void Window::load() {
  if (loaded_) return;
  loaded_ = true;
  app_.forms_.push_back(this);
  Form_Load();
}

void Window::show() {
  load();
  if (shown_) return;
  shown_ = true;
  notify();
}

void Window::hide() {
  if (!shown_) return;
  shown_ = false;
  notify();
}

void Window::unload() {
  if (!loaded_) return;
  Form_Unload();
  shown_ = false;
  loaded_ = false;
  auto& forms = app_.forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  notify();
}

Application::Application()
    : versionMajor(version::kMajor),
      versionMinor(version::kMinor),
      versionRevision(version::kRevision),
      messageBox(&headlessMessageBox),
      clipboard(&headlessClipboard),
      settings(&headlessSettings),
      printer(&headlessPrinter) {}

void Application::restoreForms(std::vector<Window*> forms) { forms_ = std::move(forms); }

void Application::unloadForm(int index) {
  if (index >= 0 && index < static_cast<int>(forms_.size())) forms_[index]->unload();
}

int Application::msgBox(const std::string& prompt, int style, const std::string& boxTitle,
                        const std::string& helpFile, int helpContext) {
  return messageBox->show({prompt, style, boxTitle.empty() ? title : boxTitle, helpFile, helpContext});
}

}  // namespace zelbar::ui
