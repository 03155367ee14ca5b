// The write of one seam-allowance entry in a grading size: its corner mark,
// a short tick of one or two strokes from the seam line toward the pattern
// corner described by the entry's mark block, computed for the size and
// stored or refreshed as a mark element (kind 22); and the notch marks (mark
// type 4) that stand at the entry, where an element crosses the seam.
//
// Everything works on the work record and its current mark block. A mark
// made in the record's own size is kept in the record (the corner-mark
// column at its entry, or the first free notch-mark position) and is its own
// master; its copies in other sizes carry it as their master, owner record 0.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace seams {

class SeamCopyIndex;

// Modes of SeamEntryWrite.
enum SeamEntryWriteMode : int16_t {
  kEntryRefresh = 0,  // recompute the entry's existing marks in the size
  kEntryMake = 1,     // make the entry's corner mark from the current mark block
};

// Make: computes the mark from the current mark block (the caller loads the
// entry's block into it) and stores it in `size` with the current drawing
// attributes; nothing is stored when no stroke results, when the notch-mark
// positions are all taken, or when a copy in another size finds no base mark
// to follow. Refresh: recomputes in `size` the entry's corner mark and every
// notch mark standing at the entry, rewriting each, or deleting it with its
// copies (and clearing it from the work record) when it yields no stroke.
// The caller stores the work record afterwards. `copies`: the copy index of
// the caller's run, or none. 0.
int16_t SeamEntryWrite(int16_t mode, int16_t size, int16_t entry, SeamCopyIndex* copies = nullptr);

// Fills the strokes of the current mark block for the entry in `size`. 0
// when it now holds a stroke of at least the minimum length, 1 when no mark
// results. `copies` as for SeamEntryWrite.
int16_t SeamEntryMarkCompute(int16_t size, int16_t entry, SeamCopyIndex* copies = nullptr);

// Strokes shorter than this make no mark.
inline constexpr float kMarkStrokeMin = 0.01f;

// One stroke of the current mark block's length and offset. Types 1 and 2:
// from the seam line `target`, where the line from the corner a little along
// the `guide` meets it, toward `corner` (a point value). Type 3: from the end
// of `target` nearest the corner toward it. Type 4: `corner` is the element
// crossing the seam; the stroke runs on it from `target` toward `guide`.
// A stroke that cannot be made is the corner point (type 4: the guide's
// crossing) twice, or zeros when that is missing too. 0.
int16_t SeamMarkStroke(int16_t type, store::ValueHandle guide, store::ValueHandle target,
                       store::ValueHandle corner, geometry::PointF out[2]);

}  // namespace seams
