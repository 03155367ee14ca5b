// Menu page 3, editing: deleting, the transforms, trimming and cutting,
// corner arcs and blends, reshaping through a moved point, window stretch,
// moving along a path, texts, check marks and the grading edits. Most of
// the work of a group is done here; the grading edits, whose module is not
// built yet, tell the user so.
// Point editing (group 10) is in page_edit_points.cpp, the graded-copy links
// and curve tools (groups 17 and 18) in page_edit_grading.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "digitize/image_trace.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/font_list.h"
#include "display/views/view.h"
#include "editing/construct_lines.h"
#include "editing/transform/element_transform.h"
#include "editing/transform/move_along.h"
#include "editing/transform/window_stretch.h"
#include "editing/point_edit.h"
#include "editing/reshape/reshape_course.h"
#include "editing/reshape/reshape_tools.h"
#include "editing/graded/graded_checks.h"
#include "editing/transform/temporary_placement.h"
#include "editing/marked_delete.h"
#include "editing/text/memo_text.h"
#include "editing/text/text_edit.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "grading/checksheet/check_sheet_command.h"
#include "editing/graded/graded_edit.h"
#include "grading/points/coord_grade.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/edit_repair.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_edit_internal.h"
#include "shell/pages/page_edit.h"
#include "shell/input/pick_box.h"
#include "shell/input/standard_prompts.h"
#include "store/files/undo_journal.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "geometry/values/value_store_modes.h"
#include "notches/followup_modes.h"
#include "notches/snapshot_modes.h"

namespace shell {

namespace page_edit {

using store::ValueHandle;

namespace {

// Runs one pass of an editing command. PageEditRun reads the running command's triple, collects
// the step values into an EditPass and hands it to EditPassRun, where GroupRun picks the handler
// by group and the handler picks by item. A handler answers kDone when the command may go on with
// another pass, and other answers end it. Handlers that change elements in place share one order:
// take an EditSnapshot, change the geometry, then run the follow-up that repairs what depends on
// it. Item, ElementOf and WholeNumberIn are the common readers of step values, with positions
// counted from 1.
constexpr int16_t kHeapSlot = 81;
// Two points nearer than this count as the same end; CornerQuestion then deletes the element,
// since no length would be left between the touch point and the far end.
constexpr float kFarEndTolerance = 0.0001f;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }
int16_t Count(ValueHandle v) { return store::ValueCount(v); }

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// Group 1: deleting.
int16_t DeleteGroup(EditPass& p) {
  switch (p.triple.item) {
    case 1: {
      // The last made element: the last stored-element reference of the
      // last commit.
      const ValueHandle list = LastStoredList();
      // Searched from the back, so that the newest reference is found first. Values that are no
      // element reference are stepped over, and the loop stops after one deletion, so a repeated
      // pass takes one element at a time.
      for (int16_t n = Count(list); n >= 1; --n) {
        const ValueHandle item = Item(list, n);
        if (item.kind != store::kValueElementRef) continue;
        const int16_t element = ElementOf(item);
        if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, 0);
        ListElementsDelete(list, n, n);
        break;
      }
      return kDone;
    }
    case 2: {
      char text[8] = {};
      int16_t length = 0;
      // The answer must be a string of at least one character; its first letter decides, so "yes"
      // counts as y. Anything else ends the command with nothing deleted.
      if (p.v[0].kind != store::kValueString) return kEnd;
      char buffer[256] = {};
      if (store::ValueStringGet(p.v[0], buffer, length) != 0 || length < 1) return kEnd;
      std::memcpy(text, buffer, 1);
      if (text[0] != 'y' && text[0] != 'Y') return kEnd;
      editing::ElementMarkedDelete();
      RedrawAll();
      return kDone;
    }
    case 3: {
      if (Empty(p.v[0])) return kEnd;
      // Elements of the marker file (tag 2) are never deleted from here.
      ValueHandle list = store::ValueEmpty();
      for (int16_t i = 1; i <= Count(p.v[0]); ++i) {
        const ValueHandle item = Item(p.v[0], i);
        // Filtered into a list of its own, so that the follow-up, the drawing and the deletion
        // below work on the same elements. When nothing remains, the command ends before anything
        // is changed.
        if (item.tag == 2 || Empty(item)) continue;
        list = Empty(list) ? store::ValueListCombine(item) : store::ValueListAppend(list, item);
      }
      if (Empty(list)) return kEnd;
      notches::EditSnapshot none;  // a delete follows the listed elements, not a snapshot
      // Runs while the elements are still stored, because it is given references to them; after
      // ListElementsDelete they would no longer lead to the elements.
      notches::EditFollowUpRun(none, notches::kFollowUpDelete, list);
      for (int16_t i = 1; i <= Count(list); ++i) {
        const int16_t element = ElementOf(Item(list, i));
        if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, 0);
      }
      ListElementsDelete(list, 0, 0);
      // Goes back to the heap state PageEditRun saved in the same slot before the input steps. The
      // list must not be used after this.
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
      return kDone;
    }
    default: return kEnd;
  }
}

