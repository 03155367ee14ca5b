// The main loop (see main_loop.h): every pass drops the values of the last
// command, installs the pending one and dispatches it; how the command ended
// decides whether the next is read afresh or was already chosen during input.
#include "shell/main_loop.h"

#include "shell/command_reader.h"
#include "shell/command_state.h"
#include "shell/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input_step.h"
#include "store/value_heap.h"

namespace shell {

int32_t MainLoopRun() {
  CommandReadNext(0);
  store::ValueHeapControl(store::kHeapMarkPush);
  HighlightModeSet(1);
  CommandReadNext(1);
  AutoSaveTimer(0);
  int32_t commands = 0;
  for (;;) {
    store::ValueHeapControl(store::kHeapMarkPop);
    InputEndStateSet(0);
    CommandStateSwitch(1);
    const int16_t r = CommandDispatch();
    ++commands;
    const int16_t ended = InputEndState();
    if (r == 1 && ended == 2) break;
    CommandReadNext(r == 1 && ended == 1 ? 2 : 1);
  }
  return commands;
}

}  // namespace shell
