// The graded edits of the editing page.
#include "editing/graded/graded_edit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "drafting/corner_shape.h"
#include "drafting/darts/dart_fold.h"
#include "editing/graded/graded_checks.h"
#include "editing/reshape/reshape_tools.h"
#include "editing/stored_element.h"
#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_copies_table.h"
#include "grading/run/graded_points.h"
#include "macros/variables/var_panel.h"
#include "notches/followup_modes.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/graded_follow.h"
#include "notches/mark_display.h"
#include "notches/notch_regenerate.h"
#include "notch_records/notch_groups.h"
#include "notches/snapshot_modes.h"
#include "seams/generate/seam_update.h"
#include "store/environment/environment_blocks.h"
#include "store/values/heap_slot_modes.h"
#include "store/values/value_lists.h"
#include "store/environment/view_state_modes.h"

namespace editing {

namespace {

using geometry::PointF;
using grading::GradedPickAt;
using store::ValueHandle;

// Sizes are counted from 1 to kSizes throughout, while rows of a pick table are counted from 0.
constexpr int kSizes = grading::kGradedSizes;
// A reference point not given in a size.
constexpr float kAbsent = 9999.0f;
// Values handed to the pick transfer at a time: one pick, or the four of a
// corner (two elements and their two picks).
constexpr int16_t kOneValue = 1;
constexpr int16_t kCornerValues = 4;
// The heap slot the transform keeps its top in between listed elements.
constexpr int16_t kElementSlot = 12;

// An empty entry means the element has no copy in that size, and the runs below skip a size on it
// rather than fail.
bool Has(const grading::GradedPicks& picks, int row, int size) {
  return !store::ValueIsEmpty(GradedPickAt(picks, row, size));
}

// With n = 0 this is true for every size, so callers must stop on an empty collection before they
// ask.
bool AllRows(const grading::GradedPicks& picks, int first, int n, int size) {
  for (int r = first; r < first + n; ++r)
    if (!Has(picks, r, size)) return false;
  return true;
}

// The copies of rows first.. first + n - 1 in the size as one list.
ValueHandle RowsList(const grading::GradedPicks& picks, int first, int n, int size) {
  // Missing rows are left out and not held open, so an item's place in the list matches its row
  // only when AllRows held for the size first.
  ValueHandle list = store::ValueEmpty();
  for (int r = first; r < first + n; ++r)
    if (Has(picks, r, size)) list = store::ValueListAppend(list, GradedPickAt(picks, r, size));
  return list;
}

// 0 stands for no element: the value is not an element reference, or it refers to a file other
// than 1.
int16_t NumberOf(ValueHandle v) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(v, file, element) != 0 || file != 1) return 0;
  return element;
}

// The sizes in the order of the reference-last passes.
std::vector<int> SizesReferenceLast(int reference) {
  // With reference 3 the order is 1, 2, 4, 5 and so on up to kSizes, then 3. A reference outside
  // 1..kSizes is not added, which leaves the plain rising order.
  std::vector<int> order;
  for (int s = 1; s <= kSizes; ++s)
    if (s != reference) order.push_back(s);
  if (reference >= 1 && reference <= kSizes) order.push_back(reference);
  return order;
}

bool PointOf(ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

// A list of two or more items comes back unchanged, so the caller still has to cope with a list.
ValueHandle SingleItem(ValueHandle v) {
  return v.kind == store::kValueList && v.count == 1 ? store::ValueListItems(v, 1, 1) : v;
}

// A point given where an element or a point is asked: a plain point, a
// screen pick position, or a reference to a point element (what the point
// command run at a pick step leaves); its plain point value, else empty.
ValueHandle PointGiven(ValueHandle v) {
  PointF p{};
  if (v.kind == store::kValuePoint) return v;
  if (v.kind == store::kValueScreenPick && PointOf(v, p)) return geometry::PointValueMake(p.x, p.y);
  if (v.kind != store::kValueElementRef) return store::ValueEmpty();
  // A reference to a line, arc or curve ends up empty here. Callers read that as "an element was
  // given" and collect its graded copies instead.
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind != store::kValuePoint) return store::ValueEmpty();
  return geometry::PointValueMake(g.point(0).x, g.point(0).y);
}

