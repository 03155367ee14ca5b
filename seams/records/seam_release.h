// Three operations on existing seam-allowance records that make no new
// geometry: the seam line of a picked pattern edge in that edge's own size,
// the release of generated seam elements into ordinary elements, and the
// relink of the elements that close each corner as its corner lines.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

// The seam line of the edge in the edge's own size, as a picked value whose
// pick point is the end at the pick's corner. A seam element is given back
// as it is. 0 found, 1 not.
int16_t SeamLineOfEdgeInSize(store::ValueHandle element, store::ValueHandle pick,
                             store::ValueHandle& out);

// Most records and masters one release notes; what lies beyond is released
// without being taken out of its record.
inline constexpr int kReleaseListMax = 2000;

// Releases the listed generated elements (or the seam lines of listed
// edges) with their graded copies and clears them from their records. 0.
int16_t SeamElementsRelease(store::ValueHandle list);

// Elements of a corner walk beyond which the relink stops.
inline constexpr int kRelinkCornerLines = 3;

// Finds again, for every record, the elements that close each corner and
// records them as its corner lines. 0.
int16_t SeamCornersRelink();

}  // namespace seams
