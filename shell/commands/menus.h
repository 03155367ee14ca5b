// The window's menu bars built from the command table, the filter that hides
// entries from the menus and from typed names, and the main window handle
// the menus attach to.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kMenuBarMax = 30;    // menu bars, and top entries placed at most
constexpr int kMenuLabelMax = 32;  // bytes of a menu label

// 0 build; 1 attach the next bar (returns 1 when none was built); 3 attach
// the current bar again; 2 remove the bar; -1 destroy all and remove.
int16_t MenuBarBuild(int16_t mode);
// The bar now attached, 1-based (0 = none).
int16_t MenuBarPage();
// Number of bars built and the labels of bar n's top entries (tests, checks).
int MenuBarCount();
int MenuBarTopCount(int bar);
const char* MenuBarTopLabel(int bar, int index);
// The label and id of an entry found by id anywhere in the bars (0 = none).
const char* MenuBarLabelOf(int id);

// 0 shown, 1 hidden (by the system configuration, or a "PM-" entry while the
// plotter and digitizer share the port).
int MenuEntryFilter(int16_t mode, const char* key);

// The window the menus attach to (0 before the main window exists).
uint32_t MenuWindow();
void MenuWindowSet(uint32_t window);

void MenusReset();

}  // namespace shell
