// The drawing page's frame: one pass of a page-1 command (image-trace
// question, drawing attributes kept, input steps, pick guard, the group's
// operation, the commit of its result), and the small groups: points, point
// marks, outlines, regions, hatching and printing.
// Calls up: digitize::ImageTraceMenuTool (digitize/), editing::
// EditCommandGuard and friends (editing/), plot:: outline, hatch and
// print operations (plot/), macros::MacroState, macros::MacroRecordPick
// (macros/), display::DrawAttrsCurrent (display/).
#include "shell/pages/page_draw.h"

#include "digitize/image_trace.h"
#include "display/draw_attrs.h"
#include "editing/graded/graded_checks.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "macros/record/macro_record.h"
#include "macros/variables/pattern_variables.h"
#include "plot/decor/outline_combine.h"
#include "plot/decor/hatch_commands.h"
#include "plot/layout/print_area.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_draw_internal.h"
#include "shell/input/pick_values.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "geometry/point_angle_types.h"

namespace shell {

namespace page_draw {

// The result mode is set before the draw call, so the value is handled in the running command's
// mode. The step value list and the last stored list both take the returned handle rather than the
// one passed in, so they always agree.
store::ValueHandle Commit(store::ValueHandle value, bool madeRecorded) {
  HighlightModeSet(RunningCommand().resultMode);
  const store::ValueHandle stored =
      madeRecorded ? HighlightListDraw(value) : HighlightListDrawSelfRecorded(value);
  RunningCommand().stepValueList = stored;
  LastStoredListSet(stored);
  return stored;
}

// The emptiness test comes before the read, so an optional number left out counts as 0.
float NumberOf(store::ValueHandle v) {
  return store::ValueIsEmpty(v) ? 0.0f : store::ValueNumberGet(v);
}
float CurrentNumber() { return NumberOf(CurrentNumberValue()); }
bool MacroRecording() { return macros::MacroState().mode == 1; }

store::ValueHandle SideOrPick(const DrawPass& p) {
  return Has(p.v[3]) ? p.v[3] : geometry::ValuePickPoint(p.v[0]);
}

// V1 is required for every item. The cases fill p.result and leave storing it to PassRun.
int16_t DrawPoints(DrawPass& p) {
  const store::ValueHandle v1 = p.v[0];
  if (!Has(v1)) return kPassEnd;
  bool record = false;
  switch (p.triple.item) {
    case 1: p.result = v1; break;
    case 2:
      p.result = geometry::ElementPointAlong(v1, CurrentNumber(), geometry::ValuePickPoint(v1));
      break;
    case 3: p.result = geometry::ElementMidPoint(v1); break;
    case 4:
      // Both picks must hold exactly one element; a list of two is refused like an empty one.
      if (store::ValueCount(v1) != 1 || store::ValueCount(p.v[1]) != 1) return kPassEnd;
      p.result = geometry::ElementIntersection(v1, p.v[1], geometry::ValuePickPoint(v1));
      break;
    case 5: {
      // The pick serves as both the point to project and the reference point, so the user gives no
      // second point; item 9 passes V2 in both places instead.
      const store::ValueHandle pick = geometry::ValuePickPoint(v1);
      p.result = geometry::ElementFootPoint(v1, pick, pick);
      break;
    }
    case 6:
      // The typed number is a fraction of the length here, where item 2 takes it as a distance:
      // 0.25 on an element of length 80 gives 20.
      p.result = geometry::ElementPointAlong(v1, CurrentNumber() * geometry::ValueLength(v1),
                                             geometry::ValuePickPoint(v1));
      break;
    case 7: {
      geometry::PointF at{};
      // A value that does not decode to a point leaves the last point unchanged.
      if (geometry::ValuePointGet(v1, at)) LastPointSet(at);
      break;
    }
    case 8: p.result = geometry::PointValueCorner(v1, p.v[1]); break;
    case 9:
      p.result = geometry::ElementFootPoint(v1, p.v[1], p.v[1]);
      record = true;
      break;
    case 10:
      // V1 and V3 are required. V2 and V5 are read as numbers and fall back to 0, and a missing V4
      // falls back to the pick on V1.
      if (!Has(p.v[2])) return kPassEnd;
      p.result = geometry::PointAtAngle(geometry::kAngleSquare, NumberOf(p.v[4]), v1, p.v[2],
                                        NumberOf(p.v[1]), SideOrPick(p));
      record = true;
      break;
    default: break;
  }
  // Reached with record set for items 9 and 10. It runs before PassRun commits, so the macro call
  // gets the constructed point, not the handle the result stage returns.
  if (record && MacroRecording()) macros::MacroRecordPick(&p.result, -1);
  return kPassCommit;
}

int16_t DrawMarks(DrawPass& p) {
  if (!Has(p.v[0])) return kPassEnd;
  const int16_t item = p.triple.item;
  if (item != 1 && item != 2) return kPassCommit;
  // The pen kind must still be set when PassRun commits, so it is not put back here; AttrsKept in
  // PageDrawRun restores it afterwards.
  display::DrawAttrsCurrent().penKind = item == 1 ? 4 : 12;
  p.result = store::ValueListItems(p.v[0], 1, 1);
  return kPassCommit;
}

// Outlines (14), regions (15), hatching (16) and printing (17).
int16_t DrawOutlines(DrawPass& p) {
  const store::ValueHandle v1 = p.v[0];
  const int16_t item = p.triple.item;
  const bool picked = store::ValueCount(v1) >= 1;
  switch (p.triple.group) {
    case 14:
      if (!picked) return kPassEnd;
      if (item == 1) p.result = plot::OutlineCombine(v1);
      // The explode works on the picked elements directly and yields no result value, so the
      // command ends without a commit.
      if (item == 2) {
        plot::OutlineExplodeGraded(v1);
        return kPassEnd;
      }
      return kPassCommit;
    case 15:
      if (!picked) return kPassEnd;
      if (item == 1) p.result = plot::OutlineRegionCombine(v1);
      return kPassCommit;
    case 16:
      if (item == 1) {
        plot::HatchFolderChoose();
        return kPassEnd;
      }
      if (item == 2 || item == 3) {
        if (!picked) return kPassEnd;
        if (item == 2)
          p.result = plot::HatchApplyCommand(v1);
        else
          plot::HatchTableMakeCommand(v1);
      }
      return kPassCommit;
    // Group 17 lands here, since GroupRun sends this handler groups 14 to 17 and the others have
    // cases. Nothing need be picked for items 2 and 3, which ignore V1.
    default: {
      int16_t answer = 0;
      if (item == 1) answer = plot::PrintBoxArea(v1);
      if (item == 2) answer = plot::PrintViewArea();
      if (item == 3) answer = plot::PrintPickedArea();
      return answer == 1 ? kPassEnd : kPassCommit;
    }
  }
}

}  // namespace page_draw

namespace {

// The colour and the pen kind a pass may change for its commit, given back
// on every way out.
class AttrsKept {
 public:
  AttrsKept()
      : colour_(display::DrawAttrsCurrent().colour),
        penKind_(display::DrawAttrsCurrent().penKind) {}
  ~AttrsKept() {
    display::DrawAttrsCurrent().colour = colour_;
    display::DrawAttrsCurrent().penKind = penKind_;
  }
  // Copying is barred because a second object would write the old attributes back again when it is
  // destroyed, perhaps over newer ones.
  AttrsKept(const AttrsKept&) = delete;
  AttrsKept& operator=(const AttrsKept&) = delete;

