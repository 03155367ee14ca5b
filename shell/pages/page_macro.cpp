// Menu page 10: the input steps of a macro command, then the command.
#include "shell/pages/page_macro.h"

#include "macros/record/macro_menu.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "store/environment/macro_state.h"
#include "store/values/value_heap.h"

namespace shell {

int16_t MacroMenuRun() {
  const CommandTriple t = CurrentCommandTriple();
  store::ValueHandle values[10] = {};
  int16_t count = 0;
  if (macros::MacroMenuStepsRun(t.group, t.item)) {
    // The inputs of a few commands are not recorded: the facility writes
    // what they mean itself.
    const bool unseen = macros::MacroMenuStepsUnseen(t.group, t.item);
    store::MacroStateRecord& macro = store::MacroState();
    if (unseen) macro.mode = store::kMacroStepsUnseen;
    count = InputStepsRun(values);
    if (unseen) {
      macro.mode = store::kMacroOn;
      if (count > 0) macros::MacroLastResultSet(values[0]);
    }
    if (count < 0) return 1;
  }
  return macros::MacroMenuRun(t.group, t.item, values, count);
}

}  // namespace shell
