// Stand-in for the seam-width labels, held here until the seam allowances
// are built: none is ever shown.
#pragma once

#include <cstdint>

namespace seams {

// 0 clears the labels. 0.
int16_t SeamWidthLabelsShow(int16_t mode);

}  // namespace seams
