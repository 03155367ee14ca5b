// The move along a path; see the header.
#include "editing/transform/move_along.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/point_list_edit.h"
#include "editing/edit_asks.h"
#include "editing/edit_messages.h"
#include "editing/transform/element_transform.h"
#include "editing/reshape/reshape_length.h"
#include "editing/value_points.h"
#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "store/elements/element_ops.h"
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

// The negligible shift of the cut core: the cuts only split and sort.
constexpr float kNegligible = 0.0001f;

// Gives (0, 0) when the value has no middle point.
PointF Mid(ValueHandle v) {
  PointF p{};
  PointOf(geometry::ElementMidPoint(v), p);
  return p;
}

// The point `distance` from a along the line from a through b.
PointF Beyond(PointF a, PointF b, float distance) {
  // Two equal points give no direction, so a itself is returned. From (0, 0) through (3, 4),
  // distance 10 gives (6, 8) and -5 gives (-3, -4): a negative distance goes away from b.
  const float d = geometry::PointDistance(a, b);
  if (d <= 0.0f) return a;
  return PointF{a.x + (b.x - a.x) / d * distance, a.y + (b.y - a.y) / d * distance};
}

// A normal of the path: its foot on the path and its unit direction
// towards the side point.
struct Normal {
  PointF at;
  PointF dir;
};

// Builds a perpendicular of length 5 and keeps only its direction, so that length has no influence
// on the result. n is written only on success.
bool NormalAt(ValueHandle path, PointF at, ValueHandle side, Normal& n) {
  PointF tip{};
  if (!PointOf(
          geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, path, PointValue(at), 5.0f, side),
          tip))
    return false;
  const float d = geometry::PointDistance(at, tip);
  if (d <= 0.0f) return false;
  n = Normal{at, PointF{(tip.x - at.x) / d, (tip.y - at.y) / d}};
  return true;
}

// The length along the path from u to the point on it.
float LengthFrom(ValueHandle path, ValueHandle u, PointF p) {
  // Measured on the part of the path between the two points, so bends count and the result is not
  // the straight distance.
  const ValueHandle pv = PointValue(p);
  return geometry::ValueLength(geometry::ValuePartBetween(path, u, u, pv, pv));
}

// Answers 0 for anything that is not an element of file 1. Callers test for a positive number
// before they delete or list it.
int16_t NumberOf(ValueHandle ref) {
  int16_t file = 0, number = 0;
  if (store::ValueElementRef(ref, file, number) != 0 || file != 1) return 0;
  return number;
}

}  // namespace

