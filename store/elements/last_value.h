// The number the last measuring command left behind (an area, a length, a
// calculator result): the calculator works on it and the next command may
// use it. Kept as a number, not a heap value, so that it outlives the
// command that made it.
#pragma once

namespace store {

// false when no command has left a number (or it was emptied).
bool LastValueGet(float& value);
void LastValueSet(float value);
void LastValueClear();

}  // namespace store
