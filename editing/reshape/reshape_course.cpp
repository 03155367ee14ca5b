// Course changes near an element's end; see the header.
#include "editing/reshape/reshape_course.h"

#include <cmath>
#include <vector>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/point_list_edit.h"
#include "editing/reshape/reshape_length.h"
#include "editing/value_points.h"
#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/input/highlight_modes.h"
#include "geometry/values/value_store_modes.h"
#include "geometry/point_angle_types.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Reshapes elements by building new geometry as values and writing it over the existing elements
// through their handles. Input values are first resolved to plain points; a failed lookup ends the
// call. The joint rebuild straightens both elements and then runs the through-point reshape once
// on each, sharing one point value that the first run moves. The square rebuild works alone,
// joining sampled points of the old curve to a straight stretch and passing them through the drag
// editor before storing.
constexpr int16_t kReshapePoints = 12;

}  // namespace

// Every path returns 0, so the result shows only in `out`, which is written when the 12 points are
// applied or when the question is left undecided. On the other paths it keeps the caller's value.
int16_t CurveThroughPointReshape(int16_t ask, ValueHandle element, ValueHandle moving,
                                 ValueHandle limit, ValueHandle move, ValueHandle* out) {
  const ValueHandle e = FirstItem(element);
  PointF r{}, a{}, b{}, q{};
  // The limit may be a point or a pick on the element where the change stops.
  if (!PointOf(limit, q)) limit = geometry::ValuePickPoint(FirstItem(limit));
  if (!PointOf(moving, r) || store::ValueCount(move) < 2 ||
      !PointOf(store::ValueListItems(move, 1, 1), a) ||
      !PointOf(store::ValueListItems(move, 2, 2), b) || !PointOf(limit, q))
    return 0;
  // The point is moved in place before the element is examined, so the caller sees it moved even
  // if the reshape then stops or the user answers "n". `r` keeps the old position for choosing the
  // side.
  geometry::PointValueWrite(moving, PointF{r.x + b.x - a.x, r.y + b.y - a.y});
  const ValueHandle rv = PointValue(r);
  const ValueHandle f = geometry::ElementFootPoint(e, limit, limit);
  PointF fp{};
  if (!PointOf(f, fp)) return 0;
  // Splitting with the old position as reference puts the piece on the moving point's side first.
  // That piece is given up; the second, if there is one, is what stays of the element.
  const ValueHandle parts = geometry::ValueSplitAt(e, f, rv);
  const ValueHandle part1 = store::ValueListItems(parts, 1, 1);
  const ValueHandle part2 =
      store::ValueCount(parts) >= 2 ? store::ValueListItems(parts, 2, 2) : store::ValueEmpty();
  if (store::ValueIsEmpty(part1)) return 0;
  // The direction at the foot is taken from a point a tenth of the way along the discarded part,
  // then stretched to that part's full length. With a length of 50 the sample lies 5 along the
  // part, and the control point 50 from the foot in that direction. The 1e-6 test protects the
  // division by `ft`.
  const float lambda = geometry::ValueLength(part1);
  PointF t{};
  if (!(lambda > 0.0f) || !PointOf(geometry::ElementPointAlong(part1, lambda / 10.0f, f), t) ||
      geometry::PointDistance(t, fp) < 1e-6f)
    return 0;
  const float ft = geometry::PointDistance(t, fp);
  const PointF g{fp.x + (t.x - fp.x) / ft * lambda, fp.y + (t.y - fp.y) / ft * lambda};
  const ValueHandle k = geometry::QuadCurveValueMake(10, f, PointValue(g), moving);
  if (store::ValueIsEmpty(k)) return 0;

  if (ask == 1) {
    store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    // The highlight must not leave its own colour as the current one, so the colour is saved and
    // put back around it.
    const int16_t colour = attrs.colour;
    display::ValueHighlight(display::kHighlightAlways, k, 5);
    attrs.colour = colour;
    char answer = 0;
    int16_t code = 1;
    // Code 99 repeats the question; only another code ends the loop.
    do {
      code = store::Input().Ask(1, &answer);
    } while (code == 99);
    if (code == 0 && (answer == 'n' || answer == 'N')) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      return 0;
    }
    // Neither yes nor no: the element stays as it is, and the caller gets it listed together with
    // the proposed curve. Highlighting the curve again leaves it on screen.
    if (!(code == 0 && (answer == 'y' || answer == 'Y'))) {
      if (out != nullptr) *out = store::ValueListAppend(store::ValueListCombine(e), k);
      display::ValueHighlight(display::kHighlightAlways, k, 5);
      attrs.colour = colour;
      return 0;
    }
  }
  ValueHandle chain = k;
  if (!store::ValueIsEmpty(part2)) {
    // The remaining part is written over the element first, so that `e` followed by `k` forms the
    // chain to be divided. The final replacement then puts the 12 points into the same element.
    geometry::ValueGeom g2 = geometry::ValueGeomGet(part2);
    geometry::ValueGeometryStore(geometry::kStoreOverReference, e, g2.kind, g2.info.data(),
                                 g2.coords.data());
    chain = store::ValueListAppend(store::ValueListCombine(e), k);
  }
  // Without a part beyond the foot the element becomes the new curve
  // itself, keeping its number.
  ValueHandle points;
  if (geometry::ChainEqualDivide(chain, kReshapePoints, points) != 0) return 0;
  geometry::ElementGeometryReplace(1, e, points);
  if (out != nullptr) *out = points;
  return 0;
}