// values holds the two box corners, the path, the cross cuts and the two amounts. The piece is
// split along the path, then each side is split at the cuts, and each slice is shifted along the
// path normal that belongs to it. n cuts give n + 1 slices on a side.
int16_t MoveAlongRun(const ValueHandle* values) {
  if (values == nullptr || store::ValueCount(values[0]) != 2) return 1;
  const ValueHandle path = store::ValueListItems(values[1], 1, 1);
  const std::vector<ValueHandle> cuts = store::ValueListHandles(values[2]);
  // Without a cross cut there are no slices to move.
  if (cuts.empty()) {
    EditMessageBox(messages::kCategoryViews, "qamov12", 0, 1);
    return 1;
  }
  if (store::ValueIsEmpty(path)) return 1;
  const float first = store::ValueNumberGet(values[3]);
  const float second = store::ValueNumberGet(values[4]);
  PointF p{};
  if (!PointOf(
          store::Input().Point(messages::MessageTextGet(messages::kCategoryViews, "qamov11"), 1),
          p))
    return 1;

  // Path and cuts are resolved into copies of their own because the cut elements are deleted
  // below. All copies are checked before the first deletion.
  const ValueHandle r = geometry::ValueResolve(path);
  std::vector<ValueHandle> k;
  for (const ValueHandle cut : cuts) {
    const ValueHandle copy = geometry::ValueResolve(cut);
    if (store::ValueIsEmpty(copy)) return 1;
    k.push_back(copy);
  }
  if (store::ValueIsEmpty(r)) return 1;
  for (const ValueHandle cut : cuts)
    if (const int16_t number = NumberOf(cut); number > 0) store::ElementDelete(1, number);
  const int n = static_cast<int>(k.size());

  // A point 100 from p in the direction of the path's middle. As sv it fixes the side for the path
  // cut, for the normals and for the order of each cut's ends.
  const PointF s = Beyond(p, Mid(r), 100.0f);
  const ValueHandle sv = PointValue(s);
  ValueHandle uv, vv;
  if (geometry::DesignChainEnds(path, geometry::ValuePickPoint(path), uv, vv) != 0) return 1;
  PointF u{}, v{};
  PointOf(uv, u);
  PointOf(vv, v);
  // With several cuts, u must be the path end on the side of the first one, or normals and slices
  // would be numbered in opposite directions. z lies 100 from the middle of the second cut through
  // that of the first, and u is made the end nearer to it.
  if (n > 1) {
    const PointF z = Beyond(Mid(k[1]), Mid(k[0]), 100.0f);
    if (geometry::PointDistance(v, z) < geometry::PointDistance(u, z)) {
      std::swap(u, v);
      // Swapped together with the points, because the lengths below are measured from uv.
      std::swap(uv, vv);
    }
  }

  int16_t count = 0;
  ValueHandle piece;
  BoxPickDeleteListed(store::ValueListItems(values[0], 1, 1),
                      store::ValueListItems(values[0], 2, 2), values[2], count, piece);
  if (count < 1) return 1;

  const PointF down{0.0f, -kNegligible}, right{kNegligible, 0.0f};
  ValueHandle staying, moving;
  PointF reference = u;
  // The shift is negligible, so this only sorts the elements into those on either side of the
  // path.
  if (drafting::DesignCutApply(PointF{}, down, 0.0f, piece, path, s, reference, drafting::kCutBoth,
                               staying, moving) != 0)
    return 1;

  // The normals at u, between the crossings of neighbouring cuts, and at v.
  std::vector<Normal> normals(static_cast<size_t>(n + 1));
  // One normal per slice: index 0 belongs to the end u, index n to the end v, and those between to
  // the slices between two cuts.
  if (!NormalAt(r, u, sv, normals[0]) || !NormalAt(r, v, sv, normals[static_cast<size_t>(n)]))
    return 1;
  for (int i = 1; i < n; ++i) {
    PointF c1{}, c2{};
    if (!PointOf(geometry::ElementIntersection(r, k[static_cast<size_t>(i - 1)],
                                               PointValue(Mid(k[static_cast<size_t>(i - 1)]))),
                 c1) ||
        !PointOf(geometry::ElementIntersection(r, k[static_cast<size_t>(i)],
                                               PointValue(Mid(k[static_cast<size_t>(i)]))),
                 c2))
      return 1;
    // The normal of an inner slice stands halfway between its cuts along the path: crossings at
    // lengths 10 and 30 put it at 20.
    const float middle = (LengthFrom(r, uv, c1) + LengthFrom(r, uv, c2)) / 2.0f;
    PointF at{};
    if (!PointOf(geometry::ElementPointAlong(r, middle, uv), at) ||
        !NormalAt(r, at, sv, normals[static_cast<size_t>(i)]))
      return 1;
  }

  // Both passes use the same normals, which point towards s. The staying side moves against them
  // by the first amount and the other side along them by the second.
  for (int pass = 0; pass < 2; ++pass) {
    const bool pSide = pass == 0;
    const float d = pSide ? -first : second;
    ValueHandle list = pSide ? staying : moving;
    std::vector<ValueHandle> slices;
    for (int c = 0; c < n; ++c) {
      const ValueHandle cut = k[static_cast<size_t>(c)];
      ValueHandle skv, ekv;
      if (geometry::DesignChainEnds(cut, sv, skv, ekv) != 0) return 1;
      PointF sk{};
      PointOf(skv, sk);
      // With a single cut the far path end is enough to tell the two sides apart; it also stands
      // in when no perpendicular can be made.
      PointF sidePoint = v;
      if (n > 1) {
        // The side point must lie on the side that is still to be sliced. Cuts before the last one
        // look towards the next cut; the last has none, so it looks back at the previous one and
        // mirrors the result below.
        const PointF towards =
            c + 1 < n ? Mid(k[static_cast<size_t>(c + 1)]) : Mid(k[static_cast<size_t>(c - 1)]);
        PointF q{};
        if (PointOf(geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, cut, skv, 1.0f,
                                           PointValue(towards)),
                    q))
          sidePoint = c + 1 < n ? q : PointF{2 * sk.x - q.x, 2 * sk.y - q.y};
      }
      // Only the half of the cut on the side being sliced is used, from its outer end to the path.
      const ValueHandle end = pSide ? ekv : skv;
      const ValueHandle part = geometry::ValuePartBetween(cut, end, end, r, PointValue(Mid(cut)));
      geometry::ValueGeom pg = geometry::ValueGeomGet(part);
      const ValueHandle stored = geometry::ValueGeometryStore(
          geometry::kStoreAsNew, store::ValueEmpty(), pg.kind, pg.info.data(), pg.coords.data());
      if (store::ValueIsEmpty(stored)) return 1;
      display::ValueHighlight(display::kHighlightAlways, stored, 5);
      list = store::ValueListAppend(list, stored);
      ValueHandle sliceStay, sliceMove;
      PointF chainRef = sk;
      if (drafting::DesignCutApply(PointF{}, right, 0.0f, list, stored, sidePoint, chainRef,
                                   drafting::kCutBoth, sliceStay, sliceMove) != 0)
        return 1;
      // The part before the cut is finished and the rest goes on to the next cut. What remains
      // after the last cut becomes the final slice, so slice j matches normal j.
      slices.push_back(sliceStay);
      list = sliceMove;
    }
    slices.push_back(list);
    for (size_t j = 0; j < slices.size(); ++j) {
      const Normal& nj = normals[j];
      // Foot plus direction times amount: at (10, 0) with direction (0, 1) and d -2 the target is
      // (10, -2).
      const PointF to{nj.at.x + nj.dir.x * d, nj.at.y + nj.dir.y * d};
      // An empty slice or a zero amount needs no transformation.
      if (store::ValueIsEmpty(slices[j]) || d == 0.0f) continue;
      const ValueHandle move[5] = {
          slices[j],
          store::ValueListAppend(store::ValueListCombine(PointValue(nj.at)), PointValue(to)),
          store::ValueEmpty(), store::ValueEmpty(), store::ValueEmpty()};
      ElementsTransformRun(2, 1, move);
    }
  }
  display::ValueHighlight(display::kHighlightAlways, r, 5);
  return 0;
}

