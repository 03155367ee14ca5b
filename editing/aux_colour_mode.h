// The auxiliary-line command: auxiliary lines are construction elements in
// colour 4, kept apart from the pattern. The mode's state and its parking
// around pattern loads and saves are the store's (store/environment/aux_colour_mode.h).
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// 1 leave, 2 enter, 3 show colour 4, 4 hide it (and leave), 5 recolour the
// listed elements of the pattern to 7, 6 to 4, 7 delete every auxiliary
// line; 0, -1, -2 and other modes as store::AuxColourModeSwitch. 0 done, 1
// when mode 5 or 6 gets an empty list.
int16_t AuxColourModeRun(int16_t mode, store::ValueHandle list);

}  // namespace editing