// All distances are counted from the picked ends, so `a0` and `b0` are those ends and `j` is the
// end of the first element away from its pick. They must be read before either element is
// overwritten.
int16_t JointPointShift(ValueHandle first, ValueHandle second, ValueHandle point) {
  const ValueHandle a = FirstItem(first), b = FirstItem(second);
  PointF a0{}, b0{}, j{}, p{};
  const float la = geometry::ValueLength(a);
  const ValueHandle pickA = geometry::ValuePickPoint(a), pickB = geometry::ValuePickPoint(b);
  if (!PointOf(geometry::ElementPointAlong(a, 0.0f, pickA), a0) ||
      !PointOf(geometry::ElementPointAlong(b, 0.0f, pickB), b0) ||
      !PointOf(geometry::ElementPointAlong(a, la, pickA), j) || !PointOf(point, p))
    return 1;
  const ValueHandle jv = PointValue(j);
  float v = geometry::ValueAngleMeasure(1, jv, PointValue(a0), PointValue(b0), 0.0f);
  // Brings the angle to a half turn at most either way, so that its half points into the smaller
  // opening: 270 becomes -90, and the bisector lies at -45.
  if (v >= 180.0f) v -= 360.0f;
  const float h = v / 2.0f;
  // A copy of the first element, turned about the joint by half the angle, serves as the bisector;
  // the element itself is not turned. The bend point is then measured along this copy.
  const ValueHandle copy = geometry::ValueResolve(a);
  if (store::ValueIsEmpty(copy)) return 1;
  geometry::ValueListMoveRotate(0, copy, jv, h, jv);
  const float d = geometry::PointDistance(j, p) / 2.0f;
  PointF n{};
  if (!PointOf(geometry::ElementPointAlong(copy, d, jv), n)) return 1;
  const ValueHandle nv = PointValue(n);
  auto straight = [&](ValueHandle element, PointF end) {
    const ValueHandle line = geometry::LineValueFromPoints(PointValue(n), PointValue(end));
    geometry::ValueGeom g = geometry::ValueGeomGet(line);
    geometry::ValueGeometryStore(geometry::kStoreOverReference, element, store::kKindLine,
                                 g.info.data(), g.coords.data());
  };
  straight(a, a0);
  straight(b, b0);
  // Both limits have to be found while `nv` still lies at the bend point, because the first
  // reshape moves that value onto the joint.
  const ValueHandle ga = geometry::ElementPointAlong(a, d, nv);
  const ValueHandle gb = geometry::ElementPointAlong(b, d, nv);
  const ValueHandle move = store::ValueListAppend(store::ValueListCombine(nv), jv);
  // The shared point moves onto the joint in the first reshape; the second
  // finds it there already.
  CurveThroughPointReshape(0, a, nv, ga, move);
  // Both points of this list are the same, so the second reshape adds a zero move and leaves the
  // shared point on the joint.
  const ValueHandle still = store::ValueListAppend(store::ValueListCombine(nv), nv);
  CurveThroughPointReshape(0, b, nv, gb, still);
  return 0;
}

