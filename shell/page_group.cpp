// Menu page 2, groups and views: the zoom and view commands of group 1 and
// the window layouts of group 2, with the zoom operation they share. The
// other groups (grid, drawing attributes, sizes, element attributes, areas,
// selections, element groups, the grading status) are not built yet and
// say so.
#include <algorithm>
#include <cstring>

#include "display/input_wait.h"
#include "display/pick.h"
#include "display/text_element.h"
#include "display/view.h"
#include "macros/pattern_variables_standin.h"
#include "shell/command_state.h"
#include "shell/dispatcher.h"
#include "shell/command_table.h"
#include "shell/highlight.h"
#include "shell/input_step.h"
#include "shell/page_handlers_standin.h"
#include "shell/prompt_line.h"
#include "shell/zoom.h"
#include "store/screen_services.h"
#include "store/value_lists.h"
#include "store/work_file.h"

namespace shell {

namespace {

constexpr int16_t kAnswerFinished = 1;
constexpr int16_t kAnswerAgain = 0;
constexpr int16_t kZoomRealScale = 15;
constexpr int16_t kLayoutKeepAspect = 6;

int16_t ViewCount() {
  int16_t window = 0, count = 0;
  display::ViewWindowManage(6, &window, nullptr, &count);
  return count;
}

// With more than one view the user clicks the view the command acts on;
// false when the input ended instead.
bool WindowAsk(store::ValueHandle* point) {
  *point = store::ValueEmpty();
  if (ViewCount() <= 1) return true;
  InputModeSet(1);
  *point = InputStepPoint(0, -1, MessageTextGet(messages::kCategoryExchange, "qex2002"));
  return !(store::ValueIsEmpty(*point) && InputEndState() >= 1);
}

float NumberOf(store::ValueHandle v) {
  return v.kind == store::kValueNumber ? store::ValueNumberGet(v) : 0.0f;
}

// Group 1: zoom and scale.
int16_t ZoomGroup(int16_t item, const store::ValueHandle* v) {
  const store::ValueHandle p1 = store::ValueListItems(v[0], 1, 1);
  const store::ValueHandle p2 =
      store::ValueCount(v[0]) >= 2 ? store::ValueListItems(v[0], 2, 2) : store::ValueEmpty();
  store::ValueHandle window = store::ValueEmpty();
  switch (item) {
    case 1: display::ViewRedraw(1, 0, nullptr, 0.0f); return kAnswerAgain;
    case 2:
      if (store::ValueIsEmpty(v[0])) return kAnswerFinished;
      if (!WindowAsk(&window)) return kAnswerFinished;
      if (store::ValueIsEmpty(window)) window = p1;
      ZoomCommandRun(2, window, p1, p2, static_cast<float>(store::ValueCount(v[0])));
      return kAnswerAgain;
    case 7:
      if (store::ValueIsEmpty(v[0])) return kAnswerFinished;
      ZoomCommandRun(7, ViewCount() > 1 ? p1 : store::ValueEmpty(), p1, p2,
                     static_cast<float>(store::ValueCount(v[0])));
      return kAnswerAgain;
    case kZoomRealScale:
      // The real-size scale and its calibration are not built yet.
      store::NotAvailableTell();
      return kAnswerFinished;
    case 3:
      if (display::PieceExtentFlag()) {
        const char* text = MessageTextGet(messages::kCategoryExchange, "qex2001");
        PromptLineShow(1, text, static_cast<int16_t>(std::strlen(text)), 3);
        display::PieceExtent(1);
      }
      [[fallthrough]];
    default:
      if (!WindowAsk(&window)) return kAnswerFinished;
      ZoomCommandRun(item, window, p1, p2, NumberOf(v[0]));
      return kAnswerAgain;
  }
}

// Group 2: the view windows, arranged anew.
int16_t WindowsGroup(int16_t item) {
  int16_t layout = 0;
  if (item >= 1 && item <= 5) layout = item;
  if (item == 11) layout = kLayoutKeepAspect;
  if (layout == 0) {
    // Windows of the user's own, removed, swapped or switched to the
    // marker: not built yet.
    store::NotAvailableTell();
    return kAnswerFinished;
  }
  display::ViewWindowRedraw(0);
  display::ViewLayoutArrange(layout);
  display::ViewRedraw(1, 0, nullptr, 0.0f);
  store::WorkFileModifiedFlag(1);
  return kAnswerAgain;
}

}  // namespace

int16_t PageGroupRun() {
  CommandStateRecord& running = RunningCommand();
  const CommandTriple c = running.triple;
  if (c.group == 4 && (c.item == 16 || c.item == 17)) {
    // Texts in the stroke font (16) or in installed fonts (17), kept for the
    // next start; every view shows the texts the new way.
    display::DrawFontSettingSave(c.item);
    display::ViewRedraw(1, 0, nullptr, 0.0f);
    return kAnswerFinished;
  }
  if (c.group != 1 && c.group != 2) {
    store::NotAvailableTell();
    return kAnswerFinished;
  }
  running.stepValueList = store::ValueEmpty();
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) return kAnswerFinished;
  const int16_t answer = c.group == 1 ? ZoomGroup(c.item, values) : WindowsGroup(c.item);
  if (macros::MacroState().mode == 1) LastStoredListSet(running.stepValueList);
  return answer;
}

}  // namespace shell
