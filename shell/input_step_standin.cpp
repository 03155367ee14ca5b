// The input-step globals the reader and the window procedure read, held
// here until the input steps set them.
#include "shell/input_step_standin.h"

namespace shell {

namespace {
int16_t stepKind = 0;
int16_t endState = 0;
}  // namespace

int16_t InputStepKind() { return stepKind; }
void InputStepKindSet(int16_t kind) { stepKind = kind; }
int16_t InputEndState() { return endState; }
void InputEndStateSet(int16_t state) { endState = state; }

}  // namespace shell
