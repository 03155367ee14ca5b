// The right-button popup menus: popup 1 at the command prompt, 2 during a
// point step, 3 during a pick step, 4 the curve ruler's "RULER" menu.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kPopupRows = 44;

// 0 build from the command table; 1-4 show popup n at the client position
// (low word x, high word y); 5 map a command id to its row 1..5 of popup 1
// (0 when it is none of them); -1 destroy. Returns 0 (or the row in mode 5).
int16_t PopupMenuRun(int16_t mode, int32_t position);

// The command id of row r (1-44) as built (0 none, -1 an end row).
int32_t PopupRowId(int row);
// Number of items popup n (1-4) shows, separators included (tests).
int PopupItemCount(int popup);

// Sets the ids of rows 1..5 of popup 1 without a command table (tests of
// callers that only need the mapping of mode 5).
void PopupMenuRowIdsSet(const int32_t ids[5]);

void PopupMenuReset();

}  // namespace shell