// ValueEndPoints answers 0 on success, which is turned into true here. The two end values it also
// builds are not needed.
bool EndsOf(ValueHandle v, PointF& a, PointF& b) {
  ValueHandle av, bv;
  return geometry::ValueEndPoints(v, av, bv, a, b) == 0;
}

// The end of the copy nearer its transferred pick.
bool PickedEnd(ValueHandle copy, PointF& p) {
  // The distance 0 is measured from the side of the pick, which gives the near end.
  // GradedLengthRun passes the full length to the same call to reach the far end.
  return PointOf(geometry::ElementPointAlong(copy, 0.0f, geometry::ValuePickPoint(copy)), p);
}

// The size loop with display of the corner and the dart fold: each size in
// turn is the only one shown in the pick view and the current size; the view
// state and the size are put back on every way out.
class SizeShown {
 public:
  // View 0 is taken as view 1. The view state and the size are saved before the first Show changes
  // them, so the object must exist before any size is shown.
  explicit SizeShown(int16_t view) : view_(view == 0 ? 1 : view) {
    store::SessionViewStateIo(store::kViewStatePack, state_.data());
    size_ = display::DrawAttrsCurrent().size;
  }
  // Keeps the heap's top once the picks are collected: each size's
  // temporaries are dropped at the start of the next.
  void Mark() {
    // Call this after the last collect, because values made later are dropped by the next Show.
    // The slot has the same number as kElementSlot, so GradedTransformRun must not run while a
    // marked object is alive: it would overwrite the saved top.
    store::ValueHeapSlot(store::kHeapSlotSave, kSizeSlot);
    marked_ = true;
  }
  // A copy would put the state back a second time when it is destroyed, possibly over later
  // changes.
  SizeShown(const SizeShown&) = delete;
  SizeShown& operator=(const SizeShown&) = delete;
  void Show(int size) {
    // Value handles made since Mark are invalid after this line, so each size has to build its
    // lists after calling Show.
    if (marked_) store::ValueHeapSlot(store::kHeapSlotRestore, kSizeSlot);
    // The size is passed as both the first and the last of the range, so just one size is shown.
    display::ViewSizesShow(display::kSizesShowOnly, view_, static_cast<int16_t>(size),
                           static_cast<int16_t>(size));
    display::DrawAttrsCurrent().size = static_cast<int16_t>(size);
    display::ViewRedraw(display::kRedrawAsIs, view_, nullptr, 1.0f);
  }
  // An unmarked object, as on an early return with nothing collected, leaves the heap slot alone
  // because nothing was saved in it. The redraw comes last so that it already sees the restored
  // size and view state.
  ~SizeShown() {
    if (marked_) store::ValueHeapSlot(store::kHeapSlotRestore, kSizeSlot);
    display::DrawAttrsCurrent().size = size_;
    store::SessionViewStateIo(store::kViewStateUnpack, state_.data());
    display::ViewRedraw(display::kRedrawAsIs, view_, nullptr, 1.0f);
  }

 private:
  int16_t view_;
  static constexpr int16_t kSizeSlot = 12;
  int16_t size_ = 0;
  bool marked_ = false;
  std::array<uint8_t, store::kViewStateBytes> state_{};
};

// The notch groups and seam records that use the models are regenerated
// once all of them changed: a record used by several of them is regenerated
// from the final geometry once, not once for each.
void RecordsRerun(const std::vector<int16_t>& models) {
  // A snapshot takes at most kSnapshotRowsMax rows, so the models go in batches: one model more
  // than that makes a second batch of one. An empty list runs nothing.
  const size_t n = models.size();
  for (size_t first = 0; first < n; first += notches::kSnapshotRowsMax) {
    ValueHandle list = store::ValueEmpty();
    for (size_t i = first; i < n && i < first + notches::kSnapshotRowsMax; ++i)
      list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, models[i], 0, 0));
    notches::EditSnapshot snapshot;
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, list);
    notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, store::ValueEmpty());
  }
}

