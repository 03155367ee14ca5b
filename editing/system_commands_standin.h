// Stand-in for the editing commands of the system page that the editing
// subsystem will provide: the measurement calculator and the help text.
// Neither works yet; each answers as the real command does when the user
// cancels it.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The measurement calculator of page 0 group 1: 1 (finished, nothing done).
int16_t CalculatorRun(int16_t item, const store::ValueHandle* values);
// Opens the help text: nothing is opened yet, 1.
int16_t HelpShow(store::ValueHandle value);

// Calls since the last reset and the item of the last one (tests).
int SystemCommandsStandinCalls();
int16_t SystemCommandsStandinLastItem();
void SystemCommandsStandinReset();

}  // namespace editing
