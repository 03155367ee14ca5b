// The input steps' current number value, held here until the input steps are
// built; it is only kept, never shown.
#include "shell/input_values.h"

namespace shell {

namespace {
store::ValueHandle currentNumber;
}

store::ValueHandle CurrentNumberValue() { return currentNumber; }
void CurrentNumberValueSet(store::ValueHandle v) { currentNumber = v; }

}  // namespace shell