// Reads a copy's geometry, lets the change work on its points and writes it
// back under its number.
template <typename Change>
bool CopyRewrite(ValueHandle copy, Change change) {
  StoredElement s;
  if (!StoredElementRead(copy, s)) return false;
  // Only curves and polylines keep a point count in aux[0]. For other kinds the change gets 0 and
  // must not read it as "no points".
  const int count = s.kind == store::kKindCurve || s.kind == store::kKindPolyline ? s.aux[0] : 0;
  // The change works on the local copy, so when it returns false the stored element stays as it
  // was.
  if (!change(s, count)) return false;
  return StoredElementRewrite(s);
}

}  // namespace

// Returns 1 for an empty input or when the corner step answers 2, else 0, also when no graded
// copies were found. Rows 0 to 3 of the table match values[0] to values[3].
int16_t GradedCornerRun(const ValueHandle* values) {
  grading::GradedPicks picks;
  for (int i = 0; i < 4; ++i)
    if (store::ValueIsEmpty(values[i])) return 1;
  // The view to show the sizes in is taken from the count field of the first pick.
  SizeShown shown(SingleItem(values[0]).count);
  int16_t reference = 0;
  if (grading::GradedPointsCollect(picks, values, kCornerValues, 0, reference) == 0) return 0;
  shown.Mark();
  // Declared outside the loop, so what CornerShapeRun leaves in it for one size is handed on to
  // the next.
  int16_t count = 0;
  for (int s = 1; s <= kSizes; ++s) {
    // A corner needs both elements and both picks in the same size; a size lacking one of the four
    // is passed over.
    if (!AllRows(picks, 0, 4, s)) continue;
    shown.Show(s);
    const int16_t status =
        drafting::CornerShapeRun(1, GradedPickAt(picks, 0, s), GradedPickAt(picks, 1, s),
                                 GradedPickAt(picks, 2, s), GradedPickAt(picks, 3, s), &count);
    // Status 2 ends the whole command. Sizes already shaped are not undone here, and the
    // destructor of shown puts the display back.
    if (status == 2) return 1;
    if (status == 0) geometry::CurveElementsRefresh(RowsList(picks, 0, 4, s));
  }
  return 0;
}

// Every way out returns 1, so the result does not tell a fold that was made from one that was
// refused.
int16_t GradedDartFoldRun(const ValueHandle* values) {
  grading::GradedPicks picks;
  for (int i = 0; i < 3; ++i)
    if (store::ValueIsEmpty(values[i])) return 1;
  {
    SizeShown shown(store::ValueListItems(values[0], 1, 1).count);
    int16_t reference = 0;
    // The seam elements take rows 0 to l - 1 and the legs the m rows after them. With l = 2 and m
    // = 3 the seam is in rows 0 and 1 and the legs in rows 2 to 4.
    const int l =
        grading::GradedPointsCollect(picks, &values[0], grading::kCollectList, 0, reference);
    const int m = l == 0 ? 0
                         : grading::GradedPointsCollect(picks, &values[1], grading::kCollectList,
                                                        static_cast<int16_t>(l), reference);
    shown.Mark();
    int16_t count = 0;
    notches::EditSnapshot snapshot;
    // m is also 0 when the first collect found nothing, so this one test covers both lists.
    for (int s = 1; m > 0 && s <= kSizes; ++s) {
      if (!AllRows(picks, 0, l + m, s)) continue;
      shown.Show(s);
      const ValueHandle seam = RowsList(picks, 0, l, s);
      const ValueHandle legs = RowsList(picks, l, m, s);
      // The snapshot is taken before DartFoldRun changes this size, and the follow-up after the
      // loop works from it. Other sizes take none.
      if (s == reference)
        notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0,
                                  RowsList(picks, 0, l + m, s));
      const int16_t status = drafting::DartFoldRun(1, seam, legs, values[2], &count);
      // Leaves the loop instead of the function, so the follow-up still runs for the sizes already
      // folded.
      if (status == 2) break;
      if (status == 0) geometry::CurveElementsRefresh(RowsList(picks, 0, l + m, s));
    }
    notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, store::ValueEmpty());
  }
  return 1;
}

// For callers that do not need the table afterwards. The other overload leaves the copies, cutters
// and split parts in the caller's table.
int16_t GradedIntersectionRun(ValueHandle element, ValueHandle cutter) {
  grading::GradedPicks picks;
  return GradedIntersectionRun(picks, element, cutter);
}