// ---- Moving the slices onto a second curve ----

namespace {

// The far points on either side of the first two feet, and how near the
// second curve's end a path end must lie to stay put.
constexpr float kFar = 500.0f;
constexpr float kFixedEnd = 0.1f;
// The difference in length at which the rebuilt path is accepted and the swinging of its ends
// stops.
constexpr float kLengthClose = 0.001f;
// Half the length of the line along a slice edge's normal that is crossed
// with the path.
constexpr float kNormalReach = 1000.0f;

using Numbers = std::vector<int16_t>;

// The order of the list is kept; the slicing code depends on it when it looks at the last number.
Numbers NumbersOf(ValueHandle list) {
  Numbers numbers;
  for (const ValueHandle item : store::ValueListHandles(list))
    if (const int16_t n = NumberOf(item); n > 0) numbers.push_back(n);
  return numbers;
}

// The references carry (0, 0) as their pick point, so they suit calls that need the elements and
// not where they were picked.
ValueHandle ListOf(const Numbers& numbers) {
  ValueHandle list = store::ValueEmpty();
  for (const int16_t n : numbers)
    list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  return list;
}

ValueHandle Two(PointF a, PointF b) {
  return store::ValueListAppend(store::ValueListCombine(PointValue(a)), PointValue(b));
}

// Stores the value as a new element of the pattern work file; its number,
// 0 when refused.
int16_t StoreNew(ValueHandle value) {
  geometry::ValueGeom g = geometry::ValueGeomGet(value);
  // A value without geometry is not stored; the caller sees the same 0 as for a refusal.
  if (g.kind == 0) return 0;
  return NumberOf(geometry::ValueGeometryStore(geometry::kStoreAsNew, store::ValueEmpty(), g.kind,
                                               g.info.data(), g.coords.data()));
}

void DeleteAll(const Numbers& numbers) {
  for (const int16_t n : numbers) store::ElementDelete(1, n);
}

void Tell(const char* key) { EditMessageBox(messages::kCategoryViews, key, 0, 1); }

bool IsCurve(ValueHandle v) { return geometry::ValueGeomGet(v).kind == store::kKindCurve; }

// A trimmed curve is given through-points along its trimmed part, so that
// lengths along it are measured on what is drawn.
void CurveResample(ValueHandle curve) {
  geometry::ValueGeom g = geometry::ValueGeomGet(curve);
  int16_t n = static_cast<int16_t>(g.count());
  // The pair after the last through-point holds the trim. Both zero means the curve is used in
  // full and can stay as it is.
  const PointF trim = g.points()[n];
  if (trim.x == 0.0f && trim.y == 0.0f) return;
  if (geometry::CurvePointsResample(g.points(), n, store::kCurveMaxPoints + 1) != 0) return;
  // Resampling may change the number of points, so the count in the record has to follow.
  g.info[0] = n;
  // Stored over the same reference, so the handles and element numbers held by the caller stay
  // valid.
  geometry::ValueGeometryStore(geometry::kStoreOverReference, curve, store::kKindCurve,
                               g.info.data(), g.coords.data());
}

// The two ends of a stored element, the one nearer `near` first.
bool EndsFrom(int16_t number, PointF near, PointF& first, PointF& second) {
  ValueHandle sv, ev;
  if (geometry::ValueEndPoints(geometry::ElementRefValueMake(1, 0, number, 0.0f, 0.0f), sv, ev,
                               first, second) != 0)
    return false;
  // At equal distance the element's own order is kept.
  if (geometry::PointDistance(second, near) < geometry::PointDistance(first, near))
    std::swap(first, second);
  return true;
}

// Moves and turns the listed elements so that a comes onto c and the
// direction from a to b becomes that from c to d.
void Place(const Numbers& slice, PointF a, PointF b, PointF c, PointF d) {
  if (slice.empty()) return;
  const ValueHandle v[5] = {ListOf(slice), Two(a, b), Two(c, d), store::ValueEmpty(),
                            store::ValueEmpty()};
  ElementsTransformRun(5, 1, v);
}

// One free end of the rebuilt path lengthened by `share`: the outer end of
// its path piece goes to where the circle about the piece's inner end
// through the point `share` beyond the outer end meets the circle about the
// second curve's end through the outer end; the slice turns about that end
// of the second curve with it. False when the circles do not meet.
bool EndLengthen(int16_t piece, const Numbers& slice, PointF curveEnd, PointF outside,
                 float share) {
  PointF outer{}, inner{};
  if (!EndsFrom(piece, outside, outer, inner)) return false;
  const float length = geometry::PointDistance(outer, inner);
  if (length <= 0.0f) return false;
  // Away from the inner end for a positive share, towards it for a negative one. With outer (0,
  // 0), inner (10, 0) and share 2 the point is (-2, 0), so the first circle has radius 12.
  const PointF beyond = Beyond(outer, inner, -share);
  const ValueHandle around =
      geometry::CircleValueMake(2, PointValue(inner), PointValue(beyond), 0.0f);
  // This circle keeps the outer end at its present distance from the curve's end, so the slice can
  // follow by turning alone.
  const ValueHandle swing =
      geometry::CircleValueMake(2, PointValue(curveEnd), PointValue(outer), 0.0f);
  PointF x{};
  // Of the two crossings the one near the straight extension is asked for. Nothing has been moved
  // yet, so a failure leaves slice and piece in place.
  if (!PointOf(geometry::ElementIntersection(around, swing, PointValue(beyond)), x)) return false;
  if (!slice.empty()) {
    const ValueHandle v[5] = {ListOf(slice), PointValue(curveEnd), Two(outer, x),
                              store::ValueEmpty(), store::ValueEmpty()};
    ElementsTransformRun(3, 3, v);
  }
  // The outer end goes onto the crossing and the piece points at the place where its inner end
  // was.
  Place(Numbers{piece}, outer, inner, x, inner);
  return true;
}

// The points of a curve value.
std::vector<PointF> CurvePoints(ValueHandle curve) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(curve);
  // Anything but a curve gives no points, which the caller's final size check turns into a
  // failure.
  if (g.kind != store::kKindCurve) return {};
  return std::vector<PointF>(g.points(), g.points() + g.count());
}

}  // namespace

