// Stand-in for the flag a macro's batch placement sets while it places
// shapes itself: no batch placement exists yet, so the flag stays 0.
#pragma once

#include <cstdint>

namespace macros {

// 1 while a macro's batch placement runs; 0 until it is built.
int16_t& BatchPlaceFlag();

}  // namespace macros
