// The point step: points from clicks (snapped to the grid, locked to the
// axes or the diagonal with Shift), from typed coordinates (absolute or
// relative to the last point), and from the point commands of the input
// modes run nested on the click; with the preview of the collected points
// and the rubber band of the wait.
// Calls up into display:: (GridSnap, the view transform, the drawing
// colour) for the snap and the preview.
#include <cstdlib>
#include <cstring>

#include "digitize/image_trace.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "shell/hooks/child_programs.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/highlight.h"
#include "shell/input/input_state.h"
#include "shell/input/input_step.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_jump.h"
#include "macros/record/macro_record.h"
#include "shell/input/input_step_internal.h"
#include "shell/input/pick_values.h"
#include "shell/input/prompt_line.h"
#include "store/screen_services.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/views/window_list_modes.h"

namespace shell {

namespace {

using step::Next;
using step::StepInput;

// The collected points drawn in colour (8 shows them, 0 erases them): a
// curve through three or more when the preview asks for one, else the
// segments between them.
void PreviewDraw(store::ValueHandle list, int16_t colour) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t keptColour = attrs.colour;
  const int16_t keptMode = HighlightModeGet();
  HighlightModeSet(kHighlightDraw);
  attrs.colour = colour;
  const bool curve = store::ValueCount(list) >= 3 && PointPreviewCurve() == 1;
  HighlightListDraw(curve ? geometry::CurveValueMake(list) : geometry::LineValueMake(0, list));
  attrs.colour = keptColour;
  HighlightModeSet(keptMode);
}

// Shift held: the point moves onto the horizontal, the vertical or the
// 45-degree diagonal through the last collected point, whichever it is
// nearest; the diagonal keeps x.
geometry::PointF AxisLock(geometry::PointF p, geometry::PointF last) {
  const float dx = std::abs(p.x - last.x);
  const float dy = p.y - last.y;
  if (2.0f * std::abs(dy) < dx) return {p.x, last.y};
  if (2.0f * dx < std::abs(dy)) return {last.x, p.y};
  return {p.x, dy >= 0.0f ? last.y + dx : last.y - dx};
}

void Append(store::ValueHandle v) {
  CommandStateRecord& s = RunningCommand();
  s.stepValueList = store::ValueListCombine(s.stepValueList, v);
}

// The cursor kind of the wait by input mode and points collected.
int16_t CursorKind(int16_t mode, int16_t collected) {
  if (mode >= 2) return collected >= 1 ? int16_t{-2} : int16_t{2};
  if (mode == 0 && collected == 1) return 0;
  if (mode == 1 && collected >= 1) return -1;
  return 1;
}

// The name of the point command of input mode 2-6 (up to its first blank).
int16_t PointCommandName(int16_t mode, char out[13]) {
  const char* slot = CommandStartupTexts().cmdig[mode - 1];
  int16_t n = 0;
  while (n < 12 && slot[n] != 0 && slot[n] != ' ') {
    out[n] = slot[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

// A click in input modes 0 and 1: a screen pick position at the snapped
// (and, with Shift, locked) world point.
Next PointFromClick(const StepInput& in, int16_t collected) {
  CommandStateRecord& s = RunningCommand();
  if (in.view == 0 && s.inputMode == 1) {
    store::Beep(1);
    return Next::Wait;
  }
  geometry::PointF world = CurrentWorldPoint();
  display::GridSnap(&world);
  // While recording, a click on a recorded point takes that point, so that
  // the line names its symbol.
  if (store::MacroRecordingNow()) {
    int16_t symbol = 0, item = 0;
    geometry::PointF recorded{};
    if (geometry::ValuePointGet(macros::MacroPointSnap(world.x, world.y, &symbol, &item), recorded))
      world = recorded;
  }
  LastPointSet(world);
  if (collected >= 1 && KeyStateGet(2) == 1) {
    geometry::PointF last;
    if (geometry::ValuePointGet(store::ValueListItems(s.stepValueList, collected, collected), last))
      world = AxisLock(world, last);
  }
  CurrentWorldPointSet(world);
  int16_t screen[2];
  CurrentScreenPoint(screen);
  Append(ValueListMake(2, screen, &world, in.view != 0 ? in.view : int16_t{1}, 0, 0));
  step::MacroValueGiven(macros::kRecordPoint);
  return Next::Wait;
}

// A click in input modes 2-6: the point command of the mode runs nested and
// takes the click as its own first input; the point it delivers comes back
// into this step's list when the command ends.
Next PointFromCommand(int16_t mode) {
  StepInput named;
  named.eventKind = kReaderLineEnded;
  named.button = 1;
  named.length = PointCommandName(mode, named.text);
  PendingClickFlagSet(1);
  float number = 0.0f;
  if (step::Analyse(named, kChainPointCommands, &number) != 1) {
    PendingClickFlagSet(0);
    store::Beep(1);
    return Next::Wait;
  }
  const bool keepNumber = mode == 2 || mode == 5 || mode == 6;
  const store::ValueHandle handed = keepNumber ? CurrentNumberValue() : store::ValueEmpty();
  const Next next = step::RunNested(handed) == 1 ? Next::EndEmpty : Next::Wait;
  PendingClickFlagSet(0);
  return next;
}

// The view a typed coordinate belongs to: the one under the pointer, else
// the current one when any view is open.
int16_t TypedView() {
  const InputState& in = InputStateCurrent();
  int16_t window = 0, found = 0, point[2] = {in.mouseX, in.mouseY};
  if (display::ViewWindowManage(display::kWindowAtPoint, &window, point, &found) == 0 &&
      window != 0)
    return window;
  const int16_t current = step::CurrentWindow();
  return display::ViewSlotOf(current) != 0 ? current : int16_t{0};
}

// A typed text: a coordinate makes a point, a number becomes the current
// number; 1 when the text was neither.
int PointFromText(const StepInput& in) {
  CommandStateRecord& s = RunningCommand();
  const geometry::PointF last = LastPoint();
  CurrentWorldPointSet(last);
  float point[2] = {last.x, last.y};
  float number = 0.0f;
  int16_t result = 1;
  TypedCoordParse(in.text, in.length, point, &number, &result);
  if (result == 3) {
    CurrentNumberValueSet(store::ValueNumberMake(number));
    return 0;
  }
  if (result != 2) return 1;
  const int16_t view = TypedView();
  if (view == 0 && s.inputMode != 0) {
    store::Beep(1);
    return 0;
  }
  if (view != 0) display::ViewSelect(view);
  geometry::PointF world{point[0], point[1]};
  display::GridSnap(&world);
  int16_t screen[2];
  display::ViewWorldToScreen(display::kWorldToPixels, &world, screen);
  CurrentWorldPointSet(world);
  CurrentScreenPointSet(screen);
  LastPointSet(world);
  Append(ValueListMake(2, screen, &world, view != 0 ? view : int16_t{1}, 0, 0));
  return 0;
}

}  // namespace

store::ValueHandle InputStepPoint(int16_t line, int16_t count, const char* text) {
  step::Begin(2, line, count, text);
  CommandStateRecord& s = RunningCommand();
  for (;;) {
    int16_t collected = 0;
    if (step::PassBegin(collected)) return s.stepValueList;
    const store::ValueHandle shown = s.stepValueList;
    if (collected >= 2) PreviewDraw(shown, 8);
    int16_t anchor[2];
    CurrentScreenPoint(anchor);
    if (collected >= 1) {
      geometry::PointF last;
      if (geometry::ValuePointGet(store::ValueListItems(shown, collected, collected), last)) {
        CurrentWorldPointSet(last);
        display::ViewWorldToScreen(display::kWorldToPixels, &last, anchor);
        CurrentScreenPointSet(anchor);
        int16_t lock[2] = {anchor[0], anchor[1]};
        CursorAxisSnap(0, lock);
      }
    }
    if (s.inputMode >= 2 && s.inputMode <= 6) {
      char name[13];
      const int16_t n = PointCommandName(s.inputMode, name);
      PromptLineShow(kPromptAppend, name, n, 3);
    }
    PromptMessageSet(2, 0, 0);
    StepInput in;
    step::Wait(CursorKind(s.inputMode, collected), anchor, in);
    if (collected >= 2) PreviewDraw(shown, 0);
    // A button of the trace screen was hit: the step ends empty so that the
    // trace loop gets control.
    if (in.eventKind == kReaderMouse && digitize::ImageTraceIsPicking() == 0) {
      step::End();
      return store::ValueEmpty();
    }

    store::ValueHandle code;
    const int codeKind = step::Code(in, &code);
    if (codeKind == 2) return code;
    if (codeKind == 1) continue;
    if (step::Abandoned(in, collected, 19999)) return store::ValueEmpty();

    const int16_t wanted = s.stepWantedCount;
    if (in.eventKind == kReaderMouse && in.button == 2 && wanted <= 0) {
      step::MacroListEnd();
      step::End();
      return s.stepValueList;
    }
    if (in.eventKind == kReaderLineEnded && in.length == 0 && in.button == 3) {
      s.stepValueList = step::ListDropLast(s.stepValueList);
      continue;
    }
    Next next = Next::Wait;
    float number = 0.0f;
    int16_t result = -1;  // -1: nothing left to analyse
    if (in.eventKind == kReaderMouse) {
      result = step::Analyse(in, kChainPointCommands, &number);
      if (result == 0) {
        next = s.inputMode >= 2 ? PointFromCommand(s.inputMode) : PointFromClick(in, collected);
        result = -1;
      }
    } else if (step::MacroSymbolGiven(in, macros::kListDig)) {
      continue;
    } else if (in.eventKind == kReaderLineEnded && in.length > 0) {
      if (step::MacroRecording() && !step::MacroControlText(in.text, in.length) &&
          MacroTypedCount() <= std::abs(wanted))
        step::MacroTextKeep(in.text, in.length);
      if (PointFromText(in) != 0) result = step::Analyse(in, kChainPointCommands, &number);
    } else {
      result = step::Analyse(in, kChainPointCommands, &number);
    }

    if (result >= 0) {
      const int16_t item = step::PointCommandItem();
      const bool command = result == 1 || (result >= 20000 && result <= 29999);
      if (command && item != 0) {
        // A point command chosen while the step waits only changes how
        // clicks become points.
        s.inputMode = item;
      } else {
        const store::ValueHandle handed = s.inputMode == 2 || s.inputMode == 5 || s.inputMode == 6
                                              ? CurrentNumberValue()
                                              : store::ValueEmpty();
        next = step::AnalysisOutcome(result, number, handed, false);
      }
    }
    if (next == Next::EndEmpty) {
      step::End();
      return store::ValueEmpty();
    }
  }
}

}  // namespace shell
