// The menu-screen editor (menu page 7, group 11): the drawing view and grid
// of a menu screen, the older-style message, branch and floppy items, item
// lengths, the registration of screens, the item read-out, panels and fill
// marks. The shell runs the item's input steps and hands their values over.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace macros {

// The editor's items.
enum MenuScreenEditItem : int16_t {
  kEditViewSetUp = 1,
  kEditGrid = 2,
  kEditNothing = 3,
  kEditMessage = 4,
  kEditBranch = 5,
  kEditBranchOverlap = 6,
  kEditFloppy = 7,
  kEditLength = 8,
  kEditRegister = 9,
  kEditRun = 10,
  kEditShow = 11,
  kEditGenerate = 12,
  kEditModify = 13,
  kEditTryOnce = 14,
  kEditTryRepeat = 15,
  kEditPanels = 16,
  kEditFillMark = 17,
  kEditPanelsChange = 18,
  kEditArrange = 19,
  kEditUserDialog = 20,
  kEditUserDialogReset = 21,
};

// Runs item `item` with the values of its input steps (count of them, or -1
// when the input was abandoned). 1 ends the command, 0 lets it repeat.
int16_t MenuScreenEdit(int16_t item, const store::ValueHandle* values, int16_t count);

// Item 18: the kind, direction, width and colours of picked panels, until
// none is picked. 1.
int16_t MenuScreenPanelsChange();

// The prompt-line read-out of an item made by items 4 to 7 (item 11).
// text takes 120 bytes.
void MenuScreenItemDescribe(const int16_t* attrs, const int16_t* record, char* text);

}  // namespace macros
