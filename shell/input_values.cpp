// The input steps' current number value, kept with the running command so
// that it is saved and restored with it.
#include "shell/input_values.h"

#include "shell/command_state.h"

namespace shell {

store::ValueHandle CurrentNumberValue() { return RunningCommand().currentNumber; }
void CurrentNumberValueSet(store::ValueHandle v) { RunningCommand().currentNumber = v; }

}  // namespace shell
