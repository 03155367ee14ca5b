// The "modify" items of the grading check sheet run over the sizes in use.
#include "editing/graded/check_sheet_modify.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/input/input_state.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "editing/stored_element.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_compute.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_measure.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/run/size_element_count.h"
#include "macros/variables/var_panel.h"
#include "notches/notch_regenerate.h"
#include "notch_records/notch_groups.h"
#include "seams/generate/seam_update.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Runs the modify rows of the grading check sheet: for each flagged row and each size in use it
// works out a target, measures the element's ends P and Q, computes the new place of P and
// stretches the elements that end there. The numbers of the elements picked round P gather in one
// list over the whole run, and from it the notch groups and seam allowances are made again at the
// end. Elements are found through a name map, which has to be rebuilt after every recomputation
// before the next item is measured.
constexpr float kTiny = 0.0001f;
constexpr float kJoined = 0.05f;  // an element whose end lies this near P follows
constexpr int kCollectSlots = 250;
constexpr int16_t kHeapSlot = 5;
constexpr int16_t kErrorNotMeasured = 2;
constexpr int16_t kVarPanelApply = 0, kVarPanelDone = -1;
constexpr float kFollowSquare = 4.0f;  // times the pick tolerance of the view

ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f); }

// A line through p in the direction (dx, dy), as the intersections read it.
struct PathLine {
  float rec[5];
};
// The direction is expected as a unit vector; the callers pass an axis or a difference already
// divided by its length.
PathLine LineThrough(PointF p, float dx, float dy) { return {{p.x, p.y, dx, dy, 1.0f}}; }

// The intersection nearest `near` of a path and the circle of radius r
// round c; false when there is none.
bool OnCircle(int16_t type, const PointF* path, int n, PointF c, float r, PointF near,
              PointF* out) {
  geometry::ArcRec circle;
  if (geometry::CircleRecMake(c, r, circle) != 0) return false;
  return geometry::GeomRecIntersect(type, path, n, geometry::kGeomArc,
                                    reinterpret_cast<const PointF*>(&circle), 1, near, *out) == 1;
}

// Slides P along the horizontal or vertical through itself until it lies r from c. With P (10, 0),
// c (0, 3) and r 5 the candidates are (4, 0) and (-4, 0), and the one nearer P, (4, 0), is taken.
// With r 2 the circle misses the line and the answer is false. Every guide other than horizontal
// counts as vertical.
bool Guided(int16_t guide, PointF p, float r, PointF c, PointF* out) {
  const PathLine l = guide == kGuideHorizontal ? LineThrough(p, 1, 0) : LineThrough(p, 0, 1);
  return OnCircle(geometry::kGeomLine, reinterpret_cast<const PointF*>(l.rec), 2, c, r, p, out);
}

// The element's formula or name field up to its first blank.
int WordLength(const char* text, int n) {
  int k = 0;
  while (k < n && text[k] != ' ' && text[k] != '\0') ++k;
  return k;
}

int16_t KindOfElement(int16_t n) {
  int16_t kind = 0, size = 0, master = 0;
  return store::ElementKindOf(n, &kind, &size, &master) == 0 ? kind : 0;
}

// Gives 0 for a value that is no element reference or that refers to a file other than 1, the file
// Ref builds its references for; callers skip such items.
int16_t NumberOf(ValueHandle item) {
  int16_t file = 0, number = 0;
  if (store::ValueElementRef(item, file, number) != 0 || file != 1) return 0;
  return number;
}

// Moves P to N in size k: every line, arc and curve of that size with an
// end at P is turned and stretched about its far point. The listed
// elements go into `changed`; false when nothing lies round P.
bool EndsFollow(int16_t size, PointF p, PointF n, std::vector<int16_t>& changed) {
  // Only this size is shown before picking, so that elements of other sizes lying at the same
  // place are not moved with it.
  display::ViewSelect(1);
  display::ViewSizesShow(display::kSizesShowOnly, 0, size, size);
  const display::ViewTable& views = display::ViewTableCurrent();
  const int slot = display::ViewSlotOf(1) > 0 ? display::ViewSlotOf(1) : 1;
  // Half the side of the pick square, turned from pixels into world units by the scale of the
  // view. It only gathers candidates; the kJoined test below decides which of them really end at
  // P.
  const float h = kFollowSquare * display::kPickTolerancePixels *
                  display::ScreenMetricsCurrent().interfaceScale * views.scale[slot];
  const ValueHandle found = store::Input().BoxPick(store::kBoxInsideOrCrossing,
                                                   geometry::PointValueMake(p.x - h, p.y - h),
                                                   geometry::PointValueMake(p.x + h, p.y + h));
  std::vector<int16_t> listed;
  for (const ValueHandle item : store::ValueListHandles(found))
    if (const int16_t e = NumberOf(item); e > 0) listed.push_back(e);
  if (listed.empty()) return false;
  const ValueHandle at = geometry::PointValueMake(p.x, p.y);
  for (const int16_t e : listed) {
    const int16_t kind = KindOfElement(e);
    if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve) continue;
    PointF nearest{}, far{};
    // Counted from the side of P, length 0 gives the near end and the full length the far end. An
    // element that merely crosses the square has its near end too far from P and is left as it is.
    if (!geometry::ValuePointGet(geometry::ElementPointAlong(Ref(e), 0.0f, at), nearest) ||
        geometry::PointDistanceF(nearest, p) > kJoined)
      continue;
    const float length = geometry::ValueLength(Ref(e));
    if (!geometry::ValuePointGet(geometry::ElementPointAlong(Ref(e), length, at), far)) continue;
    StoredElementStretch(e, p, far, n);
  }
  // All picked elements are recorded, also those not stretched, and a number can appear again when
  // another row moves the same element.
  changed.insert(changed.end(), listed.begin(), listed.end());
  return true;
}

