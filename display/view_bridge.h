// What the view windows need of display Parts that other files still stand
// in for: the stored previous view (the named area "before"), the size bars
// and the second-work-file flag. Kept in
// one place so that the switch to the real Parts touches only
// view_bridge.cpp.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace display::bridge {

void PreviousViewStore(const geometry::BoundBox& box);
// false when no previous view has been stored.
bool PreviousViewGet(geometry::BoundBox* box);
// Drops the stored previous view (tests; a new drawing).
void PreviousViewForget();
// Forgets the size-bar placement of a slot; the corner it leaves unfilled.
void SizeBarForget(int16_t slot);
void SizeBarCorner(int16_t slot, int16_t corner[2]);
bool SecondFileInUse();

}  // namespace display::bridge
