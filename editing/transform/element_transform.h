// The one routine behind the move, turn, mirror, fit, stretch, scale and
// copy commands of the editing page, which other operations reuse with fixed
// arguments; the list of what the last command made; and the box pick that
// drops listed elements.
#pragma once

#include <cstdint>
#include <functional>

#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"

namespace editing {

// The most elements one copy handles (the old and new numbers of its copies
// are kept by list position for the seam-allowance records).
inline constexpr int kTransformListMax = 8000;
// A transform stops when the pattern work file has given this many numbers.
inline constexpr int16_t kTransformElementLimit = 32700;

// Moves, turns, mirrors, fits, stretches, scales or copies the elements of
// values[0] by the command's group and item (items 11 and up copy); values
// 1 to 4 are the further inputs the group and item ask for. 0 when done, 1
// when the inputs did not fit, the user ended or a limit stopped it.
int16_t ElementsTransformRun(int16_t group, int16_t item, const store::ValueHandle* values);

// Picks the elements in the box of two point values; those whose element
// number is that of an item of `list` are deleted, the others go into
// `result` in pick order and are counted. 0 when count is at least 1.
int16_t BoxPickDeleteListed(store::ValueHandle cornerA, store::ValueHandle cornerB,
                            store::ValueHandle list, int16_t& count, store::ValueHandle& result);

}  // namespace editing

namespace editing {

// Stores a copy of the element read into sc (and changed there) with the
// copy rules of the transforms: a fresh group number, grading group 0,
// the owner code kept, the owner record dropped for seam lines and notch
// marks; a single-stroke notch line of work file 2 comes over as a notch
// mark. Its number, 0 when the store refused it, -1 when it is not copied.
int16_t ElementCopyStore(store::ElementScratchBuffers& sc, int16_t file, int16_t number,
                         int16_t kind);

}  // namespace editing
