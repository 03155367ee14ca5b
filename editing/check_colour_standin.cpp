// See check_colour_standin.h.
#include "editing/check_colour_standin.h"

namespace editing {

int16_t CheckColourMarkRun(int16_t) { return 0; }

}  // namespace editing
