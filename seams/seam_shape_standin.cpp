/*
 * Builds nothing and answers 1 whatever the mode, size, entry or record.
 */
#include "seams/seam_shape_standin.h"

namespace seams {

int16_t SeamCornerShapeApply(int16_t, int16_t, int16_t, int16_t) { return 1; }

}  // namespace seams
