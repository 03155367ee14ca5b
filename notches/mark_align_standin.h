// The extension of a notch mark to the seam-allowance line of its piece,
// until the mark alignment is built.
#pragma once

#include <cstdint>

namespace notches {

// Extends the mark to the seam-allowance line next to the chain element.
// Not built yet: the mark is left as it is and 1 is answered.
int16_t NotchMarkExtendToSeamLine(int16_t mark, int16_t chainElement);

}  // namespace notches
