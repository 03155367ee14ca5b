// Page handlers not built yet: no command of these pages runs, but for the
// notch items of the tools page; each other tells the user that the command
// is not available yet.
#include "shell/page_handlers_standin.h"

#include "notches/notch_command.h"
#include "shell/command_state.h"
#include "shell/dispatcher.h"
#include "store/result_stage.h"
#include "store/screen_services.h"
#include "store/value_lists.h"

namespace shell {

namespace {
int16_t NotAvailable() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t PageFileRun() { return NotAvailable(); }
int16_t PageInfoRun() { return NotAvailable(); }
int16_t PageDimensionRun() { return NotAvailable(); }
// Of the tools page only the notch items of group 2 run so far.
int16_t PageToolRun() {
  const CommandTriple t = CurrentCommandTriple();
  const int16_t code = t.group == 2 ? notches::NotchSubcommandOfItem(t.item) : int16_t{0};
  if (code == 0) return NotAvailable();
  CommandStateRecord& running = RunningCommand();
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) {
    running.stepValueList = store::ValueEmpty();
    return 1;
  }
  store::HighlightModeSet(store::kHighlightStore);
  const int16_t answer = notches::NotchCommandRun(code, values);
  running.stepValueList = store::ValueEmpty();
  return answer == 0 ? int16_t{0} : int16_t{1};
}
int16_t MacroMenuRun() { return NotAvailable(); }
int16_t EasyGradeCommand(int16_t, int16_t) { return NotAvailable(); }

}  // namespace shell
