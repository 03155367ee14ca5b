// Construction commands of macros on free copies of the picked geometry.
#include "macros/commands/macro_construct.h"

#include <cmath>
#include <vector>

#include "geometry/line_eq.h"
#include "geometry/outlines/outline.h"
#include "geometry/transform_kinds.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_record.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

// Builds geometry from the values that a macro step has collected: new points, rewritten elements,
// or highlighted previews. MacroConstructCommands flattens its inputs, clears the last result,
// checks what the item needs and then computes on free copies, mostly through Transformed and its
// wrappers. Points leave through PointMade and shapes through Deliver; the split of item 6 writes
// its parts itself. The last result is set again only at the end, so a refused construction leaves
// it empty instead of showing that of an earlier command.
constexpr double kPi = 3.14159265358979323846;
// Smaller turns than this leave the element where it is.
constexpr double kTurnLeast = 0.001;
constexpr int16_t kPreviewColour = 2;
// How the circles are given: centre and radius, or centre and a point on it.
constexpr int16_t kCircleByRadius = 1;
constexpr int16_t kCircleThroughPoint = 2;
// The element rewritten as an ordinary update (not one a macro marks).
constexpr int16_t kReplaceUnmarked = 0;

using Values = std::vector<store::ValueHandle>;
using geometry::PointF;

// The values in order, lists of several points flattened into their items
// (a step that collects two points hands them over as one list).
Values Flat(const store::ValueHandle* values, int16_t count) {
  Values out;
  // A null array counts as no input: the list stays empty and the item's own input checks then
  // refuse.
  for (int i = 0; values && i < count; ++i) {
    const store::ValueHandle v = values[i];
    const store::ValueHandle first = store::ValueListItems(v, 1, 1);
    // A list that starts with an element reference stays whole, because items 16 and 17 need their
    // group as one entry. A list of two points followed by a number becomes three entries, so item
    // 1 finds its points at 0 and 1 and its distance at 2.
    if (v.kind == store::kValueList && first.kind != store::kValueElementRef) {
      for (const store::ValueHandle& h : store::ValueListHandles(v)) out.push_back(h);
    } else {
      out.push_back(v);
    }
  }
  return out;
}
// An index past the end gives an empty handle, so a missing input fails in Point, Number or
// Element just as one of the wrong kind does.
store::ValueHandle At(const Values& v, size_t i) {
  return i < v.size() ? v[i] : store::ValueHandle{};
}

bool Point(store::ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }
bool Number(store::ValueHandle v, double& x) {
  if (v.kind != store::kValueNumber) return false;
  x = store::ValueNumberGet(v);
  return true;
}
// Only the first item counts: a picked group yields its first element, and a value that holds no
// element reference yields an empty handle.
store::ValueHandle Element(store::ValueHandle v) {
  const store::ValueHandle e = store::ValueListItems(v, 1, 1);
  return e.kind == store::kValueElementRef ? e : store::ValueHandle{};
}
store::ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

// The picked end S and the other end T of an element.
bool Ends(store::ValueHandle e, PointF& s, PointF& t) {
  // Distances are measured from the picked end, so 0 gives S and the full length gives T whichever
  // end was picked. The two points are valid only when the answer is true; an element without
  // length is refused.
  const store::ValueHandle pick = geometry::ValuePickPoint(e);
  const float length = geometry::ValueLength(e);
  return length > 0 && Point(geometry::ElementPointAlong(e, 0, pick), s) &&
         Point(geometry::ElementPointAlong(e, length, pick), t);
}

double AngleAt(PointF c, PointF from, PointF to) {
  // The difference of two directions can leave the half-open range above -180 up to 180 degrees,
  // so it is brought back to take the short way round. From 170 to -170 degrees the raw difference
  // is -340, and one full turn added makes it 20.
  double a = std::atan2(to.y - c.y, to.x - c.x) - std::atan2(from.y - c.y, from.x - c.x);
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a * 180.0 / kPi;
}

