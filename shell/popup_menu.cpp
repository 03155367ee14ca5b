// Popup menus, held here until they are built from the command table: only
// the mapping of a chosen command id to its row of popup 1 is kept, from
// rows that are set explicitly. Building and showing a popup does nothing.
#include "shell/popup_menu.h"

namespace shell {

namespace {
int32_t rowIds[5] = {};
}

int16_t PopupMenuRun(int16_t mode, int32_t position) {
  if (mode != 5) return 0;
  for (int16_t r = 0; r < 5; ++r)
    if (rowIds[r] != 0 && rowIds[r] == position) return static_cast<int16_t>(r + 1);
  return 0;
}

void PopupMenuRowIdsSet(const int32_t ids[5]) {
  for (int r = 0; r < 5; ++r) rowIds[r] = ids[r];
}

}  // namespace shell
