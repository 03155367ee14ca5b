// The editing operations the drawing page calls, held here until pattern
// editing is built: the pick guard, text dragging, the memo dialog and memo
// values, and the constructions of lines between or from two elements.
// None of them makes anything yet: each answers as the real operation does
// when it cannot do its work.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The guard before a page command: 1 when it warned the user and the command
// is to wait for new input. Never warns yet (0).
int16_t EditCommandGuard(int16_t pageKind, int16_t group, int16_t item,
                         const store::ValueHandle* values);
// Drags a text at the mouse until it is placed: 1 ends the command. Places
// nothing yet (1) and says that the command is not available yet; so do the
// operations below that make nothing yet.
int16_t DragTextStampRun(store::ValueHandle text);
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
