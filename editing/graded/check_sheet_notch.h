// The notch items of the grading check sheet ("aijirs") run over the sizes
// in use: each places one notch group of up to five notches along a seam
// of up to three named elements at positions given by formulas, built in
// the seam's home size and placed in every other size in use.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "grading/checksheet/check_sheet_items.h"

namespace editing {

// The modes of a notch item.
enum CheckNotchMode : int16_t {
  kNotchTwoParts = 1,  // each position is the sum of its two formulas
  kNotchOnePart = 2,   // one formula a position, measured from crossings
};

// The label directions 1 to 4: the label goes above, below, left or right
// of the seam box, by its diagonal.
geometry::PointF CheckNotchLabelPoint(const geometry::BoundBox& seamBox, int16_t direction);

// The positions of the item in size `size`: per column, the value of its
// formula (mode 1: plus that of its second formula; either blank drops the
// column). present[k] says whether column k holds a position. 0; 1 when a
// formula cannot be worked out (*failed names it, 10 bytes).
int16_t CheckNotchPositions(const grading::NotchItem& item, int16_t size, float positions[5],
                            bool present[5], const char** failed);

// Runs every notch item whose compute flag is set. 0 done; 1 stopped by a
// formula error or a missing element. Registered as the check sheet's
// notch run.
int16_t CheckSheetNotchRun();

}  // namespace editing