 private:
  int16_t colour_;
  int16_t penKind_;
};

// Groups 9 to 13 and 14 to 17 share a handler, which tells them apart again by p.triple.group.
int16_t GroupRun(page_draw::DrawPass& p) {
  using namespace page_draw;
  switch (p.triple.group) {
    case 1: return DrawPoints(p);
    case 2: return DrawLines(p);
    case 3: return DrawArcs(p);
    case 4: return DrawCircles(p);
    case 5: return DrawCurves(p);
    case 6: return DrawTexts(p);
    case 7: return DrawOffsets(p);
    case 8: return DrawMarks(p);
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: return DrawPictures(p);
    case 14:
    case 15:
    case 16:
    case 17: return DrawOutlines(p);
    default: return kPassCommit;
  }
}

}  // namespace

int16_t PageDrawRun() {
  if (digitize::ImageTraceMenuTool() == 0) return 1;
  // Declared before the handler runs and destroyed on return, so the commit inside PassRun still
  // sees the changed colour and pen kind.
  AttrsKept kept;
  page_draw::DrawPass p;
  p.triple = CurrentCommandTriple();
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) return 1;
  // The input steps fill up to ten slots; a pass keeps the first five, so values[0] becomes V1 and
  // values[4] V5.
  for (int i = 0; i < 5; ++i) p.v[i] = values[i];
  // A guard answer of 1 skips the operation but returns 0, so the dispatcher runs another pass
  // instead of ending the command.
  if (editing::EditCommandGuard(1, p.triple.group, p.triple.item, p.v) == 1) return 0;
  return page_draw::PassRun(p);
}

// Handlers that commit for themselves, such as DrawOffsets, answer 0 or 1 and pass straight
// through, so their result is not stored twice. An answer of 2 is turned into one commit and a 0.
int16_t page_draw::PassRun(DrawPass& p) {
  const int16_t answer = GroupRun(p);
  if (answer != kPassCommit) return answer;
  Commit(p.result);
  return 0;
}

}  // namespace shell
