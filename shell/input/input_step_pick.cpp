// The pick step (elements picked one click at a time, taken back with
// Backspace, ended by the right button or Enter) and the chain pick that
// follows elements meeting end to end.
// Calls up into display:: (ElementPick, ViewDrawElements, ViewSelect).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_step.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_record.h"
#include "shell/input/input_step_internal.h"
#include "shell/input/pick_values.h"
#include "geometry/values/value_queries.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/views/world_screen_modes.h"

namespace shell {

namespace {

using step::Next;
using step::StepInput;

// The element under a click, appended to the list as a reference with the
// pick position. False when the click hit nothing.
bool PickAt(const StepInput& in) {
  int16_t point[2] = {in.screen[0], in.screen[1]};
  store::ValueHandle hits;
  int16_t count = 0;
  display::ElementPick(display::kPickPoint, 0, point, &hits, &count);
  if (count <= 0) return false;
  int16_t file = 0, element = 0;
  // Only the first hit is taken, even when several elements lie under the point. A nonzero status
  // or an element number of 0 or less counts as a miss, and nothing is appended.
  if (store::ValueElementRef(store::ValueListItems(hits, 1, 1), file, element) != 0 || element <= 0)
    return false;
  geometry::PointF world = in.world;
  // The reference keeps the screen and world position and the view along with the file and element
  // numbers; the chain pick later reads the pick point and the view back from it.
  const store::ValueHandle ref = ValueListMake(1, in.screen, &world, in.view, file, element);
  if (store::ValueIsEmpty(ref)) return false;
  CommandStateRecord& s = RunningCommand();
  // New picks go to the end of the list, which is what lets Backspace take back the latest one.
  s.stepValueList = store::ValueListCombine(s.stepValueList, ref);
  // An element of file 2 is passed as a negative number: element 7 goes in as -7, while from
  // another file it stays 7.
  display::ViewDrawElements(display::kDrawElement, 0,
                            file == 2 ? static_cast<int16_t>(-element) : element, 9);
  return true;
}

}  // namespace

// Each pass waits for one input and offers it in turn to the step codes, the cancel test, the
// finish, Backspace, the click, the macro symbols and finally the command analysis. The first that
// takes it ends the pass, so the order decides what an input means. The picks live in the running
// command's record, not in a local.
store::ValueHandle InputStepPick(int16_t line, int16_t count, const char* text) {
  step::Begin(1, line, count, text);
  CommandStateRecord& s = RunningCommand();
  for (;;) {
    int16_t collected = 0;
    if (step::PassBegin(collected)) return s.stepValueList;
    PromptMessageSet(2, 0, 0);
    StepInput in;
    int16_t anchor[2];
    CurrentScreenPoint(anchor);
    step::Wait(2, anchor, in);

    store::ValueHandle code;
    const int codeKind = step::Code(in, &code);
    // Kind 2 makes the code itself the answer, in place of the picks collected so far; kind 1 only
    // shows the picks again and waits on.
    if (codeKind == 2) return code;
    if (codeKind == 1) {
      step::PicksRedraw(s.stepValueList, 9);
      continue;
    }
    if (step::Abandoned(in, collected, 19999)) return store::ValueEmpty();

    const int16_t wanted = s.stepWantedCount;
    const bool lineEnded = in.eventKind == kReaderLineEnded && in.length == 0;
    // The right button finishes only when the wanted count is 0 or less. An empty Enter finishes
    // at any count, so a caller that wants 3 elements may get fewer, or an empty list.
    if ((in.eventKind == kReaderMouse && in.button == 2 && wanted <= 0) ||
        (lineEnded && in.button == 1)) {
      step::MacroListEnd();
      step::End();
      return s.stepValueList;
    }
    if (lineEnded && in.button == 3) {
      // The last pick is redrawn before it is dropped, because afterwards the list no longer holds
      // it.
      step::PicksRedraw(store::ValueListItems(s.stepValueList, collected, collected), -1);
      s.stepValueList = step::ListDropLast(s.stepValueList);
      continue;
    }
    // A click that hits nothing is not used up here; it goes on to the analysis below.
    if (in.eventKind == kReaderMouse && PickAt(in)) {
      step::MacroValueGiven(macros::kRecordPick);
      continue;
    }
    if (step::MacroSymbolGiven(in, macros::kListPick)) continue;
    // The wanted count can be negative, so its size is compared: with -1 a typed text is kept only
    // while the typed count is still 0, and with 0 no text is kept.
    if (in.eventKind == kReaderLineEnded && in.length > 0 && step::MacroRecording() &&
        !step::MacroControlText(in.text, in.length) && MacroTypedCount() < std::abs(wanted)) {
      step::MacroTextKeep(in.text, in.length);
      // A name typed at a pick prompt names the value picked next.
      macros::MacroPendingAdd(in.text, in.length);
    }
    float number = 0.0f;
    const int16_t result = step::Analyse(in, kChainTypedNames, &number);
    if (step::AnalysisOutcome(result, number, store::ValueEmpty(), true) == Next::EndEmpty) {
      step::End();
      return store::ValueEmpty();
    }
    step::PicksRedraw(s.stepValueList, 9);
  }
}

}  // namespace shell

