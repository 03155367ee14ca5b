// See size_colour_standin.h.
#include "grading/size_colour_standin.h"

namespace grading {

int16_t SizeColorSet(int16_t) { return 0; }

}  // namespace grading
