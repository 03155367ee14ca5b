// The editing operations the drawing page calls, held here until pattern
// editing is built: the memo dialog and memo values, and the constructions of lines between or from two elements.
// None of them makes anything yet: each answers as the real operation does
// when it cannot do its work.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The operations below that make nothing yet say that the command is not
// available yet.
// The memo text dialog: 1 or more when a text was entered into *text, below
// 1 when cancelled. No dialog yet (0, *text unchanged).
int16_t MemoEditDialog(store::ValueHandle* text);
// The line from the point at angleDeg up to the element; empty when it does
// not meet it. Empty until built.
store::ValueHandle RayToElementLine(store::ValueHandle start, store::ValueHandle element,
                                    float angleDeg, store::ValueHandle pick);
// The n - 1 lines joining the points that divide both elements into n equal
// lengths; empty when either is empty or n < 1. Empty until built.
store::ValueHandle LineBetweenLengthsMake(store::ValueHandle element1, store::ValueHandle pick1,
                                          store::ValueHandle element2, store::ValueHandle pick2,
                                          int16_t n);
// The centre line of two lines; the middle line of two elements. Empty until
// built.
store::ValueHandle LinePairBisectorMake(store::ValueHandle line1, store::ValueHandle line2);
store::ValueHandle ElementPairMiddleLineMake(store::ValueHandle element1,
                                             store::ValueHandle element2);

}  // namespace editing
