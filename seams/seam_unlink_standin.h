// Removing an element that belongs to a seam-allowance record.
#pragma once

#include <cstdint>

namespace seams {

// Mode 1 deletes the element (work file 1) through its seam record. Returns 0.
int16_t SeamElementUnlink(int16_t mode, int16_t element);

}  // namespace seams
