// The corner cut of the tools page, held here until it is built: it tells
// the user that it is not available yet and answers 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace notches {

int16_t CornerCutRun(const store::ValueHandle* values);

}  // namespace notches
