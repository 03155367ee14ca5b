// The armhole and sleeve tool's screens (items 1 and 2 of
// ArmholeSleeveCommand), held here until they are built: they tell the user
// that they are not available yet.
#pragma once

#include <cstdint>

namespace sleeve {

// 1 (the command is finished).
int16_t SleeveToolRun(int16_t item);

}  // namespace sleeve