// A free copy of the element's geometry transformed (mode, kind, O1..O4).
store::ValueHandle Transformed(store::ValueHandle e, int16_t mode, int16_t kind, PointF o1,
                               PointF o2, PointF o3, PointF o4) {
  geometry::ValueGeom g = geometry::ValueGeomGet(e);
  if (g.kind == store::kValueLine) {
    // Lines go through their two end points.
    PointF ends[2] = {};
    geometry::ValueGeomEnds(g, ends[0], ends[1]);
    if (geometry::ElementPointsTransform(mode, kind, o1, o2, o3, o4, store::kValuePolyline, ends,
                                         2) != 0)
      return {};
    return geometry::LineValueFromCoords(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
  }
  // Other kinds have no transform here. Their empty result makes Deliver refuse before it rewrites
  // anything.
  if (g.kind != store::kValueArc && g.kind != store::kValueCurve && g.kind != store::kValuePolyline)
    return {};
  // An arc passes 0 as its count both to the transform and to the rebuild below; curves and
  // polylines pass their number of points. The two calls have to agree on it.
  const int count = g.kind == store::kValueArc ? 0 : g.count();
  if (geometry::ElementPointsTransform(mode, kind, o1, o2, o3, o4, g.kind, g.points(), count) != 0)
    return {};
  return geometry::ValueFromArrays(g.kind, static_cast<int16_t>(count), g.points());
}

// The angle travels in the x of the second point, in degrees; the centre is the first.
store::ValueHandle Turned(store::ValueHandle e, PointF about, double degrees) {
  return Transformed(e, geometry::kTransformTurn, geometry::kTurnByAngle, about,
                     PointF{static_cast<float>(degrees), 0}, {}, {});
}
// The order of the points matters: s lands on x and t on y, so swapping one pair turns the element
// end for end.
store::ValueHandle Mapped(store::ValueHandle e, PointF s, PointF t, PointF x, PointF y) {
  return Transformed(e, geometry::kTransformScale, geometry::kScaleOntoSegment, s, t, x, y);
}

// A rewrite writes each geometry over its element; a preview draws it.
int16_t Deliver(bool rewrite, const Values& elements, const Values& shapes) {
  // There must be exactly one shape for each element, and all shapes are tested before the first
  // element is written. One failed transform in a group therefore stops the whole command while
  // the pattern is still as it was.
  if (shapes.empty() || shapes.size() != elements.size()) return 1;
  for (const store::ValueHandle& s : shapes)
    if (store::ValueIsEmpty(s)) return 1;
  Values result;
  if (rewrite) {
    for (size_t i = 0; i < shapes.size(); ++i) {
      const store::ValueHandle r =
          geometry::ElementGeometryReplace(kReplaceUnmarked, elements[i], shapes[i]);
      if (store::ValueIsEmpty(r)) return 1;
      result.push_back(r);
    }
  } else {
    result = shapes;
  }
  // A single result is handed on bare, several are packed into a new list, so a following step
  // that expects one element gets it directly.
  const store::ValueHandle list =
      result.size() == 1
          ? result[0]
          : store::ValueListAppendArray(store::ValueListCombine(store::ValueEmpty()), result.data(),
                                        static_cast<int>(result.size()));
  if (!rewrite) store::Input().HighlightDraw(list, kPreviewColour);
  MacroLastResultSet(list);
  return 0;
}

int16_t PointMade(PointF p) {
  store::ValueHandle v = PointValue(p);
  // The point goes into the recording only while the macro mode is on, but it becomes the last
  // result in either case.
  if (store::MacroState().mode == store::kMacroOn) MacroRecordPick(&v, kRecordMadePoint);
  MacroLastResultSet(v);
  return 0;
}

// The fit: E's picked end S goes to X, its other end T to the point Y where
// the circle about X of radius dist(S, T) x L' / L(E) meets the guide
// nearest T.
int16_t Fit(bool rewrite, store::ValueHandle e, store::ValueHandle guide, PointF x, double length) {
  PointF s{}, t{};
  const double le = geometry::ValueLength(e);
  if (!Ends(e, s, t) || le <= 0 || length <= 0 || store::ValueIsEmpty(guide)) return 1;
  // The chord is scaled by the same factor as the length, since an even scaling changes both
  // alike. With a chord of 30, a length of 40 and a wanted length of 60 the radius is 45; mapping
  // the chord of 30 onto 45 scales by 1.5, which turns 40 into 60.
  const double c = std::hypot(t.x - s.x, t.y - s.y) * length / le;
  const store::ValueHandle circle =
      geometry::CircleValueMake(kCircleByRadius, PointValue(x), {}, static_cast<float>(c));
  PointF y{};
  if (!Point(geometry::ElementIntersection(guide, circle, PointValue(t)), y)) return 1;
  return Deliver(rewrite, {e}, {Mapped(e, s, t, x, y)});
}

// The parallel to E at distance d on the side of the point.
store::ValueHandle Parallel(store::ValueHandle e, PointF side, double d) {
  PointF a{}, b{};
  // Only the two ends are used, so for a curved element this is the parallel to its chord.
  geometry::ValueGeomEnds(geometry::ValueGeomGet(e), a, b);
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len <= 0) return {};
  double nx = -dy / len, ny = dx / len;
  // The normal starts out on the left of the direction a to b and is flipped when the side point
  // lies on the right. For a (0,0), b (10,0) and side (3,-4) the product is -4, so (0,1) becomes
  // (0,-1). A point exactly on the line keeps the left side.
  if ((side.x - a.x) * nx + (side.y - a.y) * ny < 0) nx = -nx, ny = -ny;
  // Long enough to meet what it is crossed with.
  const double ex = dx / len * len * 10, ey = dy / len * len * 10;
  return geometry::LineValueFromCoords(
      static_cast<float>(a.x + nx * d - ex), static_cast<float>(a.y + ny * d - ey),
      static_cast<float>(b.x + nx * d + ex), static_cast<float>(b.y + ny * d + ey));
}

}  // namespace

