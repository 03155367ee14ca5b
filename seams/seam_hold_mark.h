// The hold marks of a seam record's corners: the creation and the
// follow-ups after edits both set them.
#pragma once

#include <cstdint>

namespace seams {

// Sets the hold flag of corner i of the work record to v and draws (v 1) or
// erases (v 0) the hold mark at the chain start of every copy of its edge
// the current view shows. 0.
int16_t SeamEntryHoldMark(int i, int16_t v);

}  // namespace seams
