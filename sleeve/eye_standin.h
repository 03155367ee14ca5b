// Services of the sleeve-eye stage whose own parts of the tool are not
// built yet: the information table with its output.
#pragma once

#include <cstdint>

#include "sleeve/ease_marks.h"
#include "store/value_heap.h"

namespace sleeve {

// Mode 0 (" Information "): tells the user it is not available yet; mode 1
// (after " Create "): tells once per run that the information table was not
// written. 0.
enum EyeInfoMode : int16_t { kEyeInfoShow = 0, kEyeInfoAfterCreate = 1 };
int16_t EyeInfoOutput(int16_t mode);

}  // namespace sleeve