PointF MacroPointPast(PointF a, PointF b, double d) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len <= 0) return b;
  return {static_cast<float>(b.x + dx / len * d), static_cast<float>(b.y + dy / len * d)};
}

PointF MacroPointTurned(PointF p, PointF c, double degrees) {
  const double a = degrees * kPi / 180.0, co = std::cos(a), si = std::sin(a);
  const double x = p.x - c.x, y = p.y - c.y;
  return {static_cast<float>(c.x + x * co - y * si), static_cast<float>(c.y + x * si + y * co)};
}

int16_t MacroConstructCommands(int16_t item, const store::ValueHandle* values, int16_t count) {
  const Values v = Flat(values, count);
  MacroLastResultSet({});
  PointF a{}, b{}, p{}, s{}, t{}, x{};
  double d = 0, angle = 0, length = 0;
  switch (item) {
    case 1:
    case 2: {
      if (!Point(At(v, 0), a) || !Point(At(v, 1), b) || !Number(At(v, 2), d)) return 1;
      PointF r = MacroPointPast(a, b, d);
      // The turn is about the first point, not about b. With a (0,0), b (10,0), distance 5 and 90
      // degrees, (15,0) becomes (0,15).
      if (item == 2) {
        if (!Number(At(v, 3), angle)) return 1;
        r = MacroPointTurned(r, a, angle);
      }
      return PointMade(r);
    }
    case 3: {
      const store::ValueHandle e = Element(At(v, 0));
      if (store::ValueIsEmpty(e) || !Number(At(v, 1), d) || !Number(At(v, 2), angle) ||
          !Ends(e, s, t))
        return 1;
      PointF past{};
      // The negative distance leads out of the element beyond the picked end; the turn is then
      // about the other end. With S (0,0), T (10,0), distance 5 and 90 degrees the point is first
      // (-5,0) and then (10,-15).
      if (!Point(geometry::ElementPointAlong(e, static_cast<float>(-d), PointValue(s)), past))
        return 1;
      return PointMade(MacroPointTurned(past, t, angle));
    }
    case 4:
    case 5: {
      const store::ValueHandle e = Element(At(v, 0));
      PointF q[4] = {};
      for (int i = 0; i < 4; ++i)
        if (!Point(At(v, static_cast<size_t>(i + 1)), q[i])) return 1;
      if (store::ValueIsEmpty(e)) return 1;
      // The first two points are the source segment, the last two the segment it is mapped onto.
      return Deliver(item == 4, {e}, {Mapped(e, q[0], q[1], q[2], q[3])});
    }
    case 6: {
      // Split where the point's perpendicular meets E, or where the element
      // V crosses it nearest E's pick point.
      const store::ValueHandle e = Element(At(v, 0));
      if (store::ValueIsEmpty(e)) return 1;
      const store::ValueHandle pick = geometry::ValuePickPoint(e);
      const store::ValueHandle other = Element(At(v, 1));
      PointF cut{};
      if (!store::ValueIsEmpty(other)) {
        if (!Point(geometry::ElementIntersection(e, other, pick), cut)) return 1;
      } else {
        if (!Point(At(v, 1), p) ||
            !Point(geometry::ElementFootPoint(e, PointValue(p), PointValue(p)), cut))
          return 1;
      }
      const store::ValueHandle parts = geometry::ValueSplitAt(e, PointValue(cut), pick);
      // The test has to come before the deletion: when the cut does not give two parts, E is still
      // there.
      if (store::ValueCount(parts) != 2) return 1;
      geometry::ListGeometryDelete(e);
      store::Input().HighlightDraw(parts, kPreviewColour);
      MacroLastResultSet(parts);
      return 0;
    }
    case 9: {
      // E lengthened by f past its picked end and g past the other, then
      // moved by s from the foot of P's perpendicular towards P.
      const store::ValueHandle e = Element(At(v, 0));
      double f = 0, g = 0;
      if (store::ValueIsEmpty(e) || !Point(At(v, 1), p) || !Number(At(v, 2), d) ||
          !Number(At(v, 3), f) || !Number(At(v, 4), g) || !Ends(e, s, t))
        return 1;
      PointF from{}, to{};
      if (!Point(geometry::ElementPointAlong(e, static_cast<float>(-f), PointValue(s)), from) ||
          !Point(geometry::ElementPointAlong(e, static_cast<float>(-g), PointValue(t)), to))
        return 1;
      store::ValueHandle extended{};
      if (geometry::ValueGeomGet(e).kind == store::kValueLine)
        extended = geometry::LineValueFromCoords(from.x, from.y, to.x, to.y);
      else
        extended = geometry::ValuePartBetween(e, PointValue(from), PointValue(from), PointValue(to),
                                              PointValue(to));
      PointF foot{};
      // The foot is looked for on the lengthened element, so P may lie beside the added stretch.
      // Doing this before the lengthening would refuse such a point.
      if (store::ValueIsEmpty(extended) ||
          !Point(geometry::ElementFootPoint(extended, PointValue(p), PointValue(p)), foot))
        return 1;
      // A point on the element gives no direction: only a zero shift.
      const double gap = std::hypot(p.x - foot.x, p.y - foot.y);
      if (gap <= 0 && d != 0) return 1;
      // The shift is a fraction of the way from the foot to P. With a gap of 8 and a shift of 2
      // the factor is 0.25; a negative shift moves away from P.
      const double k = gap > 0 ? d / gap : 0.0;
      const PointF moved{static_cast<float>(foot.x + (p.x - foot.x) * k),
                         static_cast<float>(foot.y + (p.y - foot.y) * k)};
      return Deliver(true, {e},
                     {Transformed(extended, geometry::kTransformMove, geometry::kMoveByVector, foot,
                                  moved, {}, {})});
    }
    case 7:
    case 8: {
      const store::ValueHandle e = Element(At(v, 0)), f = Element(At(v, 1));
      if (store::ValueIsEmpty(e) || store::ValueIsEmpty(f) || !Number(At(v, 2), d) ||
          !Number(At(v, 3), length))
        return 1;
      PointF fp{};
      if (!Point(geometry::ValuePickPoint(f), fp)) return 1;
      // The pick point of F does two jobs: it chooses the side of E on which the parallel runs,
      // and then which crossing of F with that parallel becomes X. The same parallel guides the
      // other end in Fit, so both ends of E lie on it.
      const store::ValueHandle parallel = Parallel(e, fp, d);
      if (!Point(geometry::ElementIntersection(parallel, f, PointValue(fp)), x)) return 1;
      return Fit(item == 7, e, parallel, x, length);
    }
    case 10:
    case 11: {
      const store::ValueHandle e = Element(At(v, 0));
      if (store::ValueIsEmpty(e) || !Point(At(v, 1), p) || !Number(At(v, 2), length)) return 1;
      PointF x0{};
      if (!Point(geometry::ElementFootPoint(e, PointValue(p), PointValue(p)), x0)) return 1;
      // Taking the distance from P to its foot puts the parallel of a straight E through P itself,
      // which then serves as the new place of the picked end.
      const store::ValueHandle parallel = Parallel(e, p, std::hypot(p.x - x0.x, p.y - x0.y));
      return Fit(item == 10, e, parallel, p, length);
    }
    case 12:
    case 13: {
      const store::ValueHandle e = Element(At(v, 0)), f = Element(At(v, 1));
      if (store::ValueIsEmpty(e) || store::ValueIsEmpty(f) || !Ends(e, s, t)) return 1;
      // The circle about T through S is the path of S while E turns about T, so its crossing with
      // F nearest S is where the picked end can touch F.
      const store::ValueHandle circle =
          geometry::CircleValueMake(kCircleThroughPoint, PointValue(t), PointValue(s), 0);
      if (!Point(geometry::ElementIntersection(f, circle, PointValue(s)), x)) return 1;
      angle = AngleAt(t, s, x);
      // A turn this small is left out and a resolved copy is delivered instead, so the command
      // still succeeds with a result.
      if (std::fabs(angle) < kTurnLeast)
        return Deliver(item == 12, {e}, {geometry::ValueResolve(e)});
      return Deliver(item == 12, {e}, {Turned(e, t, angle)});
    }
    case 14:
    case 15: {
      const store::ValueHandle e = Element(At(v, 0));
      if (store::ValueIsEmpty(e) || !Point(At(v, 1), p) || !Ends(e, s, t)) return 1;
      // The circle about T through P finds the point X of E that is as far from T as P is; turning
      // X onto P brings E through P. With T (0,0), S (10,0) and P (0,6), X is (6,0), the turn is
      // 90 degrees and S goes to (0,10).
      const store::ValueHandle circle =
          geometry::CircleValueMake(kCircleThroughPoint, PointValue(t), PointValue(p), 0);
      if (!Point(geometry::ElementIntersection(e, circle, PointValue(s)), x)) return 1;
      return Deliver(item == 14, {e}, {Turned(e, t, AngleAt(t, x, p))});
    }
    case 16:
    case 17: {
      const store::ValueHandle e = Element(At(v, 0)), h = Element(At(v, 2));
      const Values g = store::ValueListHandles(At(v, 1));
      if (store::ValueIsEmpty(e) || store::ValueIsEmpty(h) || g.empty() || !Number(At(v, 3), d) ||
          !Ends(e, s, t))
        return 1;
      // The first element of the group alone fixes the reference point X on E; the other elements
      // need not cross E.
      if (!Point(geometry::ElementIntersection(e, g[0], geometry::ValuePickPoint(g[0])), x))
        return 1;
      // The distance is taken along E, not straight, and laid off on H from its picked end. If X
      // lies 12 from S and d is 3, the target is 15 along H.
      const double along = geometry::ValueLength(geometry::ValuePartBetween(
          e, PointValue(s), PointValue(s), PointValue(x), PointValue(x)));
      PointF target{};
      if (!Point(geometry::ElementPointAlong(h, static_cast<float>(along + d),
                                             geometry::ValuePickPoint(h)),
                 target))
        return 1;
      Values shapes;
      // One vector, X to target, moves every element, so the group keeps its inner positions.
      for (const store::ValueHandle& it : g)
        shapes.push_back(
            Transformed(it, geometry::kTransformMove, geometry::kMoveByVector, x, target, {}, {}));
      return Deliver(item == 16, g, shapes);
    }
    case 18: {
      const store::ValueHandle ea = Element(At(v, 0)), eb = Element(At(v, 2));
      if (store::ValueIsEmpty(ea) || store::ValueIsEmpty(eb) || !Point(At(v, 1), p) ||
          !Ends(ea, s, t))
        return 1;
      PointF f{};
      if (!Point(geometry::ElementFootPoint(ea, PointValue(p), PointValue(p)), f)) return 1;
      const double la = geometry::ValueLength(ea), lb = geometry::ValueLength(eb);
      // A foot on the picked end is taken as distance 0 without asking for a part that has no
      // length.
      const double along =
          std::hypot(f.x - s.x, f.y - s.y) < 1e-6
              ? 0.0
              : geometry::ValueLength(geometry::ValuePartBetween(ea, PointValue(s), PointValue(s),
                                                                 PointValue(f), PointValue(f)));
      if (la <= 0) return 1;
      PointF r{};
      // The point divides the second element in the same ratio as the foot divides the first. With
      // lengths 50 and 80 and the foot at 20, it lies 32 from the picked end of the second.
      if (!Point(geometry::ElementPointAlong(eb, static_cast<float>(lb * along / la),
                                             geometry::ValuePickPoint(eb)),
                 r))
        return 1;
      return PointMade(r);
    }
    default: store::NotAvailableTell(); return 1;
  }
}

}  // namespace macros