// Writes the decoded geometry of a value back over the element E refers to
// and repairs what uses it (as the snapshot holds E before the change);
// false when the value has no kind.
bool WriteBack(notches::EditSnapshot& snapshot, ValueHandle e, ValueHandle part) {
  // Both tests come before any drawing or storing, so a false answer leaves the element and its
  // picture as they were.
  if (Empty(part)) return false;
  geometry::ValueGeom g = geometry::ValueGeomGet(part);
  if (g.kind <= 0) return false;
  const int16_t element = ElementOf(e);
  // Drawn in colour 0 while the old geometry is still stored; once it is overwritten, the old
  // outline could not be drawn from the element any more. The second call, with -1, draws the new
  // shape.
  if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, 0);
  geometry::ValueGeometryStore(geometry::kStoreOverReference, e, g.kind, g.info.data(),
                               g.coords.data());
  if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, -1);
  // Must come after the store: the follow-up compares the old state in the snapshot with what is
  // now stored. The caller therefore has to take the snapshot before calling WriteBack.
  notches::EditFollowUpRun(snapshot, notches::kFollowUpReplace, e);
  return true;
}

// Group 7 items 1 and 2: trim every element of V2 to the part between two
// cuts, or cut it at its crossing with one cutting element.
int16_t TrimOrCut(EditPass& p) {
  const bool between = p.triple.item == 1;
  // Item 1 needs exactly two cuts and item 2 exactly one; a different count ends the command
  // before an element is touched.
  if (Count(p.v[0]) != (between ? 2 : 1) || Empty(p.v[1])) return kEnd;
  const ValueHandle cut1 = Item(p.v[0], 1);
  const ValueHandle cut2 = between ? Item(p.v[0], 2) : store::ValueEmpty();
  notches::EditSnapshot snapshot;
  for (int16_t i = 1; i <= Count(p.v[1]); ++i) {
    const ValueHandle e = Item(p.v[1], i);
    if (Empty(e)) continue;
    // Taken anew for each element, so that the follow-up in WriteBack sees the old state of this
    // element and not of the one before it.
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, e);
    // The geometry is worked out on the resolved value, while e stays the reference that WriteBack
    // stores over. An element that does not resolve is skipped and the others are still trimmed.
    const ValueHandle free = geometry::ValueResolve(e);
    if (Empty(free)) continue;
    ValueHandle part;
    if (between) {
      part = geometry::ValuePartBetween(free, cut1, geometry::ValuePickPoint(cut1), cut2,
                                        geometry::ValuePickPoint(cut2));
    } else {
      const ValueHandle crossing =
          geometry::ElementIntersection(free, cut1, geometry::ValuePickPoint(cut1));
      // An element that the cut does not cross stays unchanged, and the loop goes on with the next
      // one.
      if (Empty(crossing)) continue;
      // A crossing off the element (on a line's extension) misses it.
      const ValueHandle parts =
          editing::ValueSplitOnElement(free, crossing, geometry::ValuePickPoint(e));
      // A list of one gives that part, a pair gives its second part, and a plain value is the part
      // itself. A list of another length gives an empty value, which WriteBack refuses, so the
      // element keeps its shape.
      if (Count(parts) == 1 && parts.kind == store::kValueList)
        part = Item(parts, 1);
      else if (Count(parts) == 2)
        part = Item(parts, 2);
      else
        part = parts.kind == store::kValueList ? store::ValueEmpty() : parts;
    }
    WriteBack(snapshot, e, part);
  }
  return kDone;
}

