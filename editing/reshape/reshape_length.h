// Length and course edits of lines, arcs and curves: a new length at the
// picked end, one chain as long as another, a curve bulged to a wanted
// length between fixed ends, and the elements of a window collected as one
// chain. What they ask of the user comes through the operations' input
// (store/operation_input.h).
#pragma once

#include <cstdint>
#include <functional>

#include "store/values/value_heap.h"

namespace editing {

// Mode 1 gives every listed line, arc and curve the length `amount`, its
// picked end kept; other modes lengthen it by `amount` at its picked end (a
// negative amount shortens). Nothing happens for an empty list or an amount
// below 0.0001 in size. *result the value of the last rewrite (empty when
// nothing was done); 0, or 1 when nothing was done.
int16_t ElementLengthSet(int16_t mode, store::ValueHandle list, float amount,
                         store::ValueHandle* result);

// Gives the last element of chain b the length that makes b's total length
// that of chain a. 0, or 1 when a chain is empty.
int16_t ChainLengthMatch(store::ValueHandle a, store::ValueHandle b);

// Bulges a curve away from its chord until it is `length` long (a number
// value), its ends fixed. Mode 1 shows the result and asks: "n" keeps the
// curve, "s" lets the user drag its points and starts again, anything else
// stores it; the curve value is returned. Other modes only compute and
// return a new curve value. Empty when the value is not a curve, the length
// is the chord's already or shorter ("qcrvsimu1"), or the ends coincide
// ("qcrvsimu2").
store::ValueHandle CurveSimulateRun(int16_t mode, store::ValueHandle curve,
                                    store::ValueHandle length);

// The most passes of the bulge.
inline constexpr int kCurveSimulatePasses = 10000;

// The lines, arcs and curves inside the window of two corner points (a list
// of two point values) in chain order, starting at the end nearest a corner
// of the window; empty when none.
store::ValueHandle WindowChainCollect(store::ValueHandle window);

}  // namespace editing