int16_t GradedIntersectionRun(grading::GradedPicks& picks, ValueHandle element,
                              ValueHandle cutter) {
  if (store::ValueIsEmpty(element) || store::ValueIsEmpty(cutter)) return 1;
  // The window's pick steps hand over lists of one item.
  element = SingleItem(element);
  cutter = SingleItem(cutter);
  // Bound to the table's own field, so the size the collector reports travels with picks into the
  // follow-up.
  int16_t& reference = picks.referenceSize;
  if (grading::GradedPointsCollect(picks, &element, kOneValue, 0, reference) == 0) return 0;
  const ValueHandle point = PointGiven(cutter);
  // One point serves all sizes: each copy is cut at the foot of that point on itself, so the cut
  // can lie at a different place in each size.
  if (!store::ValueIsEmpty(point)) {
    for (int s = 1; s <= kSizes; ++s)
      if (Has(picks, 0, s))
        grading::GradedPickSet(picks, 1, s,
                               geometry::ElementFootPoint(GradedPickAt(picks, 0, s), point, point));
  } else {
    // Collected into a variable of its own, so that the cutter's reference size does not replace
    // the element's.
    int16_t cutterReference = 0;
    grading::GradedPointsCollect(picks, &cutter, kOneValue, 1, cutterReference);
    // A size in which the cutter has no copy is cut by the cutter's copy in its own reference
    // size. A cutter with fewer sizes than the element can thus still cut them all.
    const ValueHandle own = GradedPickAt(picks, 1, cutterReference);
    for (int s = 1; s <= kSizes; ++s)
      if (Has(picks, 0, s) && !Has(picks, 1, s)) grading::GradedPickSet(picks, 1, s, own);
  }
  // The table may come from the caller with older contents. Rows 2 and 3 are read for every size
  // further down, also for sizes the split skips, so they must start empty.
  for (int s = 1; s <= kSizes; ++s) {
    grading::GradedPickSet(picks, 2, s, store::ValueEmpty());
    grading::GradedPickSet(picks, 3, s, store::ValueEmpty());
  }
  int16_t followed = 0;
  notches::EditSnapshot snapshot;
  for (const int s : SizesReferenceLast(reference)) {
    if (!Has(picks, 0, s) || !Has(picks, 1, s)) continue;
    picks.followUpSize = static_cast<int16_t>(s);
    const ValueHandle copy = GradedPickAt(picks, 0, s);
    // Must come before the split, after which the element keeps only the part on the pick's side.
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, copy);
    const ValueHandle parts =
        ElementSplitAtCrossing(copy, GradedPickAt(picks, 1, s), geometry::ValuePickPoint(copy));
    // Fewer than two parts means nothing was split; row 2 stays empty for this size and the
    // follow-up is not run.
    if (store::ValueCount(parts) < 2) continue;
    grading::GradedPickSet(picks, 2, s, parts);
    geometry::CurveElementsRefresh(parts);
    // The last size run, the reference size, decides.
    followed = notches::GradedSplitFollowUp(picks, snapshot, notches::kGradedFollowSplit, parts);
  }
  // The parts of the element and of the seam lines that followed it are
  // tied as copies of the reference size's.
  for (const int row : {2, 3}) {
    // The array counts from 0, so size 1 goes to lists[0]. Sizes that were not split hand over an
    // empty value.
    std::array<ValueHandle, kSizes> lists{};
    for (int s = 1; s <= kSizes; ++s)
      lists[static_cast<size_t>(s - 1)] = GradedPickAt(picks, row, s);
    grading::GradingGroupsUnify(grading::kUnifyLists, nullptr, lists.data(), reference);
  }
  const int16_t marks = notches::MarkDisplayMode();
  if (followed != 0 && (marks == 1 || marks == 2))
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
  return 0;
}