// The corner question after a joint (arc or blend) was made between the two
// elements e1 and e2, meeting them at touch1 and touch2. 99: build again.
int16_t CornerQuestion(ValueHandle joint, ValueHandle e1, ValueHandle e2, ValueHandle touch1,
                       ValueHandle touch2) {
  char answer = 0;
  const int16_t asked = StdPromptAsk(1, &answer, nullptr);
  // The trial joint is already stored, so it is removed before 99 goes back to Joint; otherwise
  // each new build would leave another joint behind.
  if (asked == 99) {
    ListElementsDelete(joint, 1, 1);
    return 99;
  }
  // This answer ends the command and leaves the joint stored, with both elements untrimmed.
  if (asked == 1) return kEnd;
  // Without a yes the joint is taken away again, drawn in colour 0 first while it still exists.
  // The two elements have not been changed at this point.
  if (answer != 'y' && answer != 'Y') {
    const int16_t element = ElementOf(Item(joint, 1));
    if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, 0);
    ListElementsDelete(joint, 1, 1);
    return kDone;
  }
  // Found before the loop, because the first turn may shorten or delete e1 and the crossing would
  // then be lost for e2.
  const ValueHandle crossing = geometry::ElementIntersection(e1, e2, geometry::ValuePickPoint(e1));
  const ValueHandle elements[2] = {e1, e2};
  const ValueHandle touches[2] = {touch1, touch2};
  for (int k = 0; k < 2; ++k) {
    const ValueHandle e = elements[k];
    // Measures the whole length of the element starting from its end at the crossing, which leads
    // to the opposite end. For a line of length 100 that is the point 100 away from the corner
    // end.
    const ValueHandle farEnd = geometry::ElementPointAlong(e, geometry::ValueLength(e), crossing);
    geometry::PointF a{}, b{};
    const bool both = geometry::ValuePointGet(farEnd, a) && geometry::ValuePointGet(touches[k], b);
    // Keeps the part from the far end to the touch point. With the far end at 100 and the touch at
    // 12, the piece from 12 to 100 stays. If the touch lies on the far end, or either point cannot
    // be read, the element is deleted instead.
    if (both && geometry::PointDistance(a, b) >= kFarEndTolerance) {
      const ValueHandle free = geometry::ValueResolve(e);
      // Taken here, in this command: the follow-up must not read the
      // elements of an earlier one.
      notches::EditSnapshot snapshot;
      notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, e);
      WriteBack(snapshot, e,
                geometry::ValuePartBetween(free, farEnd, farEnd, touches[k], touches[k]));
    } else {
      const int16_t element = ElementOf(e);
      if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, 0);
      ListElementsDelete(store::ValueListCombine(e), 1, 1);
    }
    RedrawAll();
  }
  return kDone;
}

// Group 7 items 3 and 12: a corner arc touching two lines, or a blending
// curve between two elements, then the corner question.
int16_t Joint(EditPass& p) {
  // Each turn builds the joint from the same step values; only the answer 99 from CornerQuestion
  // leads to another turn. The builders fill touch1 and touch2, which the question needs for
  // trimming.
  for (;;) {
    ValueHandle touch1, touch2, joint, e1, e2;
    if (p.triple.item == 3) {
      if (Count(p.v[0]) != 2 || Empty(p.v[1])) return kEnd;
      e1 = Item(p.v[0], 1);
      e2 = Item(p.v[0], 2);
      joint = geometry::ArcValueTangentBuild(e1, e2, Item(p.v[1], 1), touch1, touch2);
    } else {
      for (const ValueHandle& v : p.v)
        if (Empty(v)) return kEnd;
      e1 = Item(p.v[0], 1);
      e2 = Item(p.v[2], 1);
      joint = geometry::ArcValueBlendBuild(p.v[0], p.v[2], p.v[1], p.v[3], touch1, touch2);
    }
    // Nothing was built, so there is no joint to ask about and the elements stay as they are.
    if (Empty(joint)) return kEnd;
    const int16_t answer = CornerQuestion(joint, e1, e2, touch1, touch2);
    if (answer != 99) return answer;
  }
}