int16_t CurveSquareToLineRun(const ValueHandle* values) {
  if (values == nullptr) return 1;
  const ValueHandle a = FirstItem(values[0]), b = FirstItem(values[1]);
  ValueHandle p = values[2];
  if (store::ValueIsEmpty(p)) p = geometry::ValuePickPoint(a);
  PointF x{}, pp{}, foot{};
  // The pick point of the second element decides between several crossings.
  const ValueHandle xv = geometry::ElementIntersection(b, a, geometry::ValuePickPoint(b));
  if (!PointOf(xv, x) || !PointOf(p, pp) || !PointOf(geometry::ElementFootPoint(b, p, p), foot))
    return 1;
  const float m = geometry::PointDistance(pp, foot);
  PointF g{}, h{}, e{};
  // `g` is the end of the square stretch: from the crossing, at a right angle to `b`, on the side
  // of `p`, as long as `p` is distant from `b`.
  const ValueHandle gv = geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, b, xv, m, p);
  if (!PointOf(gv, g)) return 1;
  const ValueHandle hv = geometry::ElementFootPoint(a, gv, gv);
  const ValueHandle ev = geometry::ElementPointAlong(a, geometry::ValueLength(a), xv);
  if (!PointOf(hv, h) || !PointOf(ev, e)) return 1;
  // Only the course from the foot of `g` to the end farther from the crossing is kept, which is
  // why this part has to be a curve.
  const ValueHandle part = geometry::ValuePartBetween(a, hv, hv, ev, ev);
  geometry::ValueGeom pg = geometry::ValueGeomGet(part);
  if (pg.kind != store::kKindCurve) return 1;
  int16_t n = static_cast<int16_t>(pg.count());
  PointF* pts = pg.points();
  geometry::CurveSmoothLevelSet(3);
  geometry::CurvePointsResample(pts, n, store::kValueGeometryFloats / 2);
  if (n < 3) return 1;
  // The points must run from the foot outwards, since the kept ones are taken from the tail of the
  // array.
  if (geometry::PointDistance(pts[0], h) > 0.001f) geometry::PointArrayReverse(pts, n);
  // Leaves room for the transition by dropping the points next to the foot. Above 12 points the
  // last ten stay: with 20, `k` is 11 and indices 10 to 19 are copied. With 8, `k` is 3 and only
  // the first two are dropped.
  const int k = n > 12 ? n - 9 : 3;
  geometry::LineEq square;
  if (m < 0.0001f || geometry::LineEqFromPoints(x, g, square) != 0) return 1;
  // The transition is set off from the square line by a fifth of the distance of the first kept
  // point: 10 away gives 2.
  const float o = std::fabs(geometry::LineEqSignedDistance(pts[k - 1], square)) * 0.2f;
  const ValueHandle squareLine = geometry::LineValueFromPoints(xv, gv);
  PointF transition{};
  if (!PointOf(geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, squareLine, gv, o, ev),
               transition))
    return 1;
  std::vector<PointF> list;
  // Four points at quarter steps from the crossing; `g` itself is left out, the offset transition
  // point taking its place. A stretch of 20 gives points at 0, 5, 10 and 15.
  for (int i = 0; i < 4; ++i) {
    const float s = m * static_cast<float>(i) / 4.0f;
    list.push_back(PointF{x.x + (g.x - x.x) / m * s, x.y + (g.y - x.y) / m * s});
  }
  list.push_back(transition);
  for (int i = k - 1; i < n; ++i) list.push_back(pts[i]);
  // The closing zero pair is the empty trim pair that follows the through-points, so `count`
  // leaves it out.
  list.push_back(PointF{});
  int16_t count = static_cast<int16_t>(list.size() - 1);
  // The drag editor works in a buffer of its own size.
  std::vector<PointF> edit(drafting::kDragPointsMax + 2);
  std::copy(list.begin(), list.end(), edit.begin());
  drafting::PointListDragEdit(1, store::kKindCurve, edit.data(), count);
  // The count is tested after the drag, before it is used to place the trim pair and to copy into
  // the geometry.
  if (count < 2 || count > store::kCurveMaxPoints) return 1;
  edit[static_cast<size_t>(count)] = PointF{};
  geometry::ValueGeom out;
  out.kind = store::kKindCurve;
  out.info[0] = count;
  std::copy(edit.begin(), edit.begin() + count + 1, out.points());
  geometry::ValueGeometryStore(geometry::kStoreOverReference, a, store::kKindCurve, out.info.data(),
                               out.coords.data());
  return 0;
}

}  // namespace editing
