// Notch rates: the graded copies of an element take the shape of the
// element in one chosen size, each between its own end points, and the
// single-stroke notches crossing each copy keep their place as a share of
// the copy's length.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// Owner code of a single-stroke notch line.
inline constexpr int16_t kOwnerCodeStrokeNotch = 3;
// Single-stroke notches noted on one copy; further ones stay in place.
inline constexpr int kRatesNotchesMax = 10;

// One boxed set: `elements` reshaped against the element of `size` among
// them. 0 done (or no copy: the next box is asked), 1 when the set holds
// fewer than two elements or none of the size.
int16_t NotchRatesBoxApply(int16_t size, store::ValueHandle elements);

// Subcommand 7. 1.
int16_t NotchRatesRun();

}  // namespace notches
