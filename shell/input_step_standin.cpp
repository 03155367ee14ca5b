// The input-step globals live in the running command's state; the steps
// themselves are held here until they are built and take no input.
#include "shell/input_step_standin.h"

#include "shell/command_state.h"

namespace shell {

int16_t InputStepKind() { return RunningCommand().inputStepKind; }
void InputStepKindSet(int16_t kind) { RunningCommand().inputStepKind = kind; }
int16_t InputEndState() { return RunningCommand().inputEndState; }
void InputEndStateSet(int16_t state) { RunningCommand().inputEndState = state; }

namespace {
store::ValueHandle NoInput()
{
  InputEndStateSet(3);
  return store::ValueEmpty();
}
}  // namespace

store::ValueHandle InputStepPick(int16_t, int16_t, const char*) { return NoInput(); }
store::ValueHandle InputStepPoint(int16_t, int16_t, const char*) { return NoInput(); }
store::ValueHandle InputStepNumber(int16_t, int16_t, const char*) { return NoInput(); }
store::ValueHandle InputStepText(int16_t, int16_t, const char*) { return NoInput(); }

}  // namespace shell