// The notch groups and seam allowances standing on the changed elements,
// made again.
void FollowUps(const std::vector<int16_t>& changed) {
  if (changed.empty()) return;
  ValueHandle list{};
  for (const int16_t n : changed) list = store::ValueListAppend(list, Ref(n));
  // Both tables start out filled with default handles, and the loops below stop at the first empty
  // one or after 250.
  std::vector<ValueHandle> seamLines(kCollectSlots), marks(kCollectSlots);
  if (notches::ListNotchGroupsCollect(list, seamLines.data(), kCollectSlots, marks.data(),
                                      kCollectSlots) != 0)
    return;
  for (int i = 0; i < kCollectSlots && !store::ValueIsEmpty(marks[static_cast<size_t>(i)]); ++i) {
    notches::NotchGroupRegenerate(notches::kRegenFollow, marks[static_cast<size_t>(i)]);
    macros::VarPanelRefresh(kVarPanelApply);
  }
  for (int i = 0; i < kCollectSlots && !store::ValueIsEmpty(seamLines[static_cast<size_t>(i)]);
       ++i) {
    seams::SeamAllowanceUpdate(seams::kUpdateRecords, seamLines[static_cast<size_t>(i)]);
    macros::VarPanelRefresh(kVarPanelApply);
  }
  macros::VarPanelRefresh(kVarPanelDone);
}

// One item in one size: 0 done, 1 stopped (the error shown).
int16_t ItemRun(const grading::CheckSheetNameMap& map, int row, const grading::ModifyItem& m,
                int16_t size, int16_t current, std::vector<int16_t>& changed) {
  grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  const auto fail = [&](const char* text) {
    grading::CheckSheetError(kErrorNotMeasured, size, t.names[row], t.tags[row], text);
    return int16_t{1};
  };
  float target = 0.0f;
  if (m.mode == kModifyParallel) {
    // The current size is the pattern the other sizes are made parallel to, so it has nothing to
    // do itself.
    if (size == current) return 0;
  } else {
    const int length = WordLength(m.target, static_cast<int>(sizeof m.target));
    // Evaluated anew for each size, since the names in the formula can stand for different values
    // in each.
    if (formula::FormulaEvaluate(m.target, static_cast<int16_t>(length), &target,
                                 {formula::kFormulaNamesCheckSheet, size}) != 0) {
      char text[grading::kCheckTagBytes + 1] = {};
      // The field need not end in a terminator; the zeroed buffer is one byte longer than the most
      // that is copied, so the message text is always ended.
      std::memcpy(text, m.target, static_cast<size_t>(std::min(length, grading::kCheckTagBytes)));
      return fail(text);
    }
    t.values[row][size - 1] = target;
  }
  ModifyEnds ends;
  ValueHandle element;
  const int16_t number = grading::CheckSheetElementMeasure(
      map, size, static_cast<int16_t>(row), m.element, m.end, &element, &ends.p, &ends.q);
  if (number == 0) return 1;
  char name[grading::kElementNameBytes + 1] = {};
  std::memcpy(name, m.element, grading::kElementNameBytes);
  if (m.mode == kModifyHorizontal || m.mode == kModifyVertical) {
    if (grading::CheckSheetElementMeasure(map, size, static_cast<int16_t>(row), m.second,
                                          m.secondEnd, nullptr, &ends.r, nullptr) == 0)
      return 1;
  }
  if (m.mode == kModifyParallel) {
    // The same element's ends in the current size supply the direction that P and Q are to take in
    // this size.
    const int16_t inCurrent = grading::CheckSheetElementMeasure(
        map, current, static_cast<int16_t>(row), m.element, m.end, nullptr, &ends.p0, &ends.q0);
    if (inCurrent == 0) return 1;
  }
  PointF to{};
  const int16_t worked = CheckModifyTarget(m.mode, m.guide, number, target, ends, &to);
  // P already stands at its target, so nothing is stretched or recorded and the item counts as
  // done.
  if (worked == 1) return 0;
  // The order matters: `to` holds a place only when the answer was 0, and only then may the ends
  // be moved.
  if (worked != 0 || !EndsFollow(size, ends.p, to, changed)) return fail(name);
  return 0;
}

}  // namespace

