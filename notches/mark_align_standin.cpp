// Until the mark alignment exists, no mark is extended.
#include "notches/mark_align_standin.h"

namespace notches {

int16_t NotchMarkExtendToSeamLine(int16_t, int16_t) { return 1; }

}  // namespace notches