// Group 7 item 11: extend or shorten by a length, or up to an element.
int16_t LengthSlide(EditPass& p) {
  if (Empty(p.v[0]) || p.v[1].kind != store::kValueNumber) return kEnd;
  const float length = store::ValueNumberGet(p.v[1]);
  // Written as a negated comparison so that a NaN is refused as well. A length of 0.05 ends the
  // command, while 0.1 is accepted.
  if (!(length >= 0.1f)) return kEnd;
  int16_t mode = 0;
  if (!WholeNumberIn(p.v[2], 1, 3, mode)) return kEnd;
  ValueHandle other = p.v[3];
  // Mode 3 needs one more element, asked for here; it replaces whatever the fourth step value
  // held. In modes 1 and 2 that step value is passed on unchanged.
  if (mode == 3) {
    other = InputStepPick(0, -1, MessageTextGet(messages::kCategoryExchange, "qex3005"));
    if (Empty(other)) return kEnd;
  }
  return editing::ElementLengthSlide(mode, p.v[0], geometry::ValuePickPoint(p.v[0]), length, other);
}

int16_t TrimGroup(EditPass& p) {
  switch (p.triple.item) {
    case 1:
    case 2: return TrimOrCut(p);
    case 3:
    case 12: return Joint(p);
    case 4:
    case 5:
      if (Empty(p.v[0]) || Empty(p.v[1]) || Empty(p.v[2])) return kEnd;
      // Item 4 calls the turn with mode 2 and item 5 with mode 1.
      return editing::ElementTurnToAngle(p.triple.item == 4 ? 2 : 1, p.v[0], Item(p.v[1], 1),
                                         Item(p.v[2], 1));
    case 6: {
      if (Empty(p.v[0]) || Empty(p.v[1])) return kEnd;
      // Builds one pick point per element in the order of the list, so that position i in picks
      // belongs to element i.
      ValueHandle picks = store::ValueEmpty();
      for (int16_t i = 1; i <= Count(p.v[0]); ++i)
        picks = store::ValueListAppend(picks, geometry::ValuePickPoint(Item(p.v[0], i)));
      return editing::GapCutRun(p.v[1], p.v[0], picks);
    }
    case 7: {
      notches::EditSnapshot snapshot;
      // The snapshot has to be taken before the transform rewrites the elements; the follow-up
      // after it then has the old state to work from.
      notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, p.v[0]);
      const int16_t flag = editing::ElementsTransformRun(7, p.triple.item, p.v);
      notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, store::ValueEmpty());
      return flag;
    }
    case 10: return geometry::CurveElementsRefresh(p.v[0]);
    case 11: return LengthSlide(p);
    default: return kEnd;
  }
}

// Group 8: reshape an element through a moved point.
int16_t ReshapeGroup(EditPass& p) {
  const ValueHandle e = Item(p.v[0], 1);
  if (e.kind != store::kValueElementRef) return kEnd;
  // Distance 0 measured from the pick gives the end of the element on the side where it was
  // picked. This is the point that moves.
  const ValueHandle start =
      geometry::ElementPointAlong(p.v[0], 0.0f, geometry::ValuePickPoint(p.v[0]));
  const int16_t item = p.triple.item;
  ValueHandle target = p.v[2];
  ValueHandle move;
  // The move is made in one of three ways. Item 1 pairs the start with a given point; items 2 to 5
  // shift the start by a number in direction 1 to 4, so item 3 uses direction 2; later items shift
  // by a number along the line from the start to a given point. The last form uses one more step
  // value, so its target comes from v[3] instead of v[2].
  if (item == 1) {
    if (Empty(p.v[1]) || Empty(p.v[2])) return kEnd;
    move = store::ValueListAppend(store::ValueListCombine(start), Item(p.v[1], 1));
  } else if (item <= 5) {
    const float d = store::ValueNumberGet(p.v[1]);
    // A shift of 0 would move nothing, so the command ends before the snapshot and the reshape.
    if (d == 0.0f || Empty(p.v[2])) return kEnd;
    move = geometry::PointValueShifted(static_cast<int16_t>(item - 1), start, d);
  } else {
    const float d = store::ValueNumberGet(p.v[2]);
    if (d == 0.0f || Empty(p.v[3])) return kEnd;
    move = geometry::PointValueShifted(
        5, store::ValueListAppend(store::ValueListCombine(start), Item(p.v[1], 1)), d);
    target = p.v[3];
  }
  notches::EditSnapshot snapshot;
  notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, p.v[0]);
  const int16_t flag = editing::CurveThroughPointReshape(1, p.v[0], start, target, move);
  notches::EditFollowUpRun(snapshot, notches::kFollowUpNotchesOnly, store::ValueEmpty());
  return flag;
}

