// Closed outlines made from picked lines, arcs and curves: one value that
// holds the parts as plain point lists (a 2-point segment is a line, a
// longer one a curve through its points), so that the outline is drawn,
// measured and stored as one element.
//
// The value's records: the count shorts packed into 8-byte records (the
// last zero-padded) — total points, segment count n, the point count of
// each segment, the byte length of the extra data (2 d), the d extra shorts
// and, when d > 0, a closing 0 — then one record per point.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace plot {

inline constexpr int kOutlinePointsMax = 1500;
inline constexpr int kOutlineSegmentsMax = 265;

// The outline of the given kind (40 to 42) from the lines and curves of
// the list in order (stored curves already refreshed by the caller), with d
// extra shorts; other kinds of item are passed over. A part that would take the outline past 1,500 points or 265 - d
// segments shows the limit ("comb3" / "comb4") and gives the empty value.
store::ValueHandle OutlineBuild(store::ValueHandle parts, int16_t kind, int16_t d,
                                const int16_t* extra);

// The combined outline (kind 40) of the picked lines, arcs (as 12-point
// curves) and curves, as picked; the picked sources are deleted once it is
// made. Empty, deleting nothing, when the parts hold 2 points or fewer or a
// limit is hit.
store::ValueHandle OutlineCombine(store::ValueHandle elements);

}  // namespace plot
