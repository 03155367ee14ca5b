// Stand-in for the naming of areas and their item lists, held here until the
// naming dialogs are built: the automatic build takes its switches from the
// kept settings without asking, and the naming and item commands tell the
// user they are not available yet.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace shell {

// The switches of the automatic areas (1 on, 2 off): name suffix and element
// grouping from "$$ryauto.par" in the data folder (a missing file or a value
// outside 1..2 reads as 1), both 2 when the environment's area switch is not
// 1. No suffix text is made (no item presets yet). 0.
int16_t AreaAutoDialog(int16_t* suffixOn, int16_t* grouping, int16_t size, char* suffix);

// Items 11 to 14 of the area commands: tells the user, 1.
int16_t AreaNamingCommand(int16_t item, store::ValueHandle values);

// The item list: tells the user, 1.
int16_t AreaItemChoose(int16_t mode, char* code, char* text);

}  // namespace shell
