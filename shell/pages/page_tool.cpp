// Menu page 8, the tools. Nearly every command hands its checked values to
// an operation of another module; the page checks their kinds and counts,
// keeps the list of what the last command made or changed, and does the
// ladder lines and the curve re-fit itself (page_tool_refit.cpp).
#include <cmath>

#include "digitize/image_trace.h"
#include "display/views/ruler.h"
#include "drafting/blocks/collar_draft.h"
#include "drafting/corner_shape.h"
#include "drafting/darts/dart_fold.h"
#include "drafting/draft_menu.h"
#include "editing/reshape/outline_offset.h"
#include "drafting/darts/pleat.h"
#include "drafting/blocks/sleeve_draft.h"
#include "easyorder/order_grading.h"
#include "editing/text/text_block.h"
#include "editing/text/text_file.h"
#include "editing/construct_lines.h"
#include "editing/pocket.h"
#include "editing/buttons.h"
#include "editing/marks/grain_lines.h"
#include "editing/marks/grain_turn.h"
#include "editing/marks/mark_symbols.h"
#include "editing/marks/path_marks.h"
#include "editing/dimensions/dimension_set.h"
#include "editing/piece_tools.h"
#include "editing/marks/notch_rescue.h"
#include "editing/transform/move_rotate.h"
#include "editing/reshape/reshape_length.h"
#include "editing/reshape/reshape_course.h"
#include "editing/reshape/reshape_tools.h"
#include "files/knit_export.h"
#include "files/measure_table.h"
#include "files/part_library.h"
#include "geometry/values/value_access.h"
#include "grading/run/graded_measure.h"
#include "grading/grading_command.h"
#include "grading/tables/table_lines.h"
#include "notches/followups/edit_followup.h"
#include "notches/notch_command.h"
#include "notches/followups/corner_cut.h"
#include "seams/seam_command.h"
#include "seams/generate/seam_pair.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_dimension.h"
#include "shell/pages/page_edit_internal.h"
#include "shell/pages/page_tool_internal.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "notches/followup_modes.h"
#include "notches/snapshot_modes.h"

