// The plot items register: the elements of a work file turned into plot
// frames, one for every cluster of overlapping elements of a grading size
// (in practice one pattern piece), each enlarged by a margin and holding its
// elements' numbers in the plot work pointers. Also a frame registered by
// hand from two points, the frames under a point removed, and everything
// cleared. The plot command calls it with the user's values; the editing
// and grading tools call it for the pieces of the pattern (mode 11 or 12,
// then 14 when done).
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace plot {

// Modes of PlotItemsRegister.
enum PlotItemsMode : int16_t {
  kItemsAllDrawn = 1,    // every frame of the pattern with the margin values[0]; drawn
  kItemsByCorners = 2,   // one frame over the elements inside the box of two points
  kItemsRemoveAt = 3,    // the free frames under the point values[0] removed
  kItemsErase = 4,       // every frame erased from the views, then as 14
  kItemsAll = 11,        // as 1, not drawn
  kItemsAllSecond = 12,  // as 11, from the second work file
  kItemsClear = 14,      // the plot work data cleared, the pattern the source again
};

inline constexpr int kItemsSizeFramesMax = 1500;  // frames one size may build

// values: the value handles the command collected (values[0] is read). 0
// done, 1 not done (wrong values, no elements, too many frames).
int16_t PlotItemsRegister(int16_t mode, const store::ValueHandle* values);

// The elements inside the box of two point values (the box picks of the
// input steps, which sit above plotting). Without one, nothing is picked.
using PlotBoxPicker = store::ValueHandle (*)(store::ValueHandle first, store::ValueHandle second);
void PlotBoxPickerSet(PlotBoxPicker picker);

}  // namespace plot
