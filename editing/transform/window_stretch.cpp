// The window stretch; see the header.
#include "editing/transform/window_stretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/views/view.h"
#include "notch_records/notch_groups.h"
#include "editing/stored_element.h"
#include "editing/value_points.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/notch_regenerate.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "geometry/values/value_store_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// The seam lines and notch marks collected before the change, and how many
// of each are brought along afterwards.
constexpr int kCollectSlots = 1000;
constexpr int kFollowUps = 20;

// Expects x0 <= x1 and y0 <= y1, which the caller ensures. The edges belong to the window, so a
// point exactly on one moves.
struct Window {
  float x0, y0, x1, y1;
  bool Holds(PointF p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// Exactly two items are needed, both point-like; a may already be set when the result is false.
bool TwoPoints(ValueHandle v, PointF& a, PointF& b) {
  return store::ValueCount(v) == 2 && PointOf(store::ValueListItems(v, 1, 1), a) &&
         PointOf(store::ValueListItems(v, 2, 2), b);
}

// How many of the stored points of a kind move one by one (0: not so).
int PointwiseCount(const StoredElement& s) {
  // Curves and arcs fall to the default on purpose: their points depend on each other, so they
  // have functions of their own. Other kinds not named here stay unchanged.
  switch (s.kind) {
    case store::kKindPoint:
    case store::kKindText: return 1;
    case store::kKindLine: return 2;
    case store::kKindNotchMark: return 3;
    case store::kKindCompositeMark: return 4;
    case store::kKindValueLabel:
    case store::kKindPolyline:
    case store::kKindOutline:
    case store::kKindOutlineMerged:
    // The stored count is used as a loop limit, and a negative one becomes 0.
    case store::kKindOutlineHatched: return std::max<int>(s.aux[0], 0);
    default: return 0;
  }
}

PointF Moved(PointF p, const Window& w, PointF d) {
  // With a window from (0, 0) to (10, 10) and a move of (5, 0), a line from (5, 5) to (20, 5)
  // becomes (10, 5) to (20, 5).
  return w.Holds(p) ? PointF{p.x + d.x, p.y + d.y} : p;
}

// An arc made again through its start, middle and end after the move.
void ArcStretch(ValueHandle ref, const Window& w, PointF d) {
  const float length = geometry::ValueLength(ref);
  PointF s{}, m{}, e{};
  // The start is found first and then passed as the pick, so that middle and end are measured from
  // that same end.
  const ValueHandle sv = geometry::ElementPointAlong(ref, 0.0f, store::ValueEmpty());
  if (!PointOf(sv, s) || !PointOf(geometry::ElementPointAlong(ref, length / 2.0f, sv), m) ||
      !PointOf(geometry::ElementPointAlong(ref, length, sv), e))
    return;
  // When none of the three points is inside, the arc is not made anew, which keeps its stored
  // values exactly.
  if (!w.Holds(s) && !w.Holds(m) && !w.Holds(e)) return;
  const ValueHandle made = geometry::ArcValueThrough3Points(
      PointValue(Moved(s, w, d)), PointValue(Moved(m, w, d)), PointValue(Moved(e, w, d)));
  geometry::ValueGeom g = geometry::ValueGeomGet(made);
  // Three points in line give a line instead of an arc. The element then changes its kind, so it
  // goes through the replacing call rather than having its geometry overwritten.
  if (g.kind == store::kKindArc)
    geometry::ValueGeometryStore(geometry::kStoreOverReference, ref, g.kind, g.info.data(),
                                 g.coords.data());
  else if (g.kind == store::kKindLine)
    geometry::ElementGeometryReplace(0, ref, made);
}

// A curve fitted between its moved ends, its shape kept.
bool CurveStretch(StoredElement& s, const Window& w, PointF d) {
  const int n = s.count();
  if (n < 2) return false;
  PointF* p = s.points();
  // The ends are copied because the transform rewrites the points in place.
  const PointF first = p[0], last = p[n - 1];
  // Only the ends decide: inner points inside the window do not move the curve. With ends (0, 0)
  // and (10, 0) and the last moved by (5, 0), the curve is fitted onto (0, 0) to (15, 0).
  if (!w.Holds(first) && !w.Holds(last)) return false;
  return geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment,
                                          first, last, Moved(first, w, d), Moved(last, w, d),
                                          s.kind, p, n) == 0;
}

}  // namespace

// Works in a fixed order: check the input, collect the dependent seam lines and notch marks,
// change the elements, then make the dependents again. The given list comes back even when no
// point lay inside the window.
ValueHandle WindowStretchApply(ValueHandle window, ValueHandle move, ValueHandle elements) {
  PointF c0{}, c1{}, m0{}, m1{};
  if (!TwoPoints(window, c0, c1) || !TwoPoints(move, m0, m1) || store::ValueCount(elements) < 1)
    return store::ValueEmpty();
  const PointF d{m1.x - m0.x, m1.y - m0.y};
  // Sorting the coordinates allows any two opposite corners: (10, 0) and (0, 5) give the window
  // (0, 0) to (10, 5).
  const Window w{std::fmin(c0.x, c1.x), std::fmin(c0.y, c1.y), std::fmax(c0.x, c1.x),
                 std::fmax(c0.y, c1.y)};

  geometry::CurveElementsRefresh(elements);
  std::vector<ValueHandle> seamLines(kCollectSlots), marks(kCollectSlots);
  const bool collected = notches::ListNotchGroupsCollect(elements, seamLines.data(), kCollectSlots,
                                                         marks.data(), kCollectSlots) == 0;

  for (const ValueHandle item : store::ValueListHandles(elements)) {
    StoredElement s;
    if (!StoredElementRead(item, s)) continue;
    if (s.kind == store::kKindArc) {
      // ArcStretch stores its result itself through a reference to the whole element, so the
      // rewrite at the end of the loop is passed over.
      ArcStretch(geometry::ElementRefValueMake(1, 0, s.number, 0.0f, 0.0f), w, d);
      continue;
    }
    bool changed = false;
    if (s.kind == store::kKindCurve) {
      changed = CurveStretch(s, w, d);
    } else {
      PointF* p = s.points();
      for (int i = 0; i < PointwiseCount(s); ++i) {
        // Each point is tested once, at its old place, so one that is still inside after the move
        // is not shifted again.
        if (!w.Holds(p[i])) continue;
        p[i] = Moved(p[i], w, d);
        changed = true;
      }
    }
    // Elements without a moved point are not written back.
    if (changed) StoredElementRewrite(s);
  }

  // If collecting failed, the stretch itself stands and only this follow-up is left out.
  if (collected) {
    const auto regenerate = [&] {
      // The slots are filled from the front, so the first empty one ends the list.
      for (int i = 0; i < kFollowUps && !store::ValueIsEmpty(marks[static_cast<size_t>(i)]); ++i)
        notches::NotchGroupRegenerate(1, marks[static_cast<size_t>(i)]);
    };
    // The marks are made again on both sides of the seam update, so the second pass works with the
    // seam allowances as updated.
    regenerate();
    for (int i = 0; i < kFollowUps && !store::ValueIsEmpty(seamLines[static_cast<size_t>(i)]); ++i)
      seams::SeamAllowanceUpdate(seams::kUpdateRecords, seamLines[static_cast<size_t>(i)]);
    regenerate();
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return elements;
}

}  // namespace editing
