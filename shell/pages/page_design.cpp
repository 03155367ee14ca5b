// Menu page 4, design operations. Splitting elements at a cutting element
// (group 1) and the checks of the dart commands (group 6) are
// done here; every other group hands the whole command to a design,
// editing or grading operation, which asks for its own input. Those
// commands have no repeat step: a pass answers 0 for them, and without a
// repeat step the command ends all the same.
#include <algorithm>
#include <array>

#include "display/panels/panels.h"
#include "drafting/cuts/cut_open.h"
#include "drafting/darts/dart_drag_rotate.h"
#include "drafting/darts/dart_rotate.h"
#include "drafting/cuts/spread.h"
#include "drafting/darts/tuck.h"
#include "editing/dart_insert.h"
#include "editing/graded/graded_checks.h"
#include "editing/transform/mouse_drag.h"
#include "geometry/values/value_access.h"
#include "drafting/cuts/graded_cut_open.h"
#include "macros/variables/pattern_variables.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/edit_repair.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/pages/page_design_internal.h"
#include "shell/pages/page_edit.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "notches/followup_modes.h"
#include "notches/snapshot_modes.h"

namespace shell {

namespace page_design {

using store::ValueHandle;

namespace {

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }
int16_t Count(ValueHandle v) { return store::ValueCount(v); }
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

bool Splittable(ValueHandle e) {
  const int16_t kind = geometry::ValueGeomGet(e).kind;
  return kind == store::kValueLine || kind == store::kValueArc || kind == store::kValueCurve;
}

// Splits E at its crossing with the cutting element through the one split
// the graded operations use too. false when the split failed, which stops
// the command; a cutter that crosses E nowhere on it leaves E as it is.
bool SplitOne(ValueHandle e, ValueHandle cutter) {
  const ValueHandle pick = geometry::ValuePickPoint(e);
  if (Empty(geometry::ElementIntersection(e, cutter, pick))) return true;
  notches::EditSnapshot snapshot;
  notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, e);
  bool missed = false;
  const ValueHandle parts = editing::ElementSplitAtCrossing(e, cutter, pick, &missed);
  if (Empty(parts)) return missed;
  // In a macro being recorded the new part is what was stored last.
  if (macros::MacroState().mode == 1 && macros::MacroState().runState != -1)
    LastStoredListSet(store::ValueListCombine(Item(parts, 2)));
  notches::EditFollowUpRun(snapshot, notches::kFollowUpSplit, parts);
  return true;
}

}  // namespace

int16_t SplitAtCutter(ValueHandle v1, ValueHandle v2) {
  if (Empty(v2) || Count(v1) < 1) return 1;
  const ValueHandle cutter = Item(v2, 1);
  // The cleaned pick list has room for kCleanedRoom items: a larger pick is
  // cleaned and split in batches of that many.
  for (int16_t from = 1; from <= Count(v1); from = static_cast<int16_t>(from + kCleanedRoom)) {
    const int16_t to = static_cast<int16_t>(std::min<int>(from + kCleanedRoom - 1, Count(v1)));
    std::array<ValueHandle, notches::kPickDropMax> cleaned{};
    notches::PickSeamLinesDrop(store::ValueListItems(v1, from, to), cleaned.data());
    for (int16_t i = 0; i <= to - from; ++i) {
      const ValueHandle e = cleaned[static_cast<size_t>(i)];
      if (e.kind != store::kValueElementRef || e.tag == 2 || !Splittable(e)) continue;
      if (!SplitOne(e, cutter)) return 0;
    }
  }
  return 0;
}

int16_t DesignPassRun(const CommandTriple& t, ValueHandle* v) {
  const int16_t group = t.group;
  const int16_t item = t.item;
  switch (group) {
    case 1: return SplitAtCutter(v[0], v[1]);
    case 2:
    case 3:
    case 4:
    case 5: drafting::PieceCutOpenRun(static_cast<int16_t>(group - 1), item, v); return 0;
    case 9: drafting::PieceCutOpenRun(5, item, v); return 0;
    case 6: {
      if (item == 1) {
        if (Empty(v[0]) || Empty(v[1]) || Empty(v[2])) return 1;
        editing::JointDartInsert(v[0], v[1], store::ValueNumberGet(v[2]),
                                 geometry::ValuePickPoint(v[0]));
        return 0;
      }
      // Finishing a dart: each leg picked near its seam end, then the seam
      // next to it; the tuck variants then take the stitching length and
      // the spacing of the fold lines.
      const int16_t variant = static_cast<int16_t>(item - 1);
      if (item < 2 || item > 5) return 0;
      if (Count(v[0]) != 2 || Count(v[1]) != 2) return 1;
      const bool tuck = item >= 4;
      if (tuck && (Empty(v[2]) || Empty(v[3]))) return 1;
      editing::DartFinishMake(variant, Item(v[0], 1), Item(v[0], 2), Item(v[1], 1), Item(v[1], 2),
                              tuck ? store::ValueNumberGet(v[2]) : 0.0f,
                              tuck ? store::ValueNumberGet(v[3]) : 0.0f);
      return 0;
    }
    case 7: drafting::TuckRun(item); return 0;
    case 8:
      if (item == 1 || item == 2) {
        drafting::SpreadLinesRun();
      } else if (item == 3) {
        drafting::DartRotateRun();
      } else if (item == 4) {
        drafting::DartDragRotateRun();
      }
      return 0;
    case 10: {
      const int16_t mode = static_cast<int16_t>(item / 10 + 1);
      int16_t answer = 0;
      if (item % 10 == 1)
        answer = editing::DragMoveRun(mode, v[0], store::ValueEmpty());
      else if (item % 10 == 2)
        answer = editing::DragRotateRun(mode, v[0]);
      display::PanelOpenListSet(0);
      // The drag's answer is passed on.
      return answer;
    }
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: drafting::GradedPartSeparate(static_cast<int16_t>(group - 10), item, v); return 0;
    default: return 0;
  }
}

}  // namespace page_design

int16_t PageDesignRun() {
  CommandStateRecord& running = RunningCommand();
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) {
    running.stepValueList = store::ValueEmpty();
    return 1;
  }
  // Splitting rewrites several elements in one step (see PageEditRun).
  store::UndoControl(store::kUndoNoReuseSet, 1);
  const int16_t answer = page_design::DesignPassRun(CurrentCommandTriple(), values);
  store::UndoControl(store::kUndoNoReuseSet, 0);
  running.stepValueList = store::ValueEmpty();
  return answer;
}

}  // namespace shell