// Group 9: window stretch.
int16_t StretchGroup(EditPass& p) {
  if (Count(p.v[0]) != 2) return kEnd;
  // The elements are collected before the move is asked for, so an empty window ends the command
  // without further questions.
  const ValueHandle inBox = PickListInBox(2, Item(p.v[0], 1), Item(p.v[0], 2));
  if (Empty(inBox)) return kEnd;
  const int16_t item = p.triple.item;
  ValueHandle move;
  if (item == 1 || item == 6) {
    // Mode 1 holds for this one question. It is set back before the count is tested, so that
    // leaving early does not carry it into later input.
    InputModeSet(1);
    const ValueHandle points =
        InputStepPoint(0, -2, MessageTextGet(messages::kCategoryExchange, "qex3001"));
    InputModeSet(0);
    if (Count(points) != 2) return kEnd;
    move = points;
    if (item == 6) {
      const ValueHandle d =
          InputStepNumber(0, -1, MessageTextGet(messages::kCategoryExchange, "qex3002"));
      const float distance = store::ValueNumberGet(d);
      if (distance == 0.0f) return kEnd;
      // The two points now give just the direction, and the typed distance says how far to go.
      move = geometry::PointValueShifted(5, points, distance);
    }
  } else if (item >= 2 && item <= 5) {
    const ValueHandle d =
        InputStepNumber(0, -1, MessageTextGet(messages::kCategoryExchange, "qex3002"));
    const float distance = store::ValueNumberGet(d);
    if (distance == 0.0f) return kEnd;
    // Shifts the origin, so the result is the displacement itself: a distance of 50 gives a point
    // 50 away from (0, 0) in direction 1 to 4, chosen by items 2 to 5.
    move = geometry::PointValueShifted(static_cast<int16_t>(item - 1),
                                       geometry::PointValueMake(0, 0), distance);
  } else {
    return kEnd;
  }
  return Empty(editing::WindowStretchApply(p.v[0], move, inBox)) ? kEnd : kDone;
}

// Group 11: move along a path.
int16_t MoveAlongGroup(EditPass& p) {
  const ValueHandle inBox = PickListInBox(2, Item(p.v[0], 1), Item(p.v[0], 2));
  const ValueHandle list = store::ValueListAppend(inBox, p.v[3]);
  // Asked for the window's elements and those of v[3] together, before anything moves; an answer
  // other than 0 ends the command.
  if (notches::PieceSeamLinesAskDelete(list) != 0) return kEnd;
  return p.triple.item == 1 ? editing::MoveAlongRun(p.v) : editing::MoveAlongMultiRun(p.v);
}

// Group 12: texts and memos.
int16_t TextGroup(EditPass& p) {
  const int16_t item = p.triple.item;
  switch (item) {
    // Has no list of elements to change, so the values are passed from v[0] on; the other edits
    // here take v[0] as the list and the values after it as arguments.
    case 5: return editing::TextElementsEdit(5, store::ValueEmpty(), p.v, 0.0f, p.v[2]);
    case 6: {
      if (Empty(p.v[0])) return kEnd;
      ValueHandle font = p.v[2];
      // A cancelled dialog changes nothing; the command goes on.
      if (display::FontChangeDialog(&font) != 1) return kDone;
      return editing::TextElementsEdit(6, p.v[0], p.v + 1, 0.0f, font);
    }
    case 7: {
      if (Empty(p.v[0])) return kEnd;
      // The dialog starts from the present memo and writes its outcome into v[1], which is the
      // first value TextElementsEdit receives through p.v + 1.
      p.v[1] = p.v[0];
      if (editing::MemoEditDialog(&p.v[1]) < 1) return kDone;
      ValueHandle face;
      display::FontFaceValue(&face);
      return editing::TextElementsEdit(1, p.v[0], p.v + 1, 0.0f, face);
    }
    case 8: editing::MemoElementsExplode(p.v[0]); return kEnd;
    default:
      return editing::TextElementsEdit(item, p.v[0], p.v + 1,
                                       item == 3 ? store::ValueNumberGet(p.v[1]) : 0.0f,
                                       store::ValueEmpty());
  }
}

