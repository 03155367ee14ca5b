// Stand-in for the grading-correction mode that the system page and the
// prompt line read, held here until grading correction is built.
#pragma once

#include <cstdint>

namespace grading {

// 0 off, 1 correction on, 2 the duplicate-point check runs. Nothing sets it
// yet but tests.
int16_t& GradingCorrectionMode();

}  // namespace grading