// Returns 1 when the input is refused: an empty list, n of 2 or less, or a list
// GradedSamePointCheck objects to. Once copies are looked for the result is 0, even if no size
// could be changed.
int16_t GradedCurveRun(ValueHandle list, int16_t n) {
  grading::GradedPicks picks;
  if (store::ValueIsEmpty(list) || n <= 2) return 1;
  if (grading::GradedSamePointCheck(grading::kSameGroup, list) != 0) return 1;
  int16_t& reference = picks.referenceSize;
  const int k = grading::GradedPointsCollect(picks, &list, grading::kCollectList, 0, reference);
  if (k == 0) return 0;
  notches::EditSnapshot snapshot;
  for (const int s : SizesReferenceLast(reference)) {
    // The chain is built from all k elements, so a size with a gap in it is left as it is.
    if (!AllRows(picks, 0, k, s)) continue;
    picks.followUpSize = static_cast<int16_t>(s);
    const ValueHandle copies = RowsList(picks, 0, k, s);
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, copies);
    ValueHandle curve = store::ValueEmpty();
    // A size whose chain cannot be divided is skipped before anything is replaced, and the other
    // sizes go on.
    if (geometry::ChainEqualDivide(copies, n, curve) != 0) continue;
    const ValueHandle made = geometry::ElementGeometryReplace(1, copies, curve);
    if (store::ValueIsEmpty(made)) continue;
    // Row k is the first one after the k rows of the chain, so the new curve overwrites none of
    // the copies it came from.
    grading::GradedPickSet(picks, k, s, made);
    notches::GradedSplitFollowUp(picks, snapshot, notches::kGradedFollowCurve, made);
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
  return 0;
}

// Gives every other size of a listed element the shape of its reference size, fitted between the
// ends that size already has. The mode chooses how the points are fitted. Unlike the corner and
// curve runs, it returns 1 when no graded copies are found.
int16_t GradedTransformRun(int16_t mode, ValueHandle list) {
  grading::GradedPicks picks;
  if (mode < kGradedScaleTurn || mode > kGradedStretch) return 1;
  int16_t reference = 0;
  const int n = grading::GradedPointsCollect(picks, &list, grading::kCollectList, 0, reference);
  if (n == 0) return 1;
  // Both lists hold plain numbers, not value handles, so they survive the heap restores in the
  // loop.
  std::vector<int16_t> done, models;
  // Each listed element's temporaries go before the next.
  store::ValueHeapSlot(store::kHeapSlotSave, kElementSlot);
  for (int i = 0; i < n; ++i) {
    // Done at the top, so that the continue statements below cannot skip it. The first pass
    // restores to the top just saved.
    store::ValueHeapSlot(store::kHeapSlotRestore, kElementSlot);
    int16_t kind = 0, size = 0, group = 0;
    store::ElementKindOf(NumberOf(store::ValueListItems(list, i + 1, i + 1)), &kind, &size, &group);
    // Two listed elements of one group, say its copies in sizes 2 and 5, would reshape the same
    // copies twice; the second is skipped. Group 0 has no copies to reshape.
    if (group == 0 || std::find(done.begin(), done.end(), group) != done.end()) continue;
    done.push_back(group);
    // Without a copy in the reference size the picked element is the model.
    const ValueHandle model = Has(picks, i, reference) ? GradedPickAt(picks, i, reference)
                                                       : store::ValueListItems(list, i + 1, i + 1);
    PointF b1{}, b2{};
    StoredElement shape;
    if (!EndsOf(model, b1, b2) || !StoredElementRead(model, shape)) continue;
    // Kept apart from aux[0] because the resampling below works with this variable; each copy of a
    // curve gets it written back.
    int16_t shapeCount =
        shape.kind == store::kKindCurve || shape.kind == store::kKindPolyline ? shape.aux[0] : 0;
    // Points are stored as two numbers each, so half the record's length is the room for them.
    if (shape.kind == store::kKindCurve)
      geometry::CurvePointsResample(shape.points(), shapeCount,
                                    static_cast<int>(shape.rec.size() / 2));
    for (int s = 1; s <= kSizes; ++s) {
      if (s == reference || !Has(picks, i, s)) continue;
      const ValueHandle copy = GradedPickAt(picks, i, s);
      // Matters when the reference size has no copy: the picked element is then the model, and it
      // must not be rewritten from itself.
      if (NumberOf(copy) == shape.number) continue;
      PointF c1{}, c2{};
      // The copy's own ends have to be read before its points are overwritten, since they are the
      // target of the fit.
      if (!EndsOf(copy, c1, c2)) continue;
      // The count CopyRewrite passes belongs to the copy's old shape, so it is ignored in favour
      // of the model's.
      CopyRewrite(copy, [&](StoredElement& c, int) {
        // The copy takes the model's kind and points, placed between its ends.
        c.kind = shape.kind;
        c.rec = shape.rec;
        c.aux = shape.aux;
        if (shape.kind == store::kKindCurve) c.aux[0] = shapeCount;
        const int count = shapeCount;
        // When CurveEndsRemap does not succeed, the plain scale onto the copy's ends is tried
        // instead.
        if (mode == kGradedEndsRemap)
          return CurveEndsRemap(b1, b2, c1, c2, c.kind, c.points(), static_cast<int16_t>(count)) ==
                     0 ||
                 geometry::ElementPointsTransform(geometry::kTransformScale,
                                                  geometry::kScaleOntoSegment, b1, b2, c1, c2,
                                                  c.kind, c.points(), count) == 0;
        // A stretch that fails falls through to the same scale, which is also the whole of the
        // remaining mode.
        if (mode == kGradedStretch &&
            geometry::ElementPointsTransform(geometry::kTransformStretch, geometry::kStretchOntoBox,
                                             b1, b2, c1, c2, c.kind, c.points(), count) == 0)
          return true;
        return geometry::ElementPointsTransform(geometry::kTransformScale,
                                                geometry::kScaleOntoSegment, b1, b2, c1, c2, c.kind,
                                                c.points(), count) == 0;
      });
    }
    models.push_back(NumberOf(model));
  }
  // The temporaries of the last element go before the records are run again.
  store::ValueHeapSlot(store::kHeapSlotRestore, kElementSlot);
  RecordsRerun(models);
  return 0;
}

