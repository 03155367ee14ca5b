// The seam-allowance check list of the information page, held here until
// the notch and seam-allowance marks are shown on the drawing.
#pragma once

#include <cstdint>

namespace notches {

// Shows the check list of the seam-allowance records. Not available yet:
// told, 1 (as when cancelled).
int16_t SeamCheckListShow();

}  // namespace notches
