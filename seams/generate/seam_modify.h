// Changing a seam allowance after it was made: the corner code of one
// corner, the start and end width of one entry, one width for many entries
// at once. Each change is made in the record's own size first and then on
// every graded copy; the corners at both ends are rebuilt, corner shapes
// applied again, marks and width labels remade and the notch groups on the
// changed edges placed again. Beside them, the pick of a seam line near a
// corner that every corner command shares, and the corner-mark follow-up
// of a rebuilt corner.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "seams/corners/seam_corner_assign.h"
#include "seams/records/seam_record.h"
#include "store/values/value_heap.h"

namespace seams {

// Modes of SeamModifyRun.
enum SeamModifyMode : int16_t {
  kModifyCornerCode = 1,  // the corner code of one corner (form "sys$numd ")
  kModifyWidths = 3,      // the start and end width of one entry
};

// Mode 1 or 3. 0 when at least one change was completed, else 1 (also for
// any other mode).
int16_t SeamModifyRun(int16_t mode);

// Mode 1: one width for every picked seam line. 0 after the width was
// applied, 1 when no width or no pick was given (or another mode).
int16_t SeamWidthSetMany(int16_t mode);

// Sorts entries[0..count) ascending, moving lines[] along; -1 entries stay
// in place during the sort and are then squeezed out of both arrays. The
// number kept.
int16_t SeamEntryListSort(int16_t* entries, int16_t* lines, int16_t count);

// Places again the notch groups on the two edges that meet at corner
// `corner` of record `record` (loaded into the work record). 0; 1 when it is
// no seam-allowance record, the corner is out of range or its neighbours
// are incomplete.
int16_t SeamCornerNotchesRefresh(int16_t corner, int16_t record);

// A seam line picked near one of its ends.
struct SeamLinePick {
  int16_t element = 0;  // the picked generated element (a graded copy possibly)
  int16_t base = 0;     // its master in the record's size (itself there)
  int16_t record = 0;   // its owner record
  bool atEnd = false;   // the pick lies strictly nearer the line's end point
};
// Why SeamLinePickResolve failed.
enum SeamPickFailure : int16_t {
  kPickResolved = 0,
  kPickNothing = 1,    // no seam line: ask again silently
  kPickNotSeam = 2,    // no generated seam element ("nuerr1")
  kPickNoRecord = 3,   // no owner record
  kPickNotRecord = 4,  // the owner is no seam-allowance record: ask again silently
};
// The pick's first item: a generated seam element, or a pattern edge taken
// as its seam line on the pick side. On success the record is loaded into
// the work record.
int16_t SeamLinePickResolve(store::ValueHandle pick, SeamLinePick& out);

// The entry whose seam line is `base` in the work record, -1 none.
int SeamEntryOfLine(int16_t base);

// The corner-mark follow-up of corner `corner` rebuilt in `size` with side
// flag `side`: an existing mark (mark state 2) turns to the new side when
// `turn` and the entry is refreshed; otherwise, with `make`, a mark is made
// from the settings. A size without a copy of the mark is left alone.
void SeamCornerMarkFollow(int16_t size, int16_t corner, int16_t side, bool turn, bool make,
                          const CornerMarkSettings& marks);

// The corner-shape area of an item (bytes 24 to 55) cleared: the corner
// loses its shape.
void SeamCornerShapeClear(SeamCornerItem& item);

// The current drawing colour and size, put back when the scope ends.
struct SeamAttrsKept {
  SeamAttrsKept();
  ~SeamAttrsKept();
  SeamAttrsKept(const SeamAttrsKept&) = delete;
  SeamAttrsKept& operator=(const SeamAttrsKept&) = delete;
  int16_t colour, size;
};

// +1 when the point lies left of the value (a line, arc or curve) taken in
// its direction, -1 right of it, 0 on it.
int16_t SeamPointSide(store::ValueHandle point, store::ValueHandle value);

// The sizes that hold copies of `element`, the record's own size first, each
// once. The count.
int16_t SeamSizesBaseFirst(int16_t element, int16_t own, int16_t* sizes, int16_t capacity);

}  // namespace seams
