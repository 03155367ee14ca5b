// How many live elements each grading size holds: counted anew on request,
// then read size by size.
#pragma once

#include <cstdint>

namespace grading {

// Size 0 recounts every element of work file 1 by the size in its
// attributes (sizes 1 to 100 only) and returns 0; a size 1 to 100 returns
// its count from the last recount; any other size 0.
int16_t CheckSheetSizeElementCount(int16_t size);

}  // namespace grading
