// The deletion of a whole notch group, for the callers that delete listed
// elements.
#pragma once

#include <cstdint>

namespace notches {

// Deletes the notch mark (work file 1). Returns 0.
int16_t NotchGroupDelete(int16_t element);

}  // namespace notches
