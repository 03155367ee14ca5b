// Services of the sleeve-eye stage whose own parts of the tool are not
// built yet: the ease marks on the armhole and cap, and the information
// table with its output.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace sleeve {

// The ease marks of a mode: none yet (the empty value).
enum EaseMarksMode : int16_t {
  kEaseMarksPlacedArmhole = 1,
  kEaseMarksEye = 2,
  kEaseMarksBodyArmhole = 3,
  kEaseMarksOnPattern = 4,
};
store::ValueHandle EaseMarksBuild(int16_t mode);

// Mode 0 (" Information "): tells the user it is not available yet; mode 1
// (after " Create "): tells once per run that the information table was not
// written. 0.
enum EyeInfoMode : int16_t { kEyeInfoShow = 0, kEyeInfoAfterCreate = 1 };
int16_t EyeInfoOutput(int16_t mode);

}  // namespace sleeve
