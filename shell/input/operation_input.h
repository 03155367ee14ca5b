// The shell's side of the operations' one input interface
// (store/operation_input.h): the input steps, the prompt line and the
// command state behind it.
#pragma once

namespace shell {

// Registers the shell's input (on) or takes it away again.
void OperationInputRegister(bool on);

}  // namespace shell
