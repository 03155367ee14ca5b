// Menu page 3, groups 17 and 18: the group transform, the links between an
// element and its graded copies (link, unlink, show), the grading edits of
// every size, and the curve tools. A graded copy names its master in the
// link field of its entry; a master names itself, 0 means no copies.
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "editing/marks/crossing_spacing.h"
#include "editing/graded/graded_end_points.h"
#include "editing/graded/graded_offset.h"
#include "editing/reshape/reshape_length.h"
#include "editing/reshape/reshape_tools.h"
#include "notch_records/notch_groups.h"
#include "geometry/values/value_measure.h"
#include "editing/graded/graded_edit.h"
#include "grading/run/grading_correction.h"
#include "notches/notch_regenerate.h"
#include "seams/generate/seam_update.h"
#include "notches/seam_carry.h"
#include "platform/ui/dialogs.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_edit_internal.h"
#include "geometry/element_queries.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace shell::page_edit {

using store::ValueHandle;

namespace {

// Keeps and shows the links between a master and its graded copies, and passes the other items of
// its two groups to the grading and curve modules. A group of copies is stored nowhere as a list:
// it is found by going through the elements of work file 1 and comparing their link fields, which
// LinkGet and LinkSet read and write. Link sets these fields and ends in Show, Unlink makes each
// member its own master, and Show only reads them. GradedLinkGroup and CurveToolGroup are the
// entries, choosing by item and answering with kDone or kEnd or with the called module's own
// result.
constexpr int16_t kMasterColour = 2;
constexpr int16_t kCopyColour = 5;

int16_t Count(ValueHandle v) { return store::ValueCount(v); }
void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// A failed read gives 0, the same as an element without copies, so callers need no error case.
int16_t LinkGet(int16_t element) {
  int16_t master = 0;
  if (store::ElementInfoIo(1, store::kInfoRead, element, store::kInfoMaster, &master) != 0)
    return 0;
  return master;
}
void LinkSet(int16_t element, int16_t master) {
  store::ElementInfoIo(1, store::kInfoWrite, element, store::kInfoMaster, &master);
}
// Gives 0 when work file 1 is not open, so the loops over the elements then do not run at all.
int16_t ElementCount() {
  return store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : 0;
}
// Needed because the loops go through plain numbers from 1 to the element count, and a number in
// that range need not have a readable entry. The size and master read here are not used.
bool Live(int16_t element) {
  int16_t size = 0, master = 0;
  return geometry::ElementKindAndTag(1, element, &size, &master) == 0;
}

// Draws the element in the colour when its grading size is shown.
void DrawShown(int16_t element, int16_t colour) {
  int16_t size = 0, master = 0;
  if (geometry::ElementKindAndTag(1, element, &size, &master) != 0) return;
  if (display::ViewSizeVisible(display::kSizeShownInView, 0, size) != 1) return;
  display::ViewDrawElements(display::kDrawElement, 0, element, colour);
}

// Item 4 (and the end of item 2): every master of the list in colour 2,
// its copies in colour 5.
int16_t Show(ValueHandle list) {
  // With no elements given, a plain redraw removes the colours of an earlier showing, and the
  // command ends.
  if (store::ValueIsEmpty(list)) {
    RedrawAll();
    return kEnd;
  }
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  // The colour and pen kind are shared drawing state, so they are kept here and put back after the
  // loop; otherwise later drawing would go on with the values of this display.
  const int16_t savedColour = attrs.colour;
  const int16_t savedPen = attrs.penKind;
  display::DrawKindSet(1, 2);
  display::DrawModeSet(display::kDrawIntoView);
  for (int16_t i = 1; i <= Count(list); ++i) {
    const int16_t element = ElementOf(Item(list, i));
    if (element < 1) continue;
    const int16_t master = LinkGet(element);
    // An element with link 0 stands alone and is drawn as a master without searching the file.
    if (master == 0) {
      DrawShown(element, kMasterColour);
      continue;
    }
    // Any member leads to its whole group. If 12, 15 and 18 all hold link 12 and the list names
    // 15, the loop draws 12 in colour 2 and 15 and 18 in colour 5.
    for (int16_t n = 1; n <= ElementCount(); ++n)
      if (Live(n) && LinkGet(n) == master) DrawShown(n, n == master ? kMasterColour : kCopyColour);
  }
  attrs.penKind = savedPen;
  display::DrawColourSet(savedColour);
  return kDone;
}

int16_t Link(EditPass& p) {
  if (store::ValueIsEmpty(p.v[0]) || Count(p.v[1]) < 1) return kEnd;
  const int16_t master = ElementOf(p.v[0]);
  if (master < 1) return kEnd;
  // The master must name itself before its group can be found: with link 0, Show would draw it
  // alone and leave out the copies.
  LinkSet(master, master);
  for (int16_t i = 1; i <= Count(p.v[1]); ++i) {
    const int16_t element = ElementOf(Item(p.v[1], i));
    // The master may also be among the picked copies; it is passed over because its link is
    // already set.
    if (element > 0 && element != master) LinkSet(element, master);
  }
  return Show(store::ValueListAppend(p.v[0], p.v[1]));
}

int16_t Unlink(EditPass& p) {
  if (store::ValueIsEmpty(p.v[0]) || Item(p.v[0], 1).tag == 2) {
    RedrawAll();
    return kEnd;
  }
  for (int16_t i = 1; i <= Count(p.v[0]); ++i) {
    const int16_t element = ElementOf(Item(p.v[0], i));
    if (element < 1) continue;
    int16_t master = LinkGet(element);
    // Link 0 means the element is its own starting point, so the search below uses its own number.
    if (master == 0) master = element;
    // Naming one member frees the whole group: for links 12, 12, 12 on elements 12, 15 and 18,
    // picking 15 leaves 12, 15 and 18 each naming itself. A second member in the same list then
    // finds no others and only writes its own number again.
    for (int16_t n = 1; n <= ElementCount(); ++n)
      if (n != master && Live(n) && LinkGet(n) == master) LinkSet(n, n);
    LinkSet(master, master);
  }
  return kDone;
}

int16_t GroupTransform(EditPass& p) {
  if (store::ValueIsEmpty(p.v[0])) return kEnd;
  // The records that use the elements, made again after the shift.
  store::ValueHandle seamLines[5], notchMarks[5];
  // Collected before the offset runs, at most five groups of each sort.
  notches::ListNotchGroupsCollect(p.v[0], seamLines, 5, notchMarks, 5);
  const int16_t flag = editing::GradedOffsetRun(p.v[0]);
  if (flag == 0) {
    // Runs only after an offset that answered 0. The notch groups are made again first and the
    // seam lines after them; both loops stop at the first empty entry.
    for (int i = 0; i < 5 && !store::ValueIsEmpty(notchMarks[i]); ++i)
      notches::NotchGroupRegenerate(notches::kRegenFollow, notchMarks[i]);
    for (int i = 0; i < 5 && !store::ValueIsEmpty(seamLines[i]); ++i)
      seams::SeamAllowanceUpdate(seams::kUpdatePicked, seamLines[i]);
  }
  RedrawAll();
  return flag;
}

}  // namespace

