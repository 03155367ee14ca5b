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
#include "store/value_heap.h"

namespace notches {

// What the corner cut asks of the command layer (registered by the shell).
struct CornerCutHooks {
  // The standard yes/no question: 1 yes, 99 ask again, anything else no.
  // Without it the answer is no.
  std::function<int16_t()> yesNo;
  // Draws the listed values in a colour (0 erases).
  std::function<void(store::ValueHandle list, int16_t colour)> show;
  // Lets the user drag the curve points (count in/out; the array has room
  // for the point drag editor's list); without it the points stay.
  std::function<int16_t(geometry::PointF* points, int16_t& count)> edit;
  // The refusal box of a key (category 14: first line as text, line
  // `titleLine` as caption, warning icon, OK); without it the platform's
  // message box shows it.
  std::function<void(const char* key, int titleLine)> warning;
};
void CornerCutHooksSet(CornerCutHooks hooks);

// values[0] the chain (b elements), values[1] the crossing elements (k,
// one per joint of the chain), values[2] the number of curve points (3 to
// 15, truncated). 1 refused ("anrccut1" for a chain of fewer than two
// elements, "anrccut2" when k is not b - 1, silently for another point
// count, a division that gives nothing or a crossing element the curve
// does not cross); 0 otherwise, also when the user declines the curve.
int16_t CornerCutRun(const store::ValueHandle* values);

}  // namespace notches
