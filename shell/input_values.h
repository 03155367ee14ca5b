// Values that the input steps keep between steps and commands.
#pragma once

#include "store/value_heap.h"

namespace shell {

// The last number the user typed (empty when none).
store::ValueHandle CurrentNumberValue();
void CurrentNumberValueSet(store::ValueHandle v);

}  // namespace shell
