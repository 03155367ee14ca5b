// The popup menus: the fixed table of rows (page, group, item) whose command
// ids are taken from the level-4 records of the command table, the four
// popups built from it, and the ruler menu labelled from "qwinpop1".
#include "shell/input/popup_menu.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "shell/commands/menus.h"

namespace shell {

namespace {

namespace ui = platform::ui;

// The table stays constant; the ids found for its rows are kept in Popups::ids under the same
// index.
struct PopupRow {
  int16_t page, group, item;
  int32_t id;
};

// (0,0,0) separates, (-1,-1,-1) ends a popup.
const PopupRow kRows[kPopupRows] = {
    {2, 1, 2, 0},  {2, 1, 3, 0},     {2, 1, 16, 0},    {2, 1, 15, 0}, {2, 1, 1, 0},  {0, 0, 0, 0},
    {0, 5, 3, 0},  {3, 10, 2, 0},    {4, 10, 1, 0},    {3, 1, 3, 0},  {0, 0, 0, 0},  {6, 1, 1, 0},
    {6, 5, 2, 0},  {6, 1, 2, 0},     {-1, -1, -1, -1}, {1, 1, 2, 0},  {1, 1, 1, 0},  {1, 1, 4, 0},
    {1, 1, 3, 0},  {1, 1, 5, 0},     {1, 1, 6, 0},     {0, 0, 0, 0},  {2, 1, 2, 0},  {2, 1, 3, 0},
    {2, 1, 16, 0}, {-1, -1, -1, -1}, {2, 8, 2, 0},     {2, 8, 1, 0},  {2, 8, 12, 0}, {2, 8, 7, 0},
    {2, 8, 10, 0}, {2, 8, 4, 0},     {0, 0, 0, 0},     {2, 1, 2, 0},  {2, 1, 3, 0},  {2, 1, 16, 0},
    {0, 0, 0, 0},  {1, 1, 2, 0},     {1, 1, 1, 0},     {1, 1, 4, 0},  {1, 1, 3, 0},  {1, 1, 5, 0},
    {1, 1, 6, 0},  {-1, -1, -1, -1},
};

// All three numbers have to be tested, since a real row may have page 0, as (0, 5, 3) does.
bool IsSeparator(const PopupRow& r) { return r.page == 0 && r.group == 0 && r.item == 0; }
bool IsEnd(const PopupRow& r) { return r.page == -1 && r.group == -1 && r.item == -1; }

// ids runs parallel to kRows. menus[0] to menus[2] are built from those rows, menus[3] is the
// ruler menu.
struct Popups {
  int32_t ids[kPopupRows] = {};
  std::vector<ui::MenuItem> menus[4];
};
Popups popups;

// A command's id is its record number plus 20000, so record 57 becomes 20057. Rows without a
// matching record keep 0.
void FillIds() {
  for (int r = 0; r < kPopupRows; ++r) popups.ids[r] = IsEnd(kRows[r]) ? -1 : 0;
  const int32_t count = CommandTableRecordCount();
  // The bound of 10000 keeps the ids below 30000, within the menu range that PromptLineInput
  // accepts, and the record number within 16 bits.
  for (int32_t n = 1; n < count && n < 10000; ++n) {
    CommandTableRecord record;
    if (CommandRecordRead(static_cast<int16_t>(n), record) != 0) break;
    if (record.level <= 3) continue;
    // The scan stops at the first deeper record, so it relies on the level-4 records standing
    // before any of these.
    if (record.level > 4) break;
    for (int r = 0; r < kPopupRows; ++r) {
      const PopupRow& row = kRows[r];
      // A row that has its id is passed over, so the first matching record wins. The search goes
      // on after a match because the same command can stand in several popups, as (2, 1, 2) does.
      if (IsSeparator(row) || IsEnd(row) || popups.ids[r] != 0) continue;
      if (row.page == record.page && row.group == record.group && row.item == record.item)
        popups.ids[r] = n + 20000;
    }
  }
}

void BuildMenus() {
  int popup = 0;
  // All four are cleared, the ruler menu too, since everything below appends and a second build
  // would double the items.
  for (auto& m : popups.menus) m.clear();
  // Each end row moves on to the next popup: rows 1-14 fill the first, 16-25 the second and 27-43
  // the third.
  for (int r = 0; r < kPopupRows && popup < 3; ++r) {
    const PopupRow& row = kRows[r];
    if (IsEnd(row)) {
      ++popup;
      continue;
    }
    if (IsSeparator(row)) {
      popups.menus[popup].push_back(ui::MenuSeparator());
      continue;
    }
    // A row whose command the table lacks has no label: it is left out.
    if (popups.ids[r] <= 0) continue;
    CommandTableRecord record;
    if (CommandRecordRead(static_cast<int16_t>(popups.ids[r] - 20000), record) != 0) continue;
    int length = record.keyLength;
    if (length < 0) length = 0;
    if (length > kCommandKeyMax) length = kCommandKeyMax;
    popups.menus[popup].push_back(
        ui::MenuCommand(popups.ids[r], std::string(record.key, static_cast<size_t>(length))));
  }
  // The curve ruler's menu.
  char lines[11][20];
  // Zeroed first, so lines that the message does not fill give empty labels.
  std::memset(lines, 0, sizeof lines);
  MessageLinesGet(kCategoryGeneral, "qwinpop1", lines, 20);
  auto label = [&](int line) { return std::string(lines[line - 1], strnlen(lines[line - 1], 20)); };
  std::vector<ui::MenuItem>& ruler = popups.menus[3];
  ruler.push_back(ui::MenuCommand(24011, label(1)));
  ruler.push_back(ui::MenuCommand(24012, label(2)));
  for (int i = 0; i < 3; ++i) {
    ruler.push_back(ui::MenuSeparator());
    for (int j = 0; j < 3; ++j)
      ruler.push_back(ui::MenuCommand(24021 + 10 * i + j, label(3 + 3 * i + j)));
  }
}

}  // namespace

// Mode 0 has to run before modes 1 to 4, which show nothing while their menu is empty. The return
// value does not tell which item was chosen.
int16_t PopupMenuRun(int16_t mode, int32_t position) {
  switch (mode) {
    case 0:
      FillIds();
      BuildMenus();
      return 0;
    case 1:
    case 2:
    case 3:
    case 4: {
      const std::vector<ui::MenuItem>& items = popups.menus[mode - 1];
      const uint32_t window = MenuWindow();
      if (items.empty() || !window) return 0;
      // Each half goes through int16_t to keep its sign: a low word of 0xFFFF is x = -1, not
      // 65535.
      const ui::Point client{static_cast<int16_t>(position & 0xFFFF),
                             static_cast<int16_t>((position >> 16) & 0xFFFF)};
      ui::PopupMenuRun(window, items, ui::ClientToScreen(window, client), true);
      return 0;
    }
    case 5:
      // The test for a positive id keeps position 0 from matching a row whose command was not
      // found.
      for (int r = 0; r < 5; ++r)
        if (popups.ids[r] > 0 && popups.ids[r] == position) return static_cast<int16_t>(r + 1);
      return 0;
    // Only the menus go; the ids stay, so mode 5 still maps commands afterwards. PopupMenuReset
    // clears both.
    case -1:
      for (auto& m : popups.menus) m.clear();
      return 0;
    default: return 0;
  }
}

int32_t PopupRowId(int row) { return row >= 1 && row <= kPopupRows ? popups.ids[row - 1] : 0; }
int PopupItemCount(int popup) {
  return popup >= 1 && popup <= 4 ? static_cast<int>(popups.menus[popup - 1].size()) : 0;
}

void PopupMenuRowIdsSet(const int32_t ids[5]) {
  for (int r = 0; r < 5; ++r) popups.ids[r] = ids[r];
}

void PopupMenuReset() { popups = Popups{}; }

}  // namespace shell
