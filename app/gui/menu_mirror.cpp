#include "gui/menu_mirror.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "gui/session.h"

namespace zelbar::gui {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kSeparatorCaption = "-";
}  // namespace

MenuMirror::MenuMirror(ui::Window& form, QMenuBar& bar, Session& session)
    : session_(session), link_(std::make_shared<MenuMirror*>(this)) {
  build(form, bar);
  std::weak_ptr<MenuMirror*> weak = link_;
  for (Entry& e : entries_)
    e.item->observe([weak](const ui::Control&) {
      if (auto link = weak.lock(); link && *link) (*link)->sync();
    });
  sync();
}

MenuMirror::~MenuMirror() { *link_ = nullptr; }

void MenuMirror::build(ui::Window& form, QMenuBar& bar) {
  std::vector<ui::MenuItem*> items;
  for (const auto& c : form.controls())
    if (c->kind() == ui::Kind::MenuItem) items.push_back(static_cast<ui::MenuItem*>(c.get()));
  for (ui::MenuItem* item : items)
    if (!item->parentMenu) add(*item, nullptr, bar, items);
}

void MenuMirror::add(ui::MenuItem& item, QMenu* in, QMenuBar& bar, const std::vector<ui::MenuItem*>& all) {
  std::vector<ui::MenuItem*> children;
  for (ui::MenuItem* other : all)
    if (other->parentMenu == &item) children.push_back(other);

  Entry e{&item, nullptr, nullptr, in};
  if (!children.empty()) {
    e.menu = in ? in->addMenu(qs(item.caption())) : bar.addMenu(qs(item.caption()));
    e.menu->setObjectName(qs(item.fullName()));
    e.action = e.menu->menuAction();
    // Opening a menu is its click.
    QObject::connect(e.menu, &QMenu::aboutToShow, [this, &item] { click(item); });
  } else {
    e.action = in ? in->addAction(qs(item.caption())) : bar.addAction(qs(item.caption()));
    if (!item.shortcut.empty()) e.action->setShortcut(QKeySequence(qs(item.shortcut), QKeySequence::PortableText));
    QObject::connect(e.action, &QAction::triggered, [this, &item] { click(item); });
  }
  e.action->setObjectName(qs(item.fullName()));
  entries_.push_back(e);
  for (ui::MenuItem* child : children) add(*child, e.menu, bar, all);
}

void MenuMirror::click(ui::MenuItem& item) {
  session_.forward([&item] { item.click(); });
  sync();  // a check mark the action set by itself is the model's again
}

void MenuMirror::sync() {
  for (Entry& e : entries_)
    if (e.item->checked() && e.in) checkColumn_[e.in] = true;
  for (Entry& e : entries_) syncEntry(e);
}

void MenuMirror::syncEntry(Entry& e) {
  const ui::MenuItem& item = *e.item;
  QAction& a = *e.action;
  const bool separator = item.caption() == kSeparatorCaption;
  a.setSeparator(separator);
  if (e.menu)
    e.menu->setTitle(qs(item.caption()));
  else if (!separator)
    a.setText(qs(item.caption()));
  a.setVisible(item.visible());
  a.setEnabled(item.enabled());
  if (!e.menu) {
    a.setCheckable(e.in && checkColumn_.count(e.in) != 0);
    a.setChecked(item.checked());
  }
}

}  // namespace zelbar::gui