// Spreads the difference in length over the slices. Feet 10, 20, 30 with step 2 give 10, 22, 34:
// the first foot keeps its length and each later one gains a further step. The result has the
// order of the input.
std::vector<float> MoveOntoMappedLengths(const std::vector<float>& feet, float step) {
  const int count = static_cast<int>(feet.size());
  std::vector<float> mapped(feet.size());
  // A foot beyond the one the pass measures from takes one step more than
  // those before it; feet given out of order keep the steps of the pass.
  int a = 1, next = 1;
  while (a <= count) {
    const float from = feet[static_cast<size_t>(a - 1)];
    for (int g = next; g <= count; ++g) {
      const float n = feet[static_cast<size_t>(g - 1)];
      if (n > from) {
        mapped[static_cast<size_t>(g - 1)] = n + static_cast<float>(a) * step;
        next = g + 1;
        if (next > count) return mapped;
        // The last pass has no successor, so it goes on and fills the remaining feet itself.
        if (a != count) break;
      } else {
        mapped[static_cast<size_t>(g - 1)] = n + static_cast<float>(a - 1) * step;
      }
    }
    // A pass that found no foot beyond its own leaves next where it was, and the following pass
    // overwrites those lengths. Feet 30, 10, 20 with step 2 end as 34, 14, 24.
    ++a;
  }
  return mapped;
}

