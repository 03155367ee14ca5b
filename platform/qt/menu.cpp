// Menus: the menu bar of a window built from an item tree, check and enable by
// command id, and popup menus that wait in the one wait loop.  A choice is
// posted to the window as WM_COMMAND with the id; in scripted runs popups take
// their choice from the script.
#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <functional>

#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/menu.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace detail {
namespace {

// Fills a menu bar (`top` true) or a menu from the item tree, calling itself for each submenu with
// `top` false. `top` must match the real type of `menu`, since the casts below are unchecked. With
// `hwnd` 0 no action is connected, and the caller has to pick up the choice itself, as
// PopupMenuRun does.
void ItemsAdd(Hwnd hwnd, QWidget* menu, const std::vector<MenuItem>& items, bool top) {
  for (const MenuItem& it : items) {
    // An item with neither text nor submenu is a separator. It gets no id, and inside a bar it is
    // dropped.
    if (it.text.empty() && it.submenu.empty()) {
      if (auto* m = qobject_cast<QMenu*>(menu)) m->addSeparator();
      continue;
    }
    const QString text = FromCp932(it.text);
    if (!it.submenu.empty()) {
      QMenu* sub = top ? static_cast<QMenuBar*>(menu)->addMenu(text)
                       : static_cast<QMenu*>(menu)->addMenu(text);
      sub->setEnabled(it.enabled);
      ItemsAdd(hwnd, sub, it.submenu, false);
      continue;
    }
    QAction* a = top ? static_cast<QMenuBar*>(menu)->addAction(text)
                     : static_cast<QMenu*>(menu)->addAction(text);
    // ActionFind and PopupMenuRun read the id back from here.
    a->setData(it.id);
    a->setCheckable(it.checked);
    a->setChecked(it.checked);
    a->setEnabled(it.enabled);
    if (hwnd != 0) {
      const int id = it.id;
      // The handle is captured, not the record, and looked up again on each trigger, so a choice
      // for a window that has gone posts nothing. The id is cut to 16 bits: 0x12345 arrives as
      // 0x2345.
      QObject::connect(a, &QAction::triggered, [hwnd, id] {
        if (WindowFind(hwnd) != nullptr)
          QueueInput(Msg{hwnd, WM_COMMAND, static_cast<std::uintptr_t>(id & 0xFFFF), 0});
      });
    }
  }
}

// A right click on the menu bar counts as one on the window's caption area.
class MenuBarFilter : public QObject {
 public:
  MenuBarFilter(Hwnd hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::RightButton) return false;
    const QPoint g = me->globalPosition().toPoint();
    QueueInput(Msg{hwnd_, WM_NCRBUTTONDOWN, 2 /* the caption */, MakeLParam(g.x(), g.y())});
    // Returning true keeps the press from the bar; other buttons and events pass through.
    return true;
  }

 private:
  Hwnd hwnd_;
};

// Depth-first search in which the first match wins. Separators and submenu titles never match. The
// pointer goes into the vector itself, so it must not be kept once the items are replaced.
MenuItem* ItemFind(std::vector<MenuItem>& items, int id) {
  for (MenuItem& it : items) {
    if (it.submenu.empty() && !it.text.empty() && it.id == id) return &it;
    if (MenuItem* f = ItemFind(it.submenu, id)) return f;
  }
  return nullptr;
}

const MenuItem* ItemFindConst(const std::vector<MenuItem>& items, int id) {
  // The cast is sound because the search only reads and the result is const again.
  return ItemFind(const_cast<std::vector<MenuItem>&>(items), id);
}

QAction* ActionFind(WindowRec& w, int id) {
  if (!w.menuBar) return nullptr;
  for (QAction* a : w.menuBar->findChildren<QAction*>()) {
    // A separator carries no data, and an invalid value would convert to 0, so without the isValid
    // test it would match id 0.
    if (a->menu() == nullptr && a->data().isValid() && a->data().toInt() == id) return a;
  }
  return nullptr;
}

}  // namespace

