// The drafting operations of the tools page, held here until they are
// built: each tells the user that it is not available yet and answers 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace drafting {

int16_t CollarDraftRun(store::ValueHandle v1, store::ValueHandle v2, store::ValueHandle element,
                       store::ValueHandle v4);
int16_t SleeveDraftRun(const store::ValueHandle* values);

}  // namespace drafting