namespace shell {

namespace {

constexpr int16_t kChainMessages = 12;  // message category of the chain question
// Chain ends closer than this (drawing units) meet.
constexpr float kChainJoinTolerance = 0.05f;
// Half side of the pick box around a chain end, pixels.
constexpr int16_t kChainPickPixels = 2;

// File and element numbers are compared, not handles, so two picks of one element at different
// positions are the same. A value that is no element reference equals nothing, not even itself.
bool SameElement(store::ValueHandle a, store::ValueHandle b) {
  int16_t fa = 0, ea = 0, fb = 0, eb = 0;
  if (store::ValueElementRef(a, fa, ea) != 0 || store::ValueElementRef(b, fb, eb) != 0)
    return false;
  return ea > 0 && fa == fb && ea == eb;
}

bool InList(store::ValueHandle list, store::ValueHandle item) {
  const int16_t n = store::ValueCount(list);
  for (int16_t i = 1; i <= n; ++i)
    if (SameElement(store::ValueListItems(list, i, i), item)) return true;
  return false;
}

float Distance(geometry::PointF a, geometry::PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Follows the chain from element to element: take the far end of the current one, look for
// elements ending there, go on with the only one or ask. An element already in the chain is never
// accepted again, so the walk ends. Where it cannot go on, the chain so far is returned.
store::ValueHandle InputStepPickSecond(int16_t mode, store::ValueHandle first,
                                       store::ValueHandle second) {
  if (store::ValueIsEmpty(first)) return store::ValueEmpty();
  store::ValueHandle current = first;
  // In mode 2 the walk begins with the second element, and the first is not put into the chain; it
  // still supplies the view and the first reference point.
  if (mode == 2) {
    if (store::ValueIsEmpty(second)) return store::ValueEmpty();
    current = second;
    step::PicksRedraw(second, -1);
  }
  geometry::PointF start;
  if (!geometry::ValuePointGet(
          geometry::ElementPointAlong(current, 0.0f, geometry::ValuePickPoint(current)), start))
    return store::ValueEmpty();
  int16_t view = 0, position[2] = {};
  display::ValuePositionGet(first, view, position);
  display::ViewSelect(view);
  // The picking below needs a view that is open, so the current window stands in when the one
  // stored with the pick has no slot.
  if (display::ViewSlotOf(view) == 0) view = step::CurrentWindow();
  store::ValueHandle reference = geometry::ValuePickPoint(first);

  store::ValueHandle chain;
  for (;;) {
    chain = store::ValueListCombine(chain, current);
    const store::ValueHandle farValue =
        geometry::ElementPointAlong(current, geometry::ValueLength(current), reference);
    geometry::PointF farEnd;
    if (!geometry::ValuePointGet(farValue, farEnd)) return chain;
    // Back at the start the outline is closed. This also ends the chain after a single element
    // whose far end falls on its own start.
    if (Distance(farEnd, start) <= kChainJoinTolerance) return chain;

    int16_t screen[2];
    display::ViewWorldToScreen(display::kWorldToPixels, &farEnd, screen);
    // An end at pixel 100, 50 gives the box 98, 48 to 102, 52.
    const int16_t box[4] = {static_cast<int16_t>(screen[0] - kChainPickPixels),
                            static_cast<int16_t>(screen[1] - kChainPickPixels),
                            static_cast<int16_t>(screen[0] + kChainPickPixels),
                            static_cast<int16_t>(screen[1] + kChainPickPixels)};
    store::ValueHandle found;
    int16_t count = 0;
    display::ElementPick(display::kPickTouching, view, box, &found, &count);
    // The current element normally touches the box around its own end, so a single hit means that
    // nothing follows.
    if (count <= 1) return chain;

    store::ValueHandle candidate;
    int candidates = 0;
    for (int16_t i = 1; i <= store::ValueCount(found); ++i) {
      const store::ValueHandle item = store::ValueListItems(found, i, i);
      bool joins = false;
      if (!SameElement(item, current) && !InList(chain, item)) {
        store::ValueHandle a, b;
        geometry::PointF p, q;
        geometry::ValueEndPoints(item, a, b, p, q);
        // Touching the box is not enough, as an element may merely pass through it. One of its
        // ends must meet the far end, and either will do, so the direction it was drawn in does
        // not matter.
        joins = std::min(Distance(p, farEnd), Distance(q, farEnd)) <= kChainJoinTolerance;
      }
      if (joins) {
        candidate = item;
        ++candidates;
      }
      step::PicksRedraw(item, joins ? 2 : -1);
    }
    // The next element is measured from the joint just reached, whether it is found here or picked
    // by the user, so this must come before both branches.
    reference = farValue;
    if (candidates == 1) {
      current = candidate;
      continue;
    }
    // A fork (or a gap): the user chooses how the chain goes on.
    for (;;) {
      // The nested pick step collects in the running command's list; the chain is kept in a local
      // and is not mixed with it.
      const store::ValueHandle answer =
          InputStepPick(0, -1, MessageTextGet(kChainMessages, "qcpick1"));
      if (store::ValueIsEmpty(answer)) return chain;
      const store::ValueHandle picked = store::ValueListItems(answer, 1, 1);
      if (InList(chain, picked)) {
        store::Beep(1);
        continue;
      }
      // The user's choice is not tested for distance, so it may carry the chain across a gap.
      current = picked;
      break;
    }
  }
}

}  // namespace shell
