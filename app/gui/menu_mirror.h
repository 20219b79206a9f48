#pragma once
// The menus of a headless window on a Qt menu bar: captions with their
// accelerators, shortcuts, check marks, visibility and enabled state.
#include <map>
#include <memory>
#include <vector>

#include "toolkit/window.h"

class QAction;
class QMenu;
class QMenuBar;

namespace zelbar::gui {

class Session;

class MenuMirror {
 public:
  MenuMirror(ui::Window& form, QMenuBar& bar, Session& session);
  ~MenuMirror();
  MenuMirror(const MenuMirror&) = delete;
  MenuMirror& operator=(const MenuMirror&) = delete;

  bool empty() const { return entries_.empty(); }
  // Brings every menu up to its item.
  void sync();

 private:
  struct Entry {
    ui::MenuItem* item;
    QAction* action;  // the item's action; for a menu, its menu action
    QMenu* menu;      // the menu the item opens, or null
    QMenu* in;        // the menu the item sits in, or null on the bar
  };
  void build(ui::Window& form, QMenuBar& bar);
  void add(ui::MenuItem& item, QMenu* in, QMenuBar& bar, const std::vector<ui::MenuItem*>& all);
  void syncEntry(Entry& e);
  void click(ui::MenuItem& item);

  Session& session_;
  std::vector<Entry> entries_;
  // Menus that have shown a check mark: their items show the check column.
  std::map<QMenu*, bool> checkColumn_;
  std::shared_ptr<MenuMirror*> link_;
};

}  // namespace zelbar::gui