int16_t GradedLengthRun(ValueHandle list, ValueHandle target) {
  grading::GradedPicks picks;
  if (store::ValueIsEmpty(list) || store::ValueIsEmpty(target)) return 1;
  target = SingleItem(target);
  int16_t& reference = picks.referenceSize;
  const int n = grading::GradedPointsCollect(picks, &list, grading::kCollectList, 0, reference);
  if (n == 0) return 0;
  // The target takes row n, so at least one row must be left after the elements.
  if (n >= grading::kGradedPickRows) return 1;
  const ValueHandle targetPoint = PointGiven(target);
  const bool point = !store::ValueIsEmpty(targetPoint);
  if (point) {
    target = targetPoint;
    for (int s = 1; s <= kSizes; ++s)
      grading::GradedPickSet(picks, n, s, Has(picks, 0, s) ? target : ValueHandle{});
  } else {
    // Kept separate so that the elements' reference size stays as collected.
    int16_t targetReference = 0;
    grading::GradedPointsCollect(picks, &target, kOneValue, static_cast<int16_t>(n),
                                 targetReference);
  }
  notches::EditSnapshot snapshot;
  for (int j = 0; j < n; ++j) {
    const ValueHandle model = Has(picks, j, reference) ? GradedPickAt(picks, j, reference)
                                                       : store::ValueListItems(list, j + 1, j + 1);
    // One snapshot for each listed element, taken before any of its sizes change; the follow-up
    // after the size loop uses it.
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, model);
    for (int s = 1; s <= kSizes; ++s) {
      if (!Has(picks, j, s) || !Has(picks, n, s)) continue;
      const ValueHandle copy = GradedPickAt(picks, j, s);
      // a is the end that moves, z the end that stays and r the new place of a. For a line from
      // (0,0) to (10,0) picked near (10,0), with the target at (15,0), a is (10,0), z is (0,0) and
      // r is (15,0), so the line becomes 15 long.
      PointF a{}, z{}, r{};
      if (!PickedEnd(copy, a)) continue;
      if (!PointOf(geometry::ElementPointAlong(copy, geometry::ValueLength(copy),
                                               geometry::PointValueMake(a.x, a.y)),
                   z))
        continue;
      // A given point is the same in all sizes, while an element as target gives the picked end of
      // its copy in this size.
      if (point ? !PointOf(target, r) : !PickedEnd(GradedPickAt(picks, n, s), r)) continue;
      CopyRewrite(copy, [&](StoredElement& c, int count) {
        return geometry::ElementPointsTransform(geometry::kTransformScale,
                                                geometry::kScaleOntoSegment, a, z, r, z, c.kind,
                                                c.points(), count) == 0;
      });
    }
    notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, store::ValueEmpty());
  }
  return 0;
}

