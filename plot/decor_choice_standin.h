// Stand-in for the choice of a decorative line from the decorative-line
// folder and the check of a decorative line id.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace plot {

// The chosen decorative line's id and its width: not available yet, so the
// user is told and the answer is as when cancelled (id 0).
int16_t DecorLineFolderChoose(int16_t* width);
// The id of the decorative line a value names: none known yet (0).
int16_t DecorLineCheck(store::ValueHandle v);

}  // namespace plot