namespace shell {

namespace page_tool {

using page_edit::Item;
using page_edit::WholeNumberIn;
using store::ValueHandle;

namespace {

// Runs one pass of a tool command. PageToolRun collects the input values and ToolPassRun chooses
// by group, either calling another module directly or going through a helper that checks the
// values and turns the item number into the operation's own mode. A refused input answers 1, which
// ends the command, while 0 asks for another pass. Where elements are trimmed, resized or folded
// here, a snapshot is taken before the change and handed to the follow-up afterwards. The whole
// pass runs under one undo setting, switched on before it and off after it.
bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }
int16_t Count(ValueHandle v) { return store::ValueCount(v); }
// An element: a value that is not empty.
bool El(ValueHandle v) { return store::ValueKindGet(v) != 0; }
// Looks at the first item only, so a list that starts with a number passes.
bool IsNumber(ValueHandle v) { return Item(v, 1).kind == store::kValueNumber; }
float Number(ValueHandle v) { return store::ValueNumberGet(v); }

// Has the same value as a finished command, so PageToolRun ends the command on a refusal instead
// of asking again.
constexpr int16_t kRefused = 1;

int16_t EditingTools(int16_t item, ValueHandle* v) {
  switch (item) {
    case 16: return editing::MoveRotateRun(v);
    case 17: {
      if (Count(v[0]) != 2) return kRefused;
      notches::EditSnapshot snapshot;
      // Must come before the trim, since it records the elements as they were; taken later it
      // would hold the changed ones.
      notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, v[0]);
      const int16_t r = seams::ElementPairTrimToCorner(Item(v[0], 1), Item(v[0], 2));
      // Runs whatever the trim answered; the answer is kept in r and returned only afterwards.
      notches::EditFollowUpRun(snapshot, notches::kFollowUpReplace, v[0]);
      return r;
    }
    // Does no work here and lets the command repeat, while unknown items in this group are
    // refused.
    case 18: return 0;
    default: return kRefused;
  }
}

// Item 19: a grain line of type 1 to 3 between two points; types 1 and 2
// also take a picked element.
int16_t GrainLineByPoints(ValueHandle* v) {
  int16_t type = 0, side = 0;
  // Type, side and the two points are checked before the extra pick, so the user is not asked for
  // an element that would then be refused.
  if (!WholeNumberIn(v[0], 1, 3, type) || !WholeNumberIn(v[1], 1, 2, side) || Count(v[2]) != 2)
    return kRefused;
  ValueHandle pick = store::ValueEmpty();
  if (type <= 2) {
    pick = InputStepPick(0, 1, MessageTextGet(messages::kCategoryExchange, "qex8001"));
    if (!El(pick)) return kRefused;
  }
  // Type 3 is passed on as 6, because 3 already belongs to item 7 in ShapeTools, where items 5 to
  // 9 use 1 to 5. For type 3 the pick is still empty here.
  return editing::GrainLineMake(type == 3 ? 6 : type, side, 0, Item(v[2], 1), Item(v[2], 2),
                                Item(pick, 1));
}

int16_t ShapeTools(int16_t item, ValueHandle* v) {
  // Set before the notch lookup, so it also holds for the notch commands that return early.
  HighlightModeSet(kHighlightStore);
  // The notch lookup comes first: an item it maps to a nonzero subcommand never reaches the
  // switch, so a case added below for such an item would not run.
  if (const int16_t sub = notches::NotchSubcommandOfItem(item); sub != 0)
    return notches::NotchCommandRun(sub, v);
  switch (item) {
    case 1: return El(v[0]) && El(v[1]) ? editing::OffsetRectangleMake(&v[1], v[0]) : kRefused;
    case 2: return editing::ButtonRun();
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      // Items 5 to 8 need three elements, item 9 only two. Subtracting 4 gives the line type: item
      // 5 makes type 1 and item 9 type 5.
      if (!El(v[0]) || !El(v[1]) || (item != 9 && !El(v[2]))) return kRefused;
      return editing::GrainLineMake(static_cast<int16_t>(item - 4), 3, 1, Item(v[0], 1),
                                    Item(v[1], 1), Item(v[2], 1));
    case 10:
      if (Count(v[0]) <= 1 || Empty(v[1])) return kRefused;
      return editing::ZigzagLineMake(v[0], Number(v[1]));
    case 11: return notches::CornerCutRun(v);
    case 12: return LadderMake(v[0], v[1], v[2], v[3]);
    case 14:
    case 17: {
      // Zero is refused but a negative number passes on to the operation.
      if (!IsNumber(v[0]) || Number(v[0]) == 0.0f || !El(v[1])) return kRefused;
      notches::EditSnapshot snapshot;
      notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, v[1]);
      ValueHandle changed = store::ValueEmpty();
      // Item 14 selects mode 1 and item 17 mode 2. As with the corner trim, the follow-up runs
      // even when this fails.
      const int16_t r = editing::ElementLengthSet(item == 14 ? 1 : 2, v[1], Number(v[0]), &changed);
      notches::EditFollowUpRun(snapshot, notches::kFollowUpReplace, v[1]);
      return r;
    }
    case 16:
      // Written as a negated comparison so that a number that is not a number is refused too,
      // along with zero and negatives.
      if (Count(v[1]) != 2 || !IsNumber(v[0]) || !(Number(v[0]) > 0.0f)) return kRefused;
      return editing::DivisionLinesJoin(v[1], Number(v[0]));
    case 19: return GrainLineByPoints(v);
    case 20:
    case 21: return CurveRefit(item, v[0], v[1]);
    case 24:
    case 25: {
      int16_t count = 0;
      // Needs at least two items in the first value, a number of 0.2 or more and a whole count
      // from 1 to 32767, the largest an int16_t holds. Item 24 then becomes mode 1 and item 25
      // mode 2.
      if (Count(v[0]) <= 1 || !IsNumber(v[1]) || !(Number(v[1]) >= 0.2f) ||
          !WholeNumberIn(v[2], 1, 32767, count))
        return kRefused;
      return editing::PathMarksPlace(static_cast<int16_t>(item - 23), v[0], Number(v[1]), count);
    }
    case 26: return editing::PocketRun();
    case 27: return editing::CurveSquareToLineRun(v);
    case 40:
    // Items 40 and 41 become modes 1 and 2; item 43 below is mode 3 of the same operation.
    case 41: return editing::ToolSizesPieceRun(static_cast<int16_t>(item - 39), v);
    case 42: return editing::PointCrossMarksMake(v[0], Number(v[1]));
    case 43: return editing::ToolSizesPieceRun(3, v);
    case 46: return editing::NotchRescueRun();
    case 47: return editing::ToolOwnerMarksRun();
    // Unknown items answer 0 and so repeat, unlike in EditingTools, which refuses them.
    default: return 0;
  }
}

int16_t JointTools(int16_t item, ValueHandle* v) {
  if (item == 4) {
    if (Count(v[0]) != 2 || !El(v[1])) return kRefused;
    return editing::JointPointShift(Item(v[0], 1), Item(v[0], 2), v[1]);
  }
  if (item == 7) {
    // The number must be at least 0.01, so zero and negative values never reach the arcs.
    if (!El(v[1]) || !El(v[2]) || !IsNumber(v[0]) || !(Number(v[0]) >= 0.01f)) return kRefused;
    // Only the first item of each value is used; further ones are ignored.
    const ValueHandle args[2] = {Item(v[1], 1), Item(v[2], 1)};
    editing::LineEndArcsMake(args, Number(v[0]));
    return 0;
  }
  return 0;
}

