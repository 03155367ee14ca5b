// See seam_labels_standin.h.
#include "seams/seam_labels_standin.h"

namespace seams {

int16_t SeamWidthLabelsShow(int16_t) { return 0; }

}  // namespace seams
