// The spacing of crossing elements along a chain: up to five elements that
// cross a chain (notch marks on a seam, say) are placed anew along it by
// editing the distances between their crossings in a form.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// The most crossing elements one spacing handles.
inline constexpr int kCrossingsMax = 5;
// The seven numbers of the form: the distance to the first crossing, the
// four spacings, the remainder to the chain's end, the chain's length.
inline constexpr int kCrossingFormNumbers = 7;

// The placement mode kept in the settings file "$$dsmod.par" (one short):
// 1 shift, 2 shift and turn with the chain; 1 when the file is missing or
// holds anything else.
int16_t CrossingSpacingModeRead();
int16_t CrossingSpacingModeWrite(int16_t mode);

// The form's numbers after an edit: when one of the first `crossings`
// numbers was changed the remainder follows; otherwise a changed remainder
// is taken from the last used spacing. The total is always the chain's
// length. The new distances of the crossings from the chain's start go to
// distances (crossings of them).
void CrossingNumbersSettle(const float before[kCrossingFormNumbers],
                           float numbers[kCrossingFormNumbers], int crossings, float total,
                           float distances[kCrossingsMax]);

// chain: the chain picked item by item; crossings: the elements crossing
// it (the first five are used). Shows the form, then moves each crossing
// element along the chain to its new distance (shifted, or shifted and
// turned with the chain). A moved notch mark's group stops following
// regeneration (told once). 0 when it ran (also when the form was
// cancelled); 1 when either list is empty.
int16_t CrossingSpacingRun(store::ValueHandle chain, store::ValueHandle crossings);

}  // namespace editing
