// The corner cut of the tools page: a chain of pattern elements is replaced
// by one smooth curve the user can drag into shape and confirms; the curve
// is cut at its crossings with a second list of elements, one piece per
// chain element, and each chain element takes its piece as new geometry
// under its own number, so notch groups and seam allowances stay on it and
// are regenerated on the new shape.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace notches {

// values[0] the chain (b elements), values[1] the crossing elements (k,
// one per joint of the chain), values[2] the number of curve points (3 to
// 15, truncated). 1 refused ("anrccut1" for a chain of fewer than two
// elements, "anrccut2" when k is not b - 1, silently for another point
// count, a division that gives nothing or a crossing element the curve
// does not cross); 0 otherwise, also when the user declines the curve.
int16_t CornerCutRun(const store::ValueHandle* values);

}  // namespace notches
