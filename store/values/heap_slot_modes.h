// The modes of ValueHeapSlot: the value heap's top kept in, or brought back
// from, one of the numbered slots.
#pragma once

#include <cstdint>

namespace store {

enum HeapSlotMode : int16_t {
  kHeapTopToBase = 0,    // top := base (the slot number is not used)
  kHeapSlotSave = 1,     // keeps the top in slot n
  kHeapSlotRestore = 2,  // sets the top back to what slot n kept
};

}  // namespace store