int16_t GradedListRun(int16_t item, ValueHandle a, ValueHandle b) {
  grading::GradedPicks picks;
  const int countA = store::ValueIsEmpty(a) ? 0 : store::ValueCount(a);
  const bool bGiven = !store::ValueIsEmpty(b);
  // Item 1 needs two cutting elements and something to trim, item 2 one cutting element, item 3
  // two elements for a corner and no b.
  if ((item == 1 && !(countA == 2 && bGiven)) || (item == 2 && !(countA == 1 && bGiven)) ||
      (item == 3 && countA != 2) || item < 1 || item > 3)
    return 1;
  int16_t reference = 0;
  const int rowsA = item == 2 ? 1 : 2;
  if (item == 2)
    grading::GradedPointsCollect(picks, &a, kOneValue, 0, reference);
  else
    grading::GradedPointsCollect(picks, &a, grading::kCollectList, 0, reference);
  // The copies of b start right after those of a: at row 2 for item 1, at row 1 for item 2.
  const int m = item == 3 ? 0
                          : grading::GradedPointsCollect(picks, &b, grading::kCollectList,
                                                         static_cast<int16_t>(rowsA), reference);
  // Where a size has no copy of an item of A, the picked item itself.
  auto itemA = [&](int i, int s) {
    return Has(picks, i, s) ? GradedPickAt(picks, i, s) : store::ValueListItems(a, i + 1, i + 1);
  };
  for (int s = 1; s <= kSizes; ++s) {
    if (item == 3) {
      CornerTrimFollowRun(kTrimToCorner, itemA(0, s), itemA(1, s));
      continue;
    }
    // The list can be shorter than m when some elements have no copy in this size; those present
    // are still trimmed.
    const ValueHandle copiesB = RowsList(picks, rowsA, m, s);
    if (store::ValueIsEmpty(copiesB)) continue;
    const ValueHandle cutA =
        item == 1 ? store::ValueListAppend(store::ValueListAppend(store::ValueEmpty(), itemA(0, s)),
                                           itemA(1, s))
                  : itemA(0, s);
    // The item number is passed on as the trim type, so items 1 and 2 must keep the values of
    // kTrimBetweenCuts and kTrimAtCut.
    CornerTrimFollowRun(item, cutA, copiesB);
  }
  return 0;
}

