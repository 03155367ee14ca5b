// Stand-in grading-correction mode; see the header.
#include "grading/correction_mode_standin.h"

namespace grading {

namespace {
int16_t gCorrectionMode = 0;
}  // namespace

int16_t& GradingCorrectionMode() { return gCorrectionMode; }

}  // namespace grading
