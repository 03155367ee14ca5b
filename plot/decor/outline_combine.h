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

#include "store/values/value_heap.h"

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

// The merged region (kind 41): the picked parts in pick order, curves laid
// again along their expanded points, each pair of consecutive parts trimmed
// at their intersection nearest the mean of the parts' starts; the sources
// are deleted once it is made.
store::ValueHandle OutlineRegionCombine(store::ValueHandle elements);

// The modes of OutlineFromPicks: how the chain of parts is closed.
enum OutlineChainMode : int16_t {
  kChainOpen = 0,    // consecutive parts trimmed, the last not against the first
  kChainClosed = 1,  // the last part trimmed against the first too (hatching)
};
// The picked lines, arcs and curves ordered into a chain (each next part the
// unused one whose nearer end lies closest to the chain's open end) and
// trimmed at the joints; the empty value when they hold too few points.
store::ValueHandle OutlineFromPicks(store::ValueHandle elements, int16_t mode);

// Replaces the stored outline (kind 40 or 41) of work file 1 by its parts,
// made in the outline's own grading size: a 2-point segment a line, a longer
// one a curve thinned to at most 15 points. The parts are stored through the
// result stage and become a new element group. The list of stored parts, or
// the empty value (another kind, nothing made).
store::ValueHandle OutlineExplode(int16_t element);

// Explodes the picked outlines of several graded sizes: the parts of each
// size's copy take, in order, the grading-group fields of the base copy's
// parts (the item whose group field is its own number), so that the
// per-size copies of each part stay linked. Without a base copy every item
// is exploded unlinked. The number of parts made.
int16_t OutlineExplodeGraded(store::ValueHandle elements);

}  // namespace plot
