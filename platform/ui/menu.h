// Menus: the window's menu bar built from a tree of items, and popup menus at
// a point.  A choice arrives as WM_COMMAND with the item id.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/types.h"

namespace platform::ui {

struct MenuItem {
  int id = 0;        // command id (ignored for items with a submenu)
  std::string text;  // CP932; "&" marks the access key; empty = separator
  bool checked = false;
  bool enabled = true;
  std::vector<MenuItem> submenu;
};

// Shorthands for building trees.
inline MenuItem MenuCommand(int id, std::string text, bool checked = false, bool enabled = true) {
  MenuItem m;
  m.id = id;
  m.text = std::move(text);
  m.checked = checked;
  m.enabled = enabled;
  return m;
}
inline MenuItem MenuPopup(std::string text, std::vector<MenuItem> items) {
  MenuItem m;
  m.text = std::move(text);
  m.submenu = std::move(items);
  return m;
}
inline MenuItem MenuSeparator() { return MenuItem{}; }

// Builds (or replaces) the window's menu bar; an empty tree removes it.
// 0 ok, 1 unknown window.
int MenuBarSet(Hwnd hwnd, const std::vector<MenuItem>& items);
// Changes the check mark or enabled state of the item with that id in the bar.
// 0 ok, 1 no such item.
int MenuItemCheck(Hwnd hwnd, int id, bool checked);
int MenuItemEnable(Hwnd hwnd, int id, bool enabled);

// Shows a popup menu at a screen point and waits for the choice (in the one
// wait loop).  With postCommand the choice is posted to the window as
// WM_COMMAND; the chosen id is returned either way, 0 when dismissed.
int PopupMenuRun(Hwnd hwnd, const std::vector<MenuItem>& items, Point screen,
                 bool postCommand = true);

}  // namespace platform::ui
