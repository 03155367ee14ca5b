// The release of a fitted corner: the corner shape that joins a corner of
// one seam allowance to a corner of another is taken off, the seam
// allowance regenerated without it, and the partners kept consistent — a
// leading corner leaves no following corner behind, and a leading corner
// whose last following corner goes is cleared too.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

// Releases the corner that the picked value's first item points at: a seam
// line (its corner at the end nearer the pick point), a corner line or
// corner mark (its own entry's corner), or a pattern edge (taken as its seam
// line at the end on the pick side). The work record and its save copy are
// cleared first. `mode` 0 releases (every caller passes 0). 0 when a shape
// was released; 1 otherwise (nothing picked, no seam element or record, no
// entry names the element, the corner has no shape).
int16_t SeamCornerFitRelease(int16_t mode, store::ValueHandle picked);

}  // namespace seams