std::vector<PointF> MoveOntoPointsCollect() {
  std::vector<PointF> points;
  const std::string text = messages::MessageTextGet(messages::kCategoryViews, "qamov21");
  while (static_cast<int>(points.size()) < kMoveOntoPointsMax) {
    std::string prompt = text;
    if (!points.empty()) {
      char line[200];
      // From the second question on the prompt shows how many points have been taken.
      std::snprintf(line, sizeof line, "%s [ %d ]", text.c_str(), static_cast<int>(points.size()));
      prompt = line;
    }
    const ValueHandle answer = store::Input().Point(prompt.c_str(), -1);
    if (store::ValueIsEmpty(answer)) break;
    PointF p{};
    // An answer that is not a point adds nothing, and the question is asked again.
    if (PointOf(answer, p)) points.push_back(p);
    // A view command may have redrawn the view: the points are shown again.
    drafting::PointMarkListDraw(points.data(), static_cast<int16_t>(points.size()),
                                store::DrawAttrsCurrent().colour);
  }
  return points;
}

// Works in four stages: all feet, mapped points and cuts are computed; the piece is cut and
// sliced; the slices are placed on the second curve; the path is rebuilt to the wanted length. The
// arrays run from 0 to count + 1, with the curve ends at the two outer places and the given points
// between.
int16_t MoveOntoCurveApply(const ValueHandle* values, const std::vector<PointF>& points,
                           float amount, const PointF* endPoint, MoveOntoResult& result) {
  // Reset first, so an early failure does not hand back the path of an earlier call.
  result = MoveOntoResult{};
  if (values == nullptr || points.empty() || store::ValueCount(values[0]) != 2) return 1;
  const ValueHandle path = FirstItem(values[1]), first = FirstItem(values[2]),
                    second = FirstItem(values[3]);
  if (!IsCurve(first) || !IsCurve(second) || store::ValueIsEmpty(path)) {
    Tell("qamov13");
    return 1;
  }
  const int16_t firstNumber = NumberOf(first), secondNumber = NumberOf(second);
  // Done before any length or foot is taken, since those are measured along the curves.
  CurveResample(first);
  CurveResample(second);
  const int count = static_cast<int>(points.size());

  // The feet on the second curve; the first two give the run's direction.
  std::vector<PointF> feet(static_cast<size_t>(count + 2));
  for (int g = 1; g <= count; ++g) {
    const ValueHandle p = PointValue(points[static_cast<size_t>(g - 1)]);
    if (!PointOf(geometry::ElementFootPoint(second, p, p), feet[static_cast<size_t>(g)])) return 1;
  }
  PointF f0{};
  // With a single point there is no second foot, so the place where the second curve was picked
  // stands in for it.
  if (count > 1)
    f0 = feet[2];
  else if (!PointOf(geometry::ValuePickPoint(second), f0))
    return 1;
  // m lies off the start of the run and t off its far end. With feet at (10, 0) and (20, 0) they
  // are (-480, 0) and (520, 0).
  const PointF m = Beyond(f0, feet[1], kFar), t = Beyond(f0, feet[1], -kFar);
  const ValueHandle mv = PointValue(m);

  ValueHandle s1v, e1v, s2v, e2v, s3v, e3v;
  // All three chains are ordered by the same point m, so their starts correspond and so do their
  // ends.
  if (geometry::DesignChainEnds(path, mv, s1v, e1v) != 0 ||
      geometry::DesignChainEnds(first, mv, s2v, e2v) != 0 ||
      geometry::DesignChainEnds(second, mv, s3v, e3v) != 0)
    return 1;
  PointF s1{}, e1{}, s2{}, e2{}, s3{}, e3{};
  PointOf(s1v, s1);
  PointOf(e1v, e1);
  PointOf(s2v, s2);
  PointOf(e2v, e2);
  PointOf(s3v, s3);
  PointOf(e3v, e3);
  const float firstLength = geometry::ValueLength(first);
  // The share of one point in the difference: lengths 106 and 100 with three points give 2. It is
  // negative when the second curve is the longer one.
  const float step = (firstLength - geometry::ValueLength(second)) / static_cast<float>(count);

  // Where each slice's edge on the first curve lies.
  std::vector<float> footLengths;
  for (int g = 1; g <= count; ++g)
    footLengths.push_back(LengthFrom(second, s3v, feet[static_cast<size_t>(g)]));
  const std::vector<float> lengths = MoveOntoMappedLengths(footLengths, step);
  feet[0] = s3;
  feet[static_cast<size_t>(count + 1)] = e3;
  std::vector<PointF> mapped(static_cast<size_t>(count + 2));
  mapped[0] = s2;
  mapped[static_cast<size_t>(count + 1)] = e2;

  // The cross cuts, from each mapped point square to the first curve up to
  // the path; worked out before anything changes, so that a point whose
  // slice cannot be cut leaves the pattern as it was.
  const ValueHandle r = geometry::ValueResolve(path);
  // A copy, because the first curve is deleted after the path cut while its middle and shape are
  // still in use.
  const ValueHandle firstCopy = geometry::ValueResolve(first);
  if (store::ValueIsEmpty(r) || store::ValueIsEmpty(firstCopy)) return 1;
  const ValueHandle firstMiddle = geometry::ElementMidPoint(firstCopy);
  std::vector<PointF> crossings(static_cast<size_t>(count + 2));
  crossings[0] = s1;
  crossings[static_cast<size_t>(count + 1)] = e1;
  for (int g = 1; g <= count; ++g) {
    const float along = lengths[static_cast<size_t>(g - 1)];
    PointF& at = mapped[static_cast<size_t>(g)];
    PointF tip{}, cross{};
    // The mapped point must lie strictly inside the first curve; at either end there would be no
    // slice on one side of the cut.
    bool fits = along > 0.0f && along < firstLength &&
                PointOf(geometry::ElementPointAlong(firstCopy, along, s2v), at) &&
                PointOf(geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, firstCopy,
                                               PointValue(at), -5.0f, firstMiddle),
                        tip) &&
                geometry::PointDistance(at, tip) > 0.0f;
    if (fits) {
      // The line reaches equally far both ways from the curve, so it does not matter on which side
      // the perpendicular was built.
      const ValueHandle normal = geometry::LineValueFromPoints(
          PointValue(Beyond(at, tip, -kNormalReach)), PointValue(Beyond(at, tip, kNormalReach)));
      const ValueHandle cv = geometry::ElementIntersection(normal, r, PointValue(at));
      // The crossing must lie on the path itself, and not on the mapped point, where the cut would
      // have no length.
      fits = PointOf(cv, cross) && geometry::ValuePointAlongTest(r, cv) == 1 &&
             geometry::PointDistance(at, cross) > kNegligible;
    }
    if (!fits) {
      Tell("qamov27");
      return 1;
    }
    crossings[static_cast<size_t>(g)] = cross;
  }

  // The piece cut along the path; the side of the first curve is sliced.
  Numbers piece;
  for (const int16_t n : NumbersOf(store::Input().BoxPick(2, store::ValueListItems(values[0], 1, 1),
                                                          store::ValueListItems(values[0], 2, 2))))
    if (n != firstNumber && n != secondNumber) piece.push_back(n);
  if (piece.empty()) return 1;
  const PointF right{kNegligible, 0.0f};
  ValueHandle staying, moving;
  PointF reference = s1;
  if (drafting::DesignCutApply(PointF{}, right, 0.0f, ListOf(piece), path, Mid(firstCopy),
                               reference, drafting::kCutBoth, staying, moving) != 0)
    return 1;
  Numbers list = NumbersOf(moving);
  Numbers made;  // the cross cuts and their copies, deleted once placed
  if (!list.empty()) {
    // The last element of the moving side is taken as the edge that the path cut added. It goes
    // among the temporary ones, so it is neither sliced nor placed.
    made.push_back(list.back());
    list.pop_back();
  }
  if (firstNumber > 0) store::ElementDelete(1, firstNumber);

  std::vector<Numbers> slices(static_cast<size_t>(count + 2));
  // Index 0 stays unused in slices and pieces, which is why the searches below start one place
  // further on.
  Numbers pieces(static_cast<size_t>(count + 2), 0);
  bool cutFailed = false;
  for (int g = 1; g <= count && !cutFailed; ++g) {
    const PointF at = mapped[static_cast<size_t>(g)], cross = crossings[static_cast<size_t>(g)];
    const int16_t cut = StoreNew(geometry::LineValueFromPoints(PointValue(at), PointValue(cross)));
    if (cut <= 0) {
      cutFailed = true;
      break;
    }
    made.push_back(cut);
    const ValueHandle cutRef = geometry::ElementRefValueMake(1, 0, cut, at.x, at.y);
    display::ValueHighlight(display::kHighlightAlways, cutRef, 5);
    // The cut line joins the list before the split; madeOut takes it out of the slices afterwards.
    list.push_back(cut);
    ValueHandle stay, move;
    PointF chainRef = at;
    // With t as the side point the slice nearer the start is split off and the remainder stays in
    // the list for the next cut.
    if (drafting::DesignCutApply(PointF{}, right, 0.0f, ListOf(list), cutRef, t, chainRef,
                                 drafting::kCutBoth, stay, move) != 0) {
      cutFailed = true;
      break;
    }
    slices[static_cast<size_t>(g)] = NumbersOf(stay);
    list = NumbersOf(move);
    // A last element other than the cut itself is treated as its copy and marked for deletion as
    // well.
    if (!list.empty() && list.back() != cut) {
      made.push_back(list.back());
      list.pop_back();
    }
    const PointF from = crossings[static_cast<size_t>(g - 1)];
    // The stretch of path between two neighbouring crossings is stored on its own, so it can
    // travel with its slice and later serve to rebuild the path.
    pieces[static_cast<size_t>(g)] = StoreNew(geometry::ValuePartBetween(
        r, PointValue(from), PointValue(from), PointValue(cross), PointValue(cross)));
  }
  slices[static_cast<size_t>(count + 1)] = list;
  const PointF last = crossings[static_cast<size_t>(count)];
  pieces[static_cast<size_t>(count + 1)] = StoreNew(geometry::ValuePartBetween(
      r, PointValue(last), PointValue(last), PointValue(e1), PointValue(e1)));
  const auto madeOut = [&](Numbers& slice) {
    slice.erase(std::remove_if(slice.begin(), slice.end(),
                               [&](int16_t n) {
                                 return std::find(made.begin(), made.end(), n) != made.end();
                               }),
                slice.end());
  };
  // The cut lines are taken out here, so placing does not move elements that are about to be
  // deleted.
  for (Numbers& slice : slices) madeOut(slice);
  // A 0 among the path pieces means one could not be stored, and the path could not be rebuilt
  // without it.
  if (cutFailed || std::find(pieces.begin() + 1, pieces.end(), int16_t{0}) != pieces.end()) {
    DeleteAll(made);
    for (const int16_t n : pieces)
      if (n > 0) store::ElementDelete(1, n);
    return 1;
  }

  // The slices set onto the second curve from both ends towards the middle.
  const auto withPiece = [&](int g) {
    Numbers all = slices[static_cast<size_t>(g)];
    all.push_back(pieces[static_cast<size_t>(g)]);
    return all;
  };
  // With three points, slices 1 and 4 are placed first and then 2 and 3. With two points the
  // middle slice meets itself, and the test on h keeps it from being placed twice.
  for (int g = 1; g <= (count + 2) / 2; ++g) {
    const size_t i = static_cast<size_t>(g);
    Place(withPiece(g), mapped[i - 1], mapped[i], feet[i - 1], feet[i]);
    const int h = count + 2 - g;
    if (h != g) {
      const size_t j = static_cast<size_t>(h);
      // Slices from the far end are fitted by their far edge, so a difference in width shows
      // towards the middle and not at the end of the curve.
      Place(withPiece(h), mapped[j], mapped[j - 1], feet[j], feet[j - 1]);
    }
  }
  DeleteAll(made);

  // Which ends of the new path may still move.
  const int16_t firstPiece = pieces[1], lastPiece = pieces[static_cast<size_t>(count + 1)];
  PointF u{}, uInner{}, w{}, wInner{};
  EndsFrom(firstPiece, m, u, uInner);
  EndsFrom(lastPiece, t, w, wInner);
  // An end that landed on the end of the second curve is fixed; one that stands off from it may
  // still be swung to correct the length.
  bool startFree = geometry::PointDistance(u, s3) >= kFixedEnd;
  bool endFree = geometry::PointDistance(w, e3) >= kFixedEnd;
  if (endPoint != nullptr) {
    const bool wantsEnd =
        geometry::PointDistance(*endPoint, u) >= geometry::PointDistance(*endPoint, w);
    // If the chosen end can move, the other one is held and takes no share. Otherwise the choice
    // is reported as refused and both ends keep their state.
    if (wantsEnd ? endFree : startFree) {
      (wantsEnd ? startFree : endFree) = false;
    } else {
      result.endRefused = true;
      Tell("qamov25");
    }
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);

  // The path rebuilt as one curve and brought to its former length plus
  // the amount: bulged between fixed ends, else by swinging the free ends.
  const float wanted = geometry::ValueLength(r) + amount;
  const ValueHandle chain = ListOf(Numbers(pieces.begin() + 1, pieces.end()));
  for (int pass = 1; pass <= kMoveOntoPasses; ++pass) {
    ValueHandle curve;
    if (geometry::ChainEqualDivide(chain, kMoveOntoPathPoints, curve) != 0) {
      result.missed = true;
      break;
    }
    // Kept in each pass, so the caller has the latest rebuilt curve even when the length is
    // missed.
    result.path = CurvePoints(curve);
    // With both ends held nothing can be swung. The curve is bulged once to the length, and if
    // that gives nothing the unbulged one stands.
    if (!startFree && !endFree) {
      const ValueHandle bulged = CurveSimulateRun(0, curve, store::ValueNumberMake(wanted));
      if (!store::ValueIsEmpty(bulged)) result.path = CurvePoints(bulged);
      break;
    }
    const float d = wanted - geometry::ValueLength(curve);
    if (std::fabs(d) < kLengthClose) break;
    // The last pass only measures; another swing would not be rebuilt into the result.
    if (pass == kMoveOntoPasses) {
      result.missed = true;
      break;
    }
    // Split evenly between the free ends: a shortfall of 3 gives 1.5 to each of two, or 3 to a
    // single one. A path that is too long gives a negative share.
    const float share = d / static_cast<float>((startFree ? 1 : 0) + (endFree ? 1 : 0));
    if ((startFree && !EndLengthen(firstPiece, slices[1], s3, m, share)) ||
        (endFree &&
         !EndLengthen(lastPiece, slices[static_cast<size_t>(count + 1)], e3, t, share))) {
      result.missed = true;
      break;
    }
  }
  if (result.missed) Tell("qamov26");
  // The pieces were needed only to build the curve, which is handed over as points.
  for (const int16_t n : pieces)
    if (n > 0) store::ElementDelete(1, n);
  // A missed length alone is no failure: it is marked in result, and the path is still returned if
  // it has at least two points.
  return result.path.size() >= 2 ? 0 : 1;
}

