// The graded edits of the editing page: the user picks once, in the size
// shown, and the operation is repeated on the copies of the picked elements
// in every graded size (the picks carried over by grading::GradedPointsCollect).
// Each answers 0 done or 1 not done (an input missing or wrong).
#pragma once

#include <cstdint>

#include "grading/run/graded_points.h"
#include "store/values/value_heap.h"

namespace editing {

// The corner shape over the four picks of values[0..3], size by size with
// the yes/no/end question; 1 when the user ended the loop.
int16_t GradedCornerRun(const store::ValueHandle* values);
// The dart fold of values[0] (seam), values[1] (legs) and values[2] (the
// apex side) size by size; 1 in every case.
int16_t GradedDartFoldRun(const store::ValueHandle* values);
// Splits the element where the cutter (an element or a point) crosses it,
// in every size, the reference size last.
int16_t GradedIntersectionRun(store::ValueHandle element, store::ValueHandle cutter);
// The same with the picks the split is made with handed in, left as the
// split left them (row 2: each size's parts).
int16_t GradedIntersectionRun(grading::GradedPicks& picks, store::ValueHandle element,
                              store::ValueHandle cutter);
// Replaces the chain of the list by one curve through n points (n > 2) in
// every size that has all its copies, the reference size last.
int16_t GradedCurveRun(store::ValueHandle list, int16_t n);

// Modes of GradedTransformRun (menu item - 15).
enum GradedTransformMode : int16_t {
  kGradedScaleTurn = 1,  // scaled and turned onto the copy's ends
  kGradedEndsRemap = 2,  // inner points kept by their ratios between the ends
  kGradedStretch = 3,    // x and y stretched separately, else as mode 1
};
// Carries the reference size's shape of each listed element onto every other
// size's copy between that copy's own ends.
int16_t GradedTransformRun(int16_t mode, store::ValueHandle list);
// Moves the picked end of every listed element's copies onto the target (a
// point, or an element whose picked end is taken in each size).
int16_t GradedLengthRun(store::ValueHandle list, store::ValueHandle target);
// The trim to a corner (type = item 1..3) on each size's copies of A and B.
int16_t GradedListRun(int16_t item, store::ValueHandle a, store::ValueHandle b);
// Item 1 turns, item 2 moves and turns, the listed elements (values[0]) by
// the references values[1] and values[2], taken in each size.
int16_t GradedPointMoveRun(int16_t item, const store::ValueHandle* values);

// Regenerates the notch groups and seam allowances that use the listed
// elements or their masters, refreshing the variable panel after each and
// once more at the end; after pattern variables changed elements. 0.
int16_t GradedDependentsUpdate(store::ValueHandle list);

}  // namespace editing