void MenuBarRebuild(WindowRec& w) {
  // Without a top widget the items stay in the record only.
  if (!w.top) return;
  QLayout* layout = w.top->layout();
  if (w.menuItems.empty()) {
    if (w.menuBar) {
      // The layout lets go of the bar before the bar is deleted.
      layout->setMenuBar(nullptr);
      delete w.menuBar.data();
    }
    return;
  }
  if (!w.menuBar) {
    w.menuBar = new QMenuBar(w.top);
    // A native bar would live outside the window's layout, where the filter below could not see
    // its mouse presses.
    w.menuBar->setNativeMenuBar(false);
    // The filter is a child of the bar and is deleted with it.
    w.menuBar->installEventFilter(new MenuBarFilter(w.id, w.menuBar));
    layout->setMenuBar(w.menuBar);
  }
  w.menuBar->clear();
  ItemsAdd(w.id, w.menuBar, w.menuItems, true);
  // Lays the window out now instead of at the next layout event.
  layout->activate();
}

// A scripted menu-bar choice: goes through the bar like a click, so that a
// disabled item does nothing.  False when the bar has no such item.
bool MenuBarTrigger(Hwnd hwnd, int id) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return false;
  QAction* a = ActionFind(*w, id);
  if (a == nullptr) return false;
  // The trigger runs the handler from ItemsAdd, which queues WM_COMMAND. A disabled item still
  // gives true: the result says that the item exists, not that it was chosen.
  if (a->isEnabled()) a->trigger();
  return true;
}

}  // namespace detail

using namespace detail;

int MenuBarSet(Hwnd hwnd, const std::vector<MenuItem>& items) {
  WindowRec* w = WindowFind(hwnd);
  // Only a window without a parent can have a menu bar; a child or unknown handle gives 1.
  if (w == nullptr || w->parent != 0) return 1;
  w->menuItems = items;
  MenuBarRebuild(*w);
  return 0;
}

int MenuItemCheck(Hwnd hwnd, int id, bool checked) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return 1;
  MenuItem* it = ItemFind(w->menuItems, id);
  if (it == nullptr) return 1;
  // The record is changed along with the action, because a later rebuild reads only the record.
  it->checked = checked;
  if (QAction* a = ActionFind(*w, id)) {
    // A check mark shows only on a checkable action, so this comes first. Unchecking leaves the
    // action checkable.
    a->setCheckable(checked || a->isCheckable());
    a->setChecked(checked);
  }
  return 0;
}

int MenuItemEnable(Hwnd hwnd, int id, bool enabled) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return 1;
  // A submenu title cannot be reached by id, so it gives 1 like an unknown id.
  MenuItem* it = ItemFind(w->menuItems, id);
  if (it == nullptr) return 1;
  it->enabled = enabled;
  if (QAction* a = ActionFind(*w, id)) a->setEnabled(enabled);
  return 0;
}

int PopupMenuRun(Hwnd hwnd, const std::vector<MenuItem>& items, Point screen, bool postCommand) {
  EnsureApp();
  int id = 0;
  if (ScriptActive()) {
    ScriptAnswer answer;
    ScriptTakeAnswer("popup", "a popup of " + std::to_string(items.size()) + " items", &answer);
    // Text that is not a number becomes 0, which counts as closing the popup without a choice.
    id = std::atoi(answer.text.c_str());
    const MenuItem* it = ItemFindConst(items, id);
    if (id != 0 && (it == nullptr || !it->enabled)) {
      RunEnd(kExitScriptOutOfStep,
             "the script chooses " + answer.text + ", which the popup menu does not offer");
    }
    ScriptLogAdd(ScriptLogEntry{"popup", "", "", std::to_string(id)});
  } else {
    QMenu menu;
    // Handle 0 leaves the items unconnected, so a choice is not posted here and again below.
    ItemsAdd(0, &menu, items, false);
    QAction* chosen = nullptr;
    // The menu also reports choices made in its submenus, so one connection is enough.
    QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction* a) { chosen = a; });
    menu.popup(QPoint(screen.x, screen.y));
    ModalScope modal;
    WaitUntil([&menu] { return !menu.isVisible(); }, -1, true);
    // The id is read while the menu, which owns the actions, still exists. With no choice it stays
    // 0.
    if (chosen != nullptr) id = chosen->data().toInt();
  }
  // The window may have gone while the popup was open, so it is looked up only now.
  if (id != 0 && postCommand && WindowFind(hwnd) != nullptr) {
    QueueInput(Msg{hwnd, WM_COMMAND, static_cast<std::uintptr_t>(id & 0xFFFF), 0});
  }
  return id;
}

}  // namespace platform::ui
