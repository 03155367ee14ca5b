// The outline offset of the tools page: a parallel copy of a closed outline
// at a given distance, its corners joined where the offset edges cross,
// stored and dragged into place; other elements can follow the drag.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

// The offset of an outline (its edges in any order that chains): each edge
// moved by -distance to the left of the chain's direction, cut at the
// crossings with its neighbours (a corner whose edges do not meet is closed
// where their lengthened forms cross). The offset edges in chain order;
// empty when the edges do not chain.
std::vector<store::ValueHandle> OutlineOffsetEdges(store::ValueHandle outline, float distance);

// values[0] the distance, values[1] two point values around the outline
// (with the outline-picking option 1 the contour traced there, else the
// piece's outline), values[2] elements that follow the drag as copies
// (may be empty). The offset is stored and dragged with the mouse; a
// cancelled drag deletes it again. 0, or 1 when the picks are not two values
// or the distance is not a number.
int16_t OutlineOffsetRun(const store::ValueHandle* values);

}  // namespace editing
