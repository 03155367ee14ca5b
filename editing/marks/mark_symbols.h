// The eight pattern mark symbols: a bulge on an element, arrow curves with
// heads pointing out or in, a three-line band between two elements, a hole
// mark, a vertical arrow and two diagonal arrow crosses. Each part is an
// ordinary element of the pattern tagged with its owner code, so that the
// grain-line tools and the notch check find it again. The tools page and
// the pattern imports (hole marks) make them through the one routine.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// Owner codes of the symbol parts; the owner record is 0 for the main part
// and 1 for the others.
inline constexpr int16_t kOwnerBand = 112;
inline constexpr int16_t kOwnerArrowCurveOut = 123;
inline constexpr int16_t kOwnerArrowCurveIn = 124;
inline constexpr int16_t kOwnerBulge = 125;
inline constexpr int16_t kOwnerHole = 9;
inline constexpr int16_t kMarkPartMain = 0;
inline constexpr int16_t kMarkPartOther = 1;

// Types: 1 bulge (args: element, peak point), 2 and 3 arrow curve (a list of
// three points), 4 band (first element, second element, half-width), 5 hole
// (diameter, centre), 6 vertical arrow (a list of two points), 7 and 8
// diagonal arrow crosses (a list of two box corners). *collected (when
// given) is emptied, then gets the elements types 5 to 8 stored (the plain
// diagonal of types 7 and 8 left out). 0 when made, also for a type outside
// 1 to 8 (nothing made); 1 when the arguments are refused (nothing stored).
int16_t MarkSymbolMake(int16_t type, const store::ValueHandle* args,
                       store::ValueHandle* collected = nullptr);

}  // namespace editing
