// The notch commands of the tools page, held here until they are built:
// each tells the user that it is not available yet and answers 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace notches {

// Notch subcommand 1 to 18 with the command's input values.
int16_t NotchCommandRun(int16_t subcommand, const store::ValueHandle* values);
int16_t CornerCutRun(const store::ValueHandle* values);

}  // namespace notches