int16_t DraftingTools(int16_t item, ValueHandle* v) {
  switch (item) {
    case 2:
    case 3: return files::MeasureTableRun(static_cast<int16_t>(item - 1));
    case 4:
      if (!IsNumber(v[0]) || !IsNumber(v[1])) return kRefused;
      {
        // The order matters: the first number entered is distances[0] and the second distances[1].
        const float distances[2] = {Number(v[0]), Number(v[1])};
        return editing::ParallelLinesMake(distances, v[2], v[3]);
      }
    case 5:
    // Items 5, 6 and 18 are ruler commands 1, 2 and 3; 18 has its own case because it does not
    // follow on from the others.
    case 6: return display::RulerCommand(static_cast<int16_t>(item - 4));
    case 18: return display::RulerCommand(3);
    case 7: return El(v[2]) ? drafting::CollarDraftRun(v[0], v[1], Item(v[2], 1), v[3]) : kRefused;
    case 8:
    case 9: return El(v[2]) ? drafting::SleeveDraftRun(v) : kRefused;
    case 11: {
      // Both lists are joined so that one snapshot, and later one follow-up, covers every element
      // given in either.
      const ValueHandle list = store::ValueListCombine(v[0], v[1]);
      notches::EditSnapshot snapshot;
      notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, list);
      int16_t count = 0;
      // A failed fold leaves before the follow-up, unlike the trim and length tools, which run
      // theirs in any case.
      if (drafting::DartFoldRun(0, v[0], v[1], v[2], &count) != 0) return kRefused;
      notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, list);
      return 0;
    }
    case 13: return editing::DimensionSetRun();
    case 14: {
      int16_t count = 0;
      return drafting::CornerShapeRun(0, v[0], v[1], v[2], v[3], &count);
    }
    case 15:
    case 16:
    // Items 15, 16 and 17 become pleat modes 1, 2 and 3.
    case 17: return drafting::PleatRun(static_cast<int16_t>(item - 14));
    case 19: return editing::OutlineOffsetRun(v);
    case 20:
    case 21: return editing::StitchOutRun(static_cast<int16_t>(item - 19));
    default: return 0;
  }
}

}  // namespace

// The answer is 0 for another pass and nonzero to end; PageToolRun reduces it to 0 or 1 except for
// group 10.
int16_t ToolPassRun(const CommandTriple& t, ValueHandle* v) {
  const int16_t item = t.item;
  switch (t.group) {
    case 1: return EditingTools(item, v);
    case 2: return ShapeTools(item, v);
    case 3: return grading::GradingCommand(item, v);
    case 4: return JointTools(item, v);
    case 5: return files::PartLibraryRun(item, v[0], v[1]);
    case 6:
      // Items 2 and 3 become modes 1 and 2 and need an element to place the lines by; item 4
      // passes its value on unchecked.
      if (item == 2 || item == 3)
        return El(v[0]) ? editing::TextFileLinesPlace(static_cast<int16_t>(item - 1), v[0])
                        : kRefused;
      if (item == 4) return editing::KanaTextPlaceRun(v[0]);
      return 0;
    case 7: return DraftingTools(item, v);
    case 9:
      // Their results are not used.
      if (item >= 1 && item <= 4) grading::GradedPairOperation(item);
      if (item == 5) grading::GradedMeasure();
      return 0;
    case 10: return drafting::DraftMenuRun(item, v);
    case 11: return editing::ShapeCopyRun(item, v[0], &v[1]);
    case 12:
      // The easy-order link ends the command, whatever it did; a pattern
      // without grading points ends the partner's run.
      if (easyorder::OrderGradingRun() == easyorder::kOrderNoPoints) InputEndStateSet(2);
      return 1;
    // Ends at once, with no operation run from here.
    case 13: return 1;
    case 14: return editing::MarkSymbolMake(item, v);
    case 16: return files::KnitExportRun(item, Number(v[0]));
    case 17: return seams::SeamCommandRun(item, v);
    default: return 0;
  }
}

}  // namespace page_tool

int16_t PageToolRun() {
  // Asked before the input steps: an answer of 0 finishes the command without requesting any
  // values.
  if (digitize::ImageTraceMenuTool() == 0) return 1;
  store::ValueHandle values[10];
  // Returns before the undo setting is touched, so an abandoned input leaves nothing to switch
  // back.
  if (InputStepsRun(values) == -1) return 1;
  const CommandTriple t = CurrentCommandTriple();
  // A pass may rewrite several elements: one undo takes them all back.
  store::UndoControl(store::kUndoNoReuseSet, 1);
  int16_t answer = page_tool::ToolPassRun(t, values);
  // Must be reached after every pass. An early return placed between the two calls would leave the
  // setting on for later commands.
  store::UndoControl(store::kUndoNoReuseSet, 0);
  // Cleared only after the pass, so an operation can still read the list while it runs.
  RunningCommand().stepValueList = store::ValueEmpty();
  // Group 10 hands its answer on unchanged, so values other than 0 and 1 survive; in other groups
  // an answer of 5 or -1 becomes 1.
  if (t.group == 10) return answer;
  return answer != 0 ? 1 : 0;
}

}  // namespace shell
