// Stand-in seam outline collection; see the header.
#include "seams/seam_outline_standin.h"

namespace seams {

int16_t SeamOutlineCollect(int16_t, store::ValueHandle) { return 0; }

}  // namespace seams
