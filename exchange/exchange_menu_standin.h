// The exchange commands of the file page (DXF, AAMA, TIIP, HPGL), held here
// until the exchange formats are built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace exchange {

// Exchange command code (10 x group + entry) with the collected values
// (room for 10). Not available yet: the user is told so and the answer is
// 1, as when cancelled.
int16_t ExchangeMenuRun(int16_t code, store::ValueHandle* values);

}  // namespace exchange
