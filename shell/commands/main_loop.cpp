// The main loop (see main_loop.h): every pass drops the values of the last
// command, installs the pending one and dispatches it; how the command ended
// decides whether the next is read afresh or was already chosen during input.
#include "shell/commands/main_loop.h"

#include "display/draw/element_draw.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "store/values/value_heap.h"

namespace shell {

void MainLoopBegin() {
  CommandReadNext(0);
  store::ValueHeapControl(store::kHeapMarkPush);
  HighlightModeSet(1);
}

void MainLoopRead(int16_t how) { CommandReadNext(how); }

int16_t MainLoopCommand() {
  store::ValueHeapControl(store::kHeapMarkPop);
  InputEndStateSet(0);
  CommandStateSwitch(1);
  const int16_t r = CommandDispatch();
  // What the command picked is no longer marked once it has ended.
  display::PickedShownRestore();
  const int16_t ended = InputEndState();
  if (r == 1 && ended == 2) return kLoopQuit;
  return r == 1 && ended == 1 ? kReadChosen : kReadAfresh;
}

int32_t MainLoopRun() {
  MainLoopBegin();
  MainLoopRead(kReadAfresh);
  AutoSaveTimer(0);
  int32_t commands = 0;
  for (;;) {
    const int16_t next = MainLoopCommand();
    ++commands;
    if (next == kLoopQuit) break;
    MainLoopRead(next);
  }
  return commands;
}

}  // namespace shell
