// The armhole and sleeve tool, held here until it is built: it tells the
// user that it is not available yet and answers 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace sleeve {

int16_t ArmholeSleeveCommand(int16_t mode, int16_t item, int16_t subitem,
                             const store::ValueHandle* values);

}  // namespace sleeve