int16_t GroupRun(EditPass& p) {
  const int16_t group = p.triple.group;
  const int16_t item = p.triple.item;
  switch (group) {
    case 1: return DeleteGroup(p);
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      // Item 2 of group 5 alone is wrapped in a snapshot and a follow-up here; the other
      // transforms go straight through.
      const bool bracket = group == 5 && item == 2;
      notches::EditSnapshot snapshot;
      if (bracket) notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, p.v[0]);
      const int16_t flag = editing::ElementsTransformRun(group, item, p.v);
      if (bracket) notches::EditFollowUpRun(snapshot, notches::kFollowUpReplace, p.v[0]);
      return flag;
    }
    case 7: return TrimGroup(p);
    case 8: return ReshapeGroup(p);
    case 9: return StretchGroup(p);
    case 10: return PointEditGroup(p);
    case 11: return MoveAlongGroup(p);
    case 12: return TextGroup(p);
    case 13: return editing::ListShiftToElement(p.v[0], p.v[1], p.v[2]);
    case 14:
      // The menu counts items from 1 and the callee from 0, so item 1 is passed as 0. Group 15
      // does the same.
      return editing::TemporaryPlacementRun(static_cast<int16_t>(item - 1), p.v[0], p.v[1], p.v[2],
                                            store::ValueNumberGet(p.v[3]));
    case 15: return grading::CoordGradeRun(static_cast<int16_t>(item - 1), p.v[0]);
    case 16: return grading::CheckSheetCommand(item, p.v);
    case 17: return GradedLinkGroup(p);
    case 18: return CurveToolGroup(p);
    case 19: return editing::GradedListRun(item, p.v[0], p.v[1]);
    case 20: return editing::GradedPointMoveRun(item, p.v);
    default: return kDone;
  }
}

}  // namespace

ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// Looks at the first item alone and answers 0 for a value that is no element reference or that
// belongs to the marker file (tag 2). Callers test for a number above 0 before they draw or link.
int16_t ElementOf(ValueHandle v) {
  const ValueHandle item = Item(v, 1);
  if (item.kind != store::kValueElementRef || item.tag == 2) return 0;
  int16_t file = 0, element = 0;
  store::ValueElementRef(item, file, element);
  return element;
}

// Cuts the fraction off towards zero before testing the range: with limits 1 and 3, 3.9 is taken
// as 3 and 0.9 is refused as 0. NaN fails too, and out is written only on success. The limits
// being int16_t keeps the final cast in range.
bool WholeNumberIn(ValueHandle v, int16_t lo, int16_t hi, int16_t& out) {
  if (Item(v, 1).kind != store::kValueNumber) return false;
  const float x = std::trunc(store::ValueNumberGet(v));
  if (!(x >= static_cast<float>(lo) && x <= static_cast<float>(hi))) return false;
  out = static_cast<int16_t>(x);
  return true;
}

int16_t EditPassRun(EditPass& p) {
  if (GroupRun(p) != kDone) return 1;
  // The old step values are dropped so that the next pass asks for new ones. This happens only
  // when the command goes on.
  RunningCommand().stepValueList = store::ValueEmpty();
  return 0;
}

}  // namespace page_edit

int16_t PageEditRun() {
  if (digitize::ImageTraceMenuTool() == 0) return 1;
  page_edit::EditPass p;
  p.triple = CurrentCommandTriple();
  // Done before the input steps, so that texts are shown as texts while the user picks them.
  if (p.triple.group == 12) {
    int16_t record[16] = {1};
    display::TextSettingsAccess(store::kTextDisplayForce, record);
  }
  // The slot number must stay equal to kHeapSlot, because DeleteGroup restores from it.
  store::ValueHeapSlot(store::kHeapSlotSave, 81);
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) return 1;
  for (int i = 0; i < 5; ++i) p.v[i] = values[i];
  // The guard runs before the undo setting is changed, so this return has nothing to set back. The
  // 0 lets the command run another pass.
  if (editing::EditCommandGuard(3, p.triple.group, p.triple.item, p.v) == 1) return 0;
  // A pass may rewrite several elements: their old copies must keep their
  // numbers until the step is closed, so that one undo takes all back.
  store::UndoControl(store::kUndoNoReuseSet, 1);
  const int16_t answer = page_edit::EditPassRun(p);
  // Has to follow the pass whatever its answer, or later commands would still run with number
  // reuse blocked. A return added between the two calls would break the pair.
  store::UndoControl(store::kUndoNoReuseSet, 0);
  return answer;
}

}  // namespace shell
