// Two small commands on existing seam allowances: the shift of an end cut's
// corner line (corner codes 10 to 12) by a typed amount, and a mark put on
// a seam line: a corner mark at a corner of the picked line or, with mark
// type 4, a notch where a picked element crosses it. Both work in every
// graded size.
#pragma once

#include <cstdint>

namespace seams {

// Shifts the corner line of picked end-cut corners and rebuilds them in
// every size, elements rewritten in place. 0.
int16_t SeamShiftRun();

// The mark settings form, then marks on picked seam lines until the form is
// left. 0.
int16_t SeamLineNotchRun();

}  // namespace seams