// Computes the new place of P and changes nothing. Returns 0 with `to` set, 1 when P is already in
// place (only the horizontal and vertical modes answer this), and -1 when there is no such place
// or the mode is unknown.
int16_t CheckModifyTarget(int16_t mode, int16_t guide, int16_t number, float target,
                          const ModifyEnds& ends, PointF* to) {
  const PointF p = ends.p, q = ends.q;
  switch (mode) {
    case kModifyLength: {
      const float length = geometry::ValueLength(Ref(number));
      if (length < kTiny) return -1;
      // Assumes that length and chord grow in the same ratio when the element is stretched: with
      // length 10, chord 8 and target 12.5 the new chord is 10. For a straight line the chord is
      // simply the target.
      const float chord = target * geometry::PointDistanceF(p, q) / length;
      if (chord < kTiny) return -1;
      if (guide != kGuideAlong) return Guided(guide, p, chord, q, to) ? 0 : -1;
      const geometry::ValueGeom g = geometry::ElementGeomGet(number);
      return OnCircle(g.kind, g.points(), g.count(), q, chord, p, to) ? 0 : -1;
    }
    case kModifyEndDistance: {
      if (guide != kGuideAlong) return Guided(guide, p, target, q, to) ? 0 : -1;
      // With P on Q there is no direction to move in, and the division below would be by zero.
      if (geometry::PointDistanceF(p, q) < kTiny) return -1;
      const float d = geometry::PointDistanceF(p, q);
      const PathLine l = LineThrough(p, (q.x - p.x) / d, (q.y - p.y) / d);
      return OnCircle(geometry::kGeomLine, reinterpret_cast<const PointF*>(l.rec), 2, q, target, p,
                      to)
                 ? 0
                 : -1;
    }
    case kModifyHorizontal:
    case kModifyVertical: {
      // R is brought onto the horizontal or vertical through P, so only one coordinate counts.
      // With P (10, 5), R (2, 9) and a horizontal target of 12, R becomes (2, 5), the distance is
      // 8 and P moves 4 away from R to (14, 5).
      PointF r = ends.r;
      if (mode == kModifyHorizontal)
        r.y = p.y;
      else
        r.x = p.x;
      geometry::LineEq e;
      if (geometry::LineEqFromPoints(r, p, e) != 0) return -1;
      const float d = target - geometry::PointDistanceF(p, r);
      if (std::fabs(d) < kTiny) return 1;
      *to = geometry::LineEqPointAlong(p, e, d);
      return 0;
    }
    case kModifyParallel: {
      geometry::LineEq l0, l2;
      if (geometry::LineEqFromPoints(ends.q0, ends.p0, l0) != 0) return -1;
      // P slides along its guide until PQ is parallel to the current size's P0Q0. With Q0 (0, 0),
      // P0 (10, 5), Q (0, 1), P (12, 4) and a vertical guide, the new place is (12, 7). A guide
      // parallel to P0Q0 never meets that line in one point, which gives -1.
      const geometry::LineEq l1 = geometry::LineEqParallelThrough(q, l0);
      const PointF towards =
          guide == kGuideHorizontal ? PointF{p.x + 1.0f, p.y} : PointF{p.x, p.y + 1.0f};
      if (geometry::LineEqFromPoints(p, towards, l2) != 0) return -1;
      return geometry::LineEqIntersect(l2, l1, *to) == 1 ? 0 : -1;
    }
    default: return -1;
  }
}

int16_t CheckSheetModifyRun() {
  // Each way out has to restore this slot; a new early return must do the same.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  std::vector<int16_t> changed;
  grading::CheckSheetNameMap map;
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  if (grading::CheckSheetSizesCheck(0, counts, map) == 0) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    return 0;
  }
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  const int16_t current = store::DrawAttrsCurrent().size;
  int16_t result = 0;
  for (int row = 0; row < std::min<int>(t.itemCount, grading::kCheckItemsMax) && result == 0;
       ++row) {
    if (t.computeFlags[row] == 0 || t.kinds[row] != grading::kItemModify) continue;
    const grading::ModifyItem m =
        grading::ModifyItemGet(grading::CheckSheetItemRecords().records[row]);
    for (int16_t k = 1; k <= std::min<int16_t>(t.sizeCount, grading::kCheckSizesMax); ++k) {
      // Sizes count from 1 but their flags from 0. Sizes switched off or without elements are
      // passed over.
      if (t.sizeFlags[k - 1] == 0 || counts.In(k) == 0) continue;
      // Brings the sheet's values up to date with the moves made so far before this item's formula
      // reads them.
      if (m.recompute != 0) {
        if (grading::CheckSheetValuesCompute(k, counts) != 0) {
          result = 1;
          break;
        }
        // The names are found as the recomputation found them.
        grading::CheckSheetNameMapBuild(map);
      }
      if (ItemRun(map, row, m, k, current, changed) != 0) {
        // The break leaves only the loop over the sizes; the nonzero result then ends the loop
        // over the rows.
        result = 1;
        break;
      }
    }
  }
  if (result == 0) grading::CheckSheetValuesCompute(grading::kComputeAllSizes, counts);
  // What was moved before a failure is followed up too, so that no notch
  // group or seam allowance is left standing on the old ends.
  FollowUps(changed);
  // Comes after the follow-ups, which still build element references on the value heap.
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  return result;
}

}  // namespace editing
