// Running the installed command: the undo step around each run, the page
// handler, the repeat from the repeat step, the periodic flush of work file 1
// and the return to the interrupted command; and the input-step driver the
// page handlers use.
// Calls up into macros:: (MacroState, macros/variables/pattern_variables.h).
#include "shell/commands/dispatcher.h"

#include "easyorder/easy_grade_commands.h"
#include "macros/variables/pattern_variables.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_draw.h"
#include "shell/pages/page_dimension.h"
#include "shell/pages/page_edit.h"
#include "shell/pages/page_file.h"
#include "shell/pages/page_group.h"
#include "shell/pages/page_macro.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/input/standard_prompts.h"
#include "shell/startup.h"
#include "shell/screens/system_page.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"
#include "display/input/entry_box_modes.h"

namespace shell {

namespace {

PageHandler overrideHandler = nullptr;

int16_t PageRun(const CommandTriple& t) {
  if (overrideHandler != nullptr) return overrideHandler();
  switch (t.page) {
    case 1: return PageDrawRun();
    case 2: return PageGroupRun();
    case 3: return PageEditRun();
    case 4: return PageDesignRun();
    case 5: return PageFileRun();
    case 6: return PageInfoRun();
    case 7: return PageDimensionRun();
    case 8: return PageToolRun();
    case 10: return MacroMenuRun();
    case 11: return easyorder::EasyGradeCommand(t.group, t.item);
    default: return PageSystemRun();
  }
}

// Writes work file 1 out and opens it again, so that a crash loses at most
// the commands since. When the file cannot be written or opened again the
// user is told and the periodic flush stops: storing into a slot that is no
// longer open would lose every later command silently.
void WorkFileFlush() {
  if (!store::WorkFileIsOpen(1)) return;
  store::WorkFile& wf = store::WorkFileSlot(1);
  const int16_t live = wf.liveCount;
  const int16_t retired = wf.retiredCount;
  // A flush is no change of the pattern: the question at quitting stays as
  // the commands left it.
  const int16_t modified = store::WorkFileModifiedFlag(2);
  int16_t status = store::WorkFileEnvironmentIo(1, store::kEnvRewrite);
  if (store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem) != 0)
    status = 1;
  if (store::WorkFileOpenClose(1, store::kWorkFileOpen, "   ", store::kSystemWorkStem) != 0 ||
      !store::WorkFileIsOpen(1)) {
    PeriodicSave().setting1 = 0;
    IoErrorShow(1);
    return;
  }
  wf.liveCount = live;
  wf.retiredCount = retired;
  store::WorkFileModifiedFlag(modified);
  if (status != 0) {
    PeriodicSave().setting1 = 0;
    IoErrorShow(1);
  }
}

void FlushCount(int16_t resultMode) {
  PeriodicSaveState& s = PeriodicSave();
  if (s.setting1 == 0) return;
  if (resultMode == 1) ++s.counter;
  if (s.setting2 == 1 || s.counter == s.setting1) {
    s.counter = 0;
    s.setting2 = 0;
    WorkFileFlush();
  }
}

bool ArmsEntryBox(const CommandTriple& t) {
  static constexpr int16_t kCommands[][3] = {{1, 6, 1},  {1, 6, 6},  {1, 6, 9}, {2, 7, 2},
                                             {3, 12, 5}, {3, 12, 1}, {8, 6, 3}, {7, 2, 12},
                                             {7, 2, 13}, {7, 9, 6}};
  for (const auto& c : kCommands)
    if (c[0] == t.page && c[1] == t.group && c[2] == t.item) return true;
  return false;
}

}  // namespace

void PageHandlerOverride(PageHandler handler) { overrideHandler = handler; }

int16_t AutoSaveTimer(int16_t) { return 0; }

int16_t CommandDispatch() {
  SplashHide();
  CommandStateRecord& s = RunningCommand();
  s.firstPendingStep = 1;
  InputModeSet(static_cast<int16_t>(s.stepCodes[0] % 10));
  store::ElementStoreLimitReset();
  int16_t r = 1;
  for (;;) {
    store::UndoControl(store::kUndoCommandBegin, 0);
    r = PageRun(s.triple);
    if (r == 1) break;
    FlushCount(s.resultMode);
    if (macros::MacroState().mode == 1) break;
    if (s.repeatStep == 0 || s.depth > 1) break;
    s.firstPendingStep = s.repeatStep;
  }
  CommandStateSwitch(2);
  AutoSaveTimer(3);
  return r;
}

int16_t InputStepsRun(store::ValueHandle* valuesOut) {
  CommandStateRecord& s = RunningCommand();
  const int16_t first = s.firstPendingStep < 1 ? 1 : s.firstPendingStep;
  s.currentStep = first;
  for (;;) {
    const int16_t step = s.currentStep;
    if (step > 5 || s.stepCodes[step - 1] == 0) {
      int16_t last = step == first ? 0 : static_cast<int16_t>(step - 1);
      if (last == 0) {
        last = 1;
        s.stepValues[0] = s.stepValueList;
      }
      s.currentStep = last;
      if (valuesOut != nullptr)
        for (int i = 0; i < last; ++i) valuesOut[i] = s.stepValues[i];
      return last;
    }
    const int16_t code = s.stepCodes[step - 1];
    store::ValueHandle value;
    switch (code / 10) {
      case 2:
        if (code % 10 != s.inputMode && s.stepCodes[1] != 0)
          InputModeSet(static_cast<int16_t>(code % 10));
        value = InputStepPoint(step, 0);
        break;
      case 3: value = InputStepNumber(step, 0); break;
      case 4:
        if (ArmsEntryBox(s.triple)) EntryBoxRun(display::kEntryBoxArm);
        value = InputStepText(step, 0);
        break;
      default: value = InputStepPick(step, 0); break;
    }
    s.stepValues[step - 1] = value;
    if (s.inputEndState != 0) return -1;
    if (store::ValueIsEmpty(value)) {
      if (step >= 5) return -1;
      if (s.stepCodes[step] != 0) return -1;
    }
    s.currentStep = static_cast<int16_t>(step + 1);
  }
}

}  // namespace shell
