// The seam check: one seam allowance looked at against the pattern edges it
// was built on, with an overlay that marks, in every shown grading size, the
// record's edges and seam lines and flags those that lost their partner; a
// form then relinks the record from old elements to new ones or regenerates
// it. The overlay also serves the seam-allowance check list and the mark
// display, and the links between fitted corners are drawn for the latter.
#pragma once

#include <cstdint>

namespace seams {

// Seam command code 14. 0 when left through the form's "End" or when the
// pattern has no elements; 1 when the first pick is empty.
int16_t SeamCheckRun();

// Modes of SeamCheckMarkDraw.
enum SeamCheckMarkMode : int16_t {
  kCheckMarksAll = 0,      // every edge and seam-line copy, with the links between them
  kCheckMarksFlagged = 1,  // only the copies that lost their partner
};
// Draws the check marks of record `record` in every size that holds a copy
// of `element` (a seam line or edge; 0: the first entry edge that lies in
// the pick grid) and that the current view shows. 1 when the record is no
// seam-allowance record, else 0.
int16_t SeamCheckMarkDraw(int16_t mode, int16_t record, int16_t element);

// Draws a circle at each corner that a fit joined to a corner of another
// record, the partner's corner in the other colour with a thin segment and
// the shape's name between them; a corner whose partner is gone gets one
// circle in colour 2. 1 when the record is no seam-allowance record, else 0.
int16_t SeamRecordMarkDraw(int16_t record);

// How often each overlay was drawn since the last reset (the mark display's
// tests read it).
struct SeamCheckMarkCalls {
  int checkAll = 0, checkFlagged = 0, recordMarks = 0;
};
SeamCheckMarkCalls& SeamCheckMarkCallsGet();

}  // namespace seams
