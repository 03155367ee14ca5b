// The fit corners (corner types 24 to 29), held here until they are built.
#pragma once

#include <cstdint>

namespace seams {

// The operation of fit corner type `type` with the two floats of its
// parameter file: not available yet (says so, 1).
int16_t SeamFitCornerApply(int16_t type, float first, float second);

}  // namespace seams
