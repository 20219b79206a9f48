#include "toolkit/window.h"

#include <algorithm>

#include "toolkit/application.h"
#include "zelbar_version.h"

namespace zelbar::ui {

std::string Control::fullName() const {
  return index_ ? name_ + "(" + std::to_string(*index_) + ")" : name_;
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

void Application::unloadForm(int index) {
  if (index >= 0 && index < static_cast<int>(forms_.size())) forms_[index]->unload();
}

int Application::msgBox(const std::string& prompt, int style, const std::string& boxTitle,
                        const std::string& helpFile, int helpContext) {
  return messageBox->show({prompt, style, boxTitle.empty() ? title : boxTitle, helpFile, helpContext});
}

}  // namespace zelbar::ui