// Asks for the points, the amount and an optional end, applies the move, lets the user edit the
// resulting path by dragging its points, and stores it as a new curve.
int16_t MoveAlongMultiRun(const ValueHandle* values) {
  if (values == nullptr) return 1;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour, savedPen = attrs.penKind;
  // To be called on each way out once the attributes have been changed; the checks before that
  // return without it.
  const auto restore = [&] {
    attrs.colour = savedColour;
    attrs.penKind = savedPen;
  };
  if (!IsCurve(FirstItem(values[2])) || !IsCurve(FirstItem(values[3]))) {
    Tell("qamov13");
    return 1;
  }
  attrs.penKind = 3;
  attrs.colour = 3;
  const std::vector<PointF> points = MoveOntoPointsCollect();
  if (points.empty()) {
    restore();
    return 1;
  }
  attrs.colour = 4;
  const std::string amountPrompt = messages::MessageTextGet(messages::kCategoryViews, "qamov23");
  const ValueHandle amount = store::Input().Number(amountPrompt.c_str(), -1);
  if (store::ValueIsEmpty(amount)) {
    restore();
    return 1;
  }
  PointF q{};
  const std::string endPrompt = messages::MessageTextGet(messages::kCategoryViews, "qamov24");
  // The end is optional: without an answer a null pointer is passed on and both ends keep their
  // own state.
  const bool hasEnd = PointOf(store::Input().Point(endPrompt.c_str(), -1), q);
  attrs.colour = 7;

  MoveOntoResult result;
  if (MoveOntoCurveApply(values, points, store::ValueNumberGet(amount), hasEnd ? &q : nullptr,
                         result) != 0) {
    restore();
    return 1;
  }
  std::vector<PointF> edit(drafting::kDragPointsMax + 2);
  std::copy(result.path.begin(), result.path.end(), edit.begin());
  int16_t count = static_cast<int16_t>(result.path.size());
  // The zero pair after the last point marks the curve as untrimmed, the form that CurveResample
  // tests for.
  edit[static_cast<size_t>(count)] = PointF{};
  drafting::PointListDragEdit(1, store::kKindCurve, edit.data(), count);
  restore();
  // The edit may have added or removed points, so the count is checked again before they are
  // copied into the record.
  if (count < 2 || count > store::kCurveMaxPoints) return 1;
  geometry::ValueGeom out;
  out.kind = store::kKindCurve;
  out.info[0] = count;
  std::copy(edit.begin(), edit.begin() + count, out.points());
  out.points()[count] = PointF{};
  const ValueHandle stored =
      geometry::ValueGeometryStore(geometry::kStoreAsNew, store::ValueEmpty(), store::kKindCurve,
                                   out.info.data(), out.coords.data());
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return store::ValueIsEmpty(stored) ? 1 : 0;
}

}  // namespace editing
