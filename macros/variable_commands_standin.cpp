// Stand-in pattern-variable commands and saved macro run state; see the header.
#include "macros/variable_commands_standin.h"

#include "store/screen_services.h"

namespace macros {

namespace {
struct VariableCommandsStandin {
  int calls = 0;
};
VariableCommandsStandin gVarCommands;
}  // namespace

int16_t VarSpecEdit(int16_t) {
  ++gVarCommands.calls;
  store::NotAvailableTell();
  return 1;
}

int16_t VarAutoInput() {
  ++gVarCommands.calls;
  store::NotAvailableTell();
  return 1;
}

int VariableCommandCalls() { return gVarCommands.calls; }
void VariableCommandsStandinReset() { gVarCommands = VariableCommandsStandin{}; }

}  // namespace macros