int16_t GradedPointMoveRun(int16_t item, const ValueHandle* values) {
  grading::GradedPicks picks;
  if (store::ValueIsEmpty(values[0]) || (item != 1 && item != 2)) return 1;
  const int c2 = store::ValueIsEmpty(values[1]) ? 0 : store::ValueCount(values[1]);
  const int c3 = store::ValueIsEmpty(values[2]) ? 0 : store::ValueCount(values[2]);
  // Item 1 works with three reference points (one and two), item 2 with four (two and two).
  if ((item == 1 && (c2 != 1 || c3 != 2)) || (item == 2 && (c2 != 2 || c3 != 2))) return 1;
  int16_t& reference = picks.referenceSize;
  const int n =
      grading::GradedPointsCollect(picks, &values[0], grading::kCollectList, 0, reference);
  if (n == 0) return 0;
  // One element listed twice is turned once.
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (Has(picks, a, reference) && Has(picks, b, reference) &&
          NumberOf(GradedPickAt(picks, a, reference)) ==
              NumberOf(GradedPickAt(picks, b, reference)))
        grading::GradedPickSet(picks, b, reference, store::ValueEmpty());
  // The order matters: the points of values[1] come first. For item 2, p[0] and p[1] are thus the
  // old segment and p[2] and p[3] the new one.
  std::vector<ValueHandle> refs;
  for (const ValueHandle v : {values[1], values[2]})
    for (const ValueHandle r : store::ValueListHandles(v)) refs.push_back(r);
  const int q = static_cast<int>(refs.size());
  // Elements and references share one table: rows 0 to n - 1, then n to n + q - 1.
  if (n + q > grading::kGradedPickRows) return 1;
  for (int k = 0; k < q; ++k) {
    const ValueHandle point = PointGiven(refs[static_cast<size_t>(k)]);
    if (!store::ValueIsEmpty(point)) {
      for (int s = 1; s <= kSizes; ++s)
        if (Has(picks, 0, s)) grading::GradedPickSet(picks, n + k, s, point);
    } else {
      // Not read afterwards; it keeps the collect from changing the reference size of the
      // elements.
      int16_t own = 0;
      grading::GradedPointsCollect(picks, &refs[static_cast<size_t>(k)], kOneValue,
                                   static_cast<int16_t>(n + k), own);
    }
  }
  // All reference points are read before any element moves. A reference that is itself one of the
  // moved elements would otherwise give its new position to the elements after it. Entry 0 is
  // unused, so the size can serve as the index.
  std::vector<std::array<PointF, 4>> points(kSizes + 1);
  for (int s = 1; s <= kSizes; ++s)
    for (int k = 0; k < q; ++k) {
      PointF& p = points[static_cast<size_t>(s)][static_cast<size_t>(k)];
      p = PointF{kAbsent, kAbsent};
      const ValueHandle v = GradedPickAt(picks, n + k, s);
      if (store::ValueIsEmpty(v)) continue;
      // A failed read may have touched p, so both coordinates are set back to the absent mark.
      if (v.kind == store::kValuePoint ? !PointOf(v, p) : !PickedEnd(v, p))
        p = PointF{kAbsent, kAbsent};
    }
  for (int row = 0; row < n; ++row) {
    // Skips the rows emptied above as duplicates, and with them any element that has no copy in
    // the reference size.
    if (!Has(picks, row, reference)) continue;
    for (int s = 1; s <= kSizes; ++s) {
      if (!Has(picks, row, s)) continue;
      const std::array<PointF, 4>& p = points[static_cast<size_t>(s)];
      // A size lacking even one of its points is left unmoved; the check on x is enough because x
      // and y are marked together.
      bool present = true;
      for (int k = 0; k < q; ++k)
        if (std::fabs(p[static_cast<size_t>(k)].x - kAbsent) < 0.001f) present = false;
      if (!present) continue;
      CopyRewrite(GradedPickAt(picks, row, s), [&](StoredElement& c, int count) {
        if (item == 1)
          return geometry::ElementPointsTransform(geometry::kTransformTurn,
                                                  geometry::kTurnPointToPoint, p[0], p[1], p[2],
                                                  p[2], c.kind, c.points(), count) == 0;
        return geometry::ElementPointsTransform(geometry::kTransformTurnMove,
                                                geometry::kTurnMoveOntoSegment, p[0], p[1], p[2],
                                                p[3], c.kind, c.points(), count) == 0;
      });
    }
  }
  return 0;
}

int16_t GradedDependentsUpdate(ValueHandle list) {
  // The records found are regenerated up to this many of each kind.
  constexpr int kCollected = 256, kRegenerated = 250;
  // Unused entries stay empty, and the loops below stop at the first empty one.
  std::vector<ValueHandle> seamLines(kCollected), marks(kCollected);
  if (notches::ListNotchGroupsCollect(list, seamLines.data(), kCollected, marks.data(),
                                      kCollected) != 0)
    return 0;
  // Notch groups are regenerated before the seam allowances, and the variable panel is refreshed
  // after each record.
  for (int i = 0; i < kRegenerated && !store::ValueIsEmpty(marks[static_cast<size_t>(i)]); ++i) {
    notches::NotchGroupRegenerate(notches::kRegenFollow, marks[static_cast<size_t>(i)]);
    macros::VarPanelRefresh(0);
  }
  for (int i = 0; i < kRegenerated && !store::ValueIsEmpty(seamLines[static_cast<size_t>(i)]);
       ++i) {
    seams::SeamAllowanceUpdate(seams::kUpdateRecords, seamLines[static_cast<size_t>(i)]);
    macros::VarPanelRefresh(0);
  }
  // Reached only when the collect succeeded, also if it found no records; a failed collect returns
  // before any panel refresh.
  macros::VarPanelRefresh(-1);
  return 0;
}

}  // namespace editing
