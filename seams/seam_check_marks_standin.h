// The seam check overlay, held here until the seam check is built: the mark
// display and the seam-allowance check list call it; it draws nothing yet.
#pragma once

#include <cstdint>

namespace seams {

// Draws the seam check marks of a seam-allowance record (mode 0 all, mode 1
// only the flagged ones) over the sizes of `element` (0: the record's first
// edge). 1 when the record is no seam-allowance record, else 0. Not built
// yet: nothing is drawn.
int16_t SeamCheckMarkDraw(int16_t mode, int16_t record, int16_t element);
// Draws the links between the corners a fit joined. 1 when the record is no
// seam-allowance record, else 0. Not built yet: nothing is drawn.
int16_t SeamRecordMarkDraw(int16_t record);

// Calls since the last reset (tests).
struct SeamCheckMarkCalls {
  int checkAll = 0, checkFlagged = 0, recordMarks = 0;
};
SeamCheckMarkCalls& SeamCheckMarkCallsGet();

}  // namespace seams
