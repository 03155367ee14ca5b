// The file-based tools of the tools page: the shape-part library and the
// measurement table, held here until they are built. Each tells the user that it is not available yet
// and answers 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace files {

int16_t PartLibraryRun(int16_t item, store::ValueHandle v1, store::ValueHandle v2);
int16_t MeasureTableRun(int16_t mode);

}  // namespace files