int16_t GradedLinkGroup(EditPass& p) {
  const int16_t item = p.triple.item;
  const ValueHandle* v = p.v;
  switch (item) {
    case 1: return GroupTransform(p);
    case 2: return Link(p);
    case 3: return Unlink(p);
    case 4: return Show(v[0]);
    case 5: {
      int16_t n = 0;
      // The limits span nearly the whole int16_t range, so this mainly refuses values that are no
      // number or do not fit.
      if (!WholeNumberIn(v[1], -32767, 32767, n)) return kEnd;
      return editing::GradedCurveRun(v[0], n);
    }
    case 6: return editing::GradedIntersectionRun(v[0], v[1]);
    case 7: return editing::PointsCoordGradeRun(1, v[0]);
    case 14: return notches::SeamRecordsEditSync(display::DrawAttrsCurrent().size, v[0]);
    case 15: return editing::GradedCornerRun(v);
    case 16:
    case 17:
    // Items 16, 17 and 18 become modes 1, 2 and 3.
    case 18: return editing::GradedTransformRun(static_cast<int16_t>(item - 15), v[0]);
    case 19: return editing::GradedDartFoldRun(v);
    case 20: return editing::GradedLengthRun(v[0], v[1]);
    default:
      // Items 8 to 13 become modes 1 to 6, so item 10 calls GradingModify with 3. Numbers outside
      // the listed ones do nothing and let the command go on.
      if (item >= 8 && item <= 13)
        return grading::GradingModify(static_cast<int16_t>(item - 7), v[0]);
      return kDone;
  }
}

int16_t CurveToolGroup(EditPass& p) {
  const ValueHandle* v = p.v;
  switch (p.triple.item) {
    case 1: {
      if (store::ValueIsEmpty(v[0])) return kEnd;
      char prompt[96] = {};
      // The present length is put into the prompt, so the user sees it while typing the new one.
      MessageFormat(prompt, sizeof prompt, MessageTextGet(messages::kCategoryExchange, "qex3006"),
                    "f", static_cast<double>(geometry::ValueLength(v[0])));
      const ValueHandle length = InputStepNumber(0, -1, prompt);
      return store::ValueIsEmpty(editing::CurveSimulateRun(1, v[0], length)) ? kEnd : kDone;
    }
    case 2: return editing::ChainLengthMatch(v[0], v[1]) != 0 ? kEnd : kDone;
    case 3: return editing::CrossingSpacingRun(v[0], v[1]) != 0 ? kEnd : kDone;
    case 4: {
      const int16_t answer = editing::ElementPairMeetTurn(v[0], geometry::ValuePickPoint(v[0]),
                                                          v[1], geometry::ValuePickPoint(v[1]));
      if (answer == 1) return kEnd;
      // Answer 2 shows a message but is no reason to end: the command goes on as after a success,
      // while answer 1 ends it.
      if (answer == 2) {
        char lines[2][40] = {};
        MessageLinesGet(messages::kCategoryViews, "qrotkm1", lines, 40);
        // strnlen stops at 40 because a line that fills its buffer has no closing zero to stop at.
        platform::ui::MessageBoxShow(
            store::ScreenWindow(), std::string(lines[0], strnlen(lines[0], 40)),
            std::string(lines[1], strnlen(lines[1], 40)), platform::ui::MB_OK);
      }
      return kDone;
    }
    default: return kDone;
  }
}

}  // namespace shell::page_edit
