// The menu bars: built once from the menu records of the command table,
// spread over several bars of a configured number of top entries, and
// stepped through by a right click on the title or menu bar. Also the menu
// filter, which hides entries from the menus and from typed names alike.
//
// Calls down into files/port_settings.h (plot-output and digitizer modes).
#include "shell/commands/menus.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/port_settings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr int kMenuLevels = 3;  // the bar and two levels of submenus

struct MenuBars {
  std::vector<std::vector<ui::MenuItem>> bars;  // bar k-1 holds bar k's top entries
  int topCount = 0;
  int16_t page = 0;
  uint32_t window = 0;
};
MenuBars menus;

std::string LabelOf(const CommandTableRecord& record) {
  char trimmed[kCommandKeyMax + 1];
  CommandKeyTrim(record.key, trimmed);
  std::string label = trimmed;
  if (Environment().menuLabelBrackets == 1) {
    const char* open = static_cast<const char*>(std::memchr(record.key, '(', kCommandKeyMax));
    if (open) {
      std::string rest(open, static_cast<size_t>(record.key + kCommandKeyMax - open));
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == 0)) rest.pop_back();
      label += "  " + rest;
    }
  }
  if (label.size() > static_cast<size_t>(kMenuLabelMax)) label.resize(kMenuLabelMax);
  return label;
}

void Attach() {
  if (!menus.window) return;
  if (menus.page >= 1 && menus.page <= static_cast<int>(menus.bars.size()))
    ui::MenuBarSet(menus.window, menus.bars[static_cast<size_t>(menus.page - 1)]);
  else
    ui::MenuBarSet(menus.window, {});
}

int16_t Build() {
  menus.bars.assign(1, {});
  menus.topCount = 0;
  const int perBar = Environment().topMenusPerBar;
  int onBar = 0;
  bool over = false;

  // Counts a top entry and starts a new bar when the current one is full.
  auto placeTop = [&](ui::MenuItem item) {
    if (++menus.topCount > kMenuBarMax) {
      char text[64];
      std::snprintf(text, sizeof text, "OVER TOP MENU COUNT > %d ", kMenuBarMax);
      ui::MessageBoxShow(menus.window, text, "MENU GENERATE", ui::MB_OK);
      menus.topCount = kMenuBarMax;
      over = true;
      return;
    }
    if (perBar > 0 && onBar >= perBar) {
      menus.bars.emplace_back();
      onBar = 0;
    }
    menus.bars.back().push_back(std::move(item));
    ++onBar;
  };

  struct Level {
    std::vector<ui::MenuItem> items;
    std::string label;   // of the submenu being filled
    int16_t resume = 0;  // the header's next link
  };
  Level levels[kMenuLevels];
  int depth = 0;
  int16_t n = 1;
  // A cyclic next link in a damaged table must not keep the builder going.
  int32_t steps = 0;
  const int32_t stepLimit = CommandTableRecordCount() + 1;
  while (!over) {
    if (n <= 0 || ++steps > stepLimit) {
      if (depth == 0) break;
      ui::MenuItem sub = ui::MenuPopup(levels[depth].label, std::move(levels[depth].items));
      n = levels[depth].resume;
      levels[depth] = Level{};
      --depth;
      if (depth == 0)
        placeTop(std::move(sub));
      else
        levels[depth].items.push_back(std::move(sub));
      if (n <= 0 && depth == 0) break;
      continue;
    }
    CommandTableRecord record;
    if (CommandRecordRead(n, record) != 0) break;
    char trimmed[kCommandKeyMax + 1];
    CommandKeyTrim(record.key, trimmed);
    const int16_t next = record.next;
    if (MenuEntryFilter(1, trimmed) == 1) {
      n = next;
      continue;
    }
    if (record.page == kSubmenuPage && depth + 1 < kMenuLevels) {
      ++depth;
      levels[depth].label = LabelOf(record);
      levels[depth].resume = next;
      n = static_cast<int16_t>(n + 1);
      continue;
    }
    ui::MenuItem item;
    if (record.key[0] == 0)
      item = ui::MenuSeparator();
    else if (record.page == kSubmenuPage)
      item = ui::MenuPopup(LabelOf(record), {});  // nested deeper than the menus go: shown empty
    else
      item = ui::MenuCommand(n + 10000, LabelOf(record));
    if (depth == 0)
      placeTop(std::move(item));
    else
      levels[depth].items.push_back(std::move(item));
    n = next;
  }
  if (menus.bars.back().empty() && menus.bars.size() > 1) menus.bars.pop_back();
  menus.page = 0;
  LastCommandIdSet(0);
  return 0;
}

const ui::MenuItem* FindId(const std::vector<ui::MenuItem>& items, int id, int depth) {
  if (depth > kMenuLevels) return nullptr;
  for (const ui::MenuItem& item : items) {
    if (item.submenu.empty() && item.id == id && !item.text.empty()) return &item;
    if (const ui::MenuItem* found = FindId(item.submenu, id, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

int16_t MenuBarBuild(int16_t mode) {
  switch (mode) {
    case 0: return Build();
    case 1: {
      if (menus.bars.empty() || menus.bars[0].empty()) return 1;
      const int count = static_cast<int>(menus.bars.size());
      menus.page = static_cast<int16_t>(menus.page % count + 1);
      Attach();
      return 0;
    }
    case 3: Attach(); return 0;
    case 2:
      if (menus.window) ui::MenuBarSet(menus.window, {});
      return 0;
    case -1:
      menus.bars.clear();
      menus.topCount = 0;
      menus.page = 0;
      if (menus.window) ui::MenuBarSet(menus.window, {});
      return 0;
    default: return 0;
  }
}

int16_t MenuBarPage() { return menus.page; }
int MenuBarCount() {
  return menus.bars.size() == 1 && menus.bars[0].empty() ? 0 : static_cast<int>(menus.bars.size());
}
int MenuBarTopCount(int bar) {
  return bar >= 1 && bar <= static_cast<int>(menus.bars.size())
             ? static_cast<int>(menus.bars[static_cast<size_t>(bar - 1)].size())
             : 0;
}
const char* MenuBarTopLabel(int bar, int index) {
  if (index < 0 || index >= MenuBarTopCount(bar)) return nullptr;
  return menus.bars[static_cast<size_t>(bar - 1)][static_cast<size_t>(index)].text.c_str();
}
const char* MenuBarLabelOf(int id) {
  for (const auto& bar : menus.bars)
    if (const ui::MenuItem* item = FindId(bar, id, 1)) return item->text.c_str();
  return nullptr;
}

int MenuEntryFilter(int16_t /*mode*/, const char* key) {
  if (HiddenEntryCount() == 0) return 0;
  for (int i = 0; i < HiddenEntryCount(); ++i)
    if (CommandKeyCompare(key, HiddenEntryKey(i)) == 0) return 1;
  const files::PortSettingsRecord& port = files::PortSettings();
  if (port.plotOutputMode == 1 && port.digitizerMode == 1 && std::strncmp(key, "PM-", 3) == 0)
    return 1;
  return 0;
}

uint32_t MenuWindow() { return menus.window; }
void MenuWindowSet(uint32_t window) { menus.window = window; }

void MenusReset() { menus = MenuBars{}; }

}  // namespace shell
