// What the view windows need of features that are not built yet: the size
// bars of the shell and the second-work-file flag. Kept in one place so that
// the switch to the real ones touches only view_bridge.cpp.
#pragma once

#include <cstdint>

namespace display::bridge {

// Forgets the size-bar placement of a slot; the corner it leaves unfilled.
void SizeBarForget(int16_t slot);
void SizeBarCorner(int16_t slot, int16_t corner[2]);
bool SecondFileInUse();

}  // namespace display::bridge
