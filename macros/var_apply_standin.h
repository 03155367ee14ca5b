// The re-application of the pattern variables to the pattern's lines, held
// here until the pattern variables are built.
#pragma once

#include <cstdint>

namespace macros {

// Applies the current values of every pattern variable to the lines of the
// pattern again (mode 0). No variable can be set yet, so there is nothing
// to apply: counts the calls and answers 0.
int16_t VarApplyAll(int16_t mode);
// Calls since the last reset (tests).
int VarApplyAllCount();
void VarApplyAllReset();

}  // namespace macros
