// Stand-in for the measurement calculator of the system page, which the
// editing subsystem will provide; it answers as the real command does when
// the user cancels it.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The measurement calculator of page 0 group 1: 1 (finished, nothing done).
int16_t CalculatorRun(int16_t item, const store::ValueHandle* values);

// Calls since the last reset and the item of the last one (tests).
int SystemCommandsStandinCalls();
int16_t SystemCommandsStandinLastItem();
void SystemCommandsStandinReset();

}  // namespace editing
