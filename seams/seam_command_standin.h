// The seam-allowance commands of the tools page, held here until they are
// built: each tells the user that it is not available yet and answers 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace seams {

int16_t SeamCommandRun(int16_t item, const store::ValueHandle* values);

}  // namespace seams
