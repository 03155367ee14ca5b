// Held here until the follow-up of deleted elements is built: the one call
// a seam-allowance creation makes of it, with the rows of the edges it takes
// over from older records.
#pragma once

#include <cstdint>

#include "notches/ref_index.h"

namespace notches {

// For each row (type 2: a seam-allowance record using the element as an
// edge): the first entry of the record whose edge is the element keeps no
// edge, and the record is rewritten and indexed again. Its seam line is
// neither redrawn nor regenerated. 0.
int16_t DeleteFollowSeamListA(const ElementRefEntry* rows, int32_t count);

}  // namespace notches
