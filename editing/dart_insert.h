// Darts cut into a seam: the seam element is split where the dart's centre
// line meets it and opened by half the width on each side; the two legs run
// from the opening to the far end of the centre line, which they replace.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The dart of `width` at the crossing of the seam and the centre line
// nearest the seam's pick point: the seam's two parts (opened), the legs to
// the centre line's far end, stored in that order with the current drawing
// attributes; the seam and the centre line are deleted. 0 inserted, 1 when
// the seam cannot be split there or a part is shorter than half the width
// (nothing changed).
int16_t JointDartInsert(store::ValueHandle seam, store::ValueHandle centre, float width,
                        store::ValueHandle pick);

}  // namespace editing
