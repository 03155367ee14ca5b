// Constructions on picked elements: the corner arc that touches two lines,
// the curve that blends two elements between two feet, and the point at a
// length and an angle from an element's direction. They are built from the
// element-value queries and the value geometry, so picked references and
// free values work alike; the arc and the blend are handed to the result
// stage so that the editing page stores and shows them.
// The joints are committed like every command result: handed to the result
// stage in store mode (store/elements/result_stage.h).
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "store/elements/result_stage.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"

namespace geometry {

using namespace store;

namespace {

// Drawing units below which two points are one and a length is nothing.
constexpr float kCoincident = 0.0001f;

bool IsLine(ValueHandle v) { return geometry::ValueGeomGet(v).kind == kValueLine; }

// Stores and draws a finished joint; the result stage's answer is ours.
ValueHandle Commit(ValueHandle joint) {
  HighlightModeSet(kHighlightStore);
  return ResultStageRun(joint);
}

float Length(ValueHandle v) { return geometry::ValueLength(v); }

ValueHandle Along(ValueHandle v, float distance, ValueHandle from) {
  return ElementPointAlong(v, distance, from);
}

// The line from a to b and the point halfway along it.
struct Halved {
  ValueHandle line;
  ValueHandle mid;
};
Halved Halve(ValueHandle a, ValueHandle b) {
  const ValueHandle line = LineValueFromPoints(a, b);
  return {line, Along(line, Length(line) / 2, a)};
}

}  // namespace

ValueHandle ArcValueTangentBuild(ValueHandle line1, ValueHandle line2, ValueHandle point,
                                 ValueHandle& touch1, ValueHandle& touch2) {
  touch1 = ValueEmpty();
  touch2 = ValueEmpty();
  // The normals below are only square to the elements when they are lines.
  if (!IsLine(line1) || !IsLine(line2)) return ValueEmpty();

  // The corner where the two lines, taken as infinite lines, meet.
  const ValueHandle x = ElementIntersection(line1, line2, ValueEmpty());
  if (ValueIsEmpty(x)) return ValueEmpty();
  // The arc starts at the foot of the placing point on line 1.
  const ValueHandle t1 =
      ElementIntersection(ElementPerpendicular(point, line1), line1, ValueEmpty());
  if (ValueIsEmpty(t1)) return ValueEmpty();
  touch1 = t1;
  const float d = ValuePointDistance(t1, x);
  if (d < kCoincident) return ValueEmpty();  // a foot in the corner leaves no room for an arc
  const ValueHandle n1 = geometry::LineValueTurn90(LineValueFromPoints(t1, x), +1);

  // The arc ends as far from the corner on line 2 as it starts on line 1.
  // Distances along line 2 run from its end nearer the corner towards its
  // other end; when the corner lies beyond that near end (the lines stop
  // short of meeting), the corner sits at -e on that scale, not at +e.
  const ValueHandle y = ElementPointAlong(line2, 0.0f, x);
  const float e = ValuePointDistance(y, x);
  const bool cornerBeyondEnd =
      e > kCoincident && ValuePointDistance(ElementPointAlong(line2, e, x), x) > e;
  const ValueHandle t2 = ElementPointAlong(line2, cornerBeyondEnd ? d - e : d + e, x);
  if (ValueIsEmpty(t2)) return ValueEmpty();
  touch2 = t2;
  const ValueHandle n2 = geometry::LineValueTurn90(LineValueFromPoints(t2, x), -1);

  // The centre is where the two normals cross.
  const ValueHandle o = ElementIntersection(n1, n2, ValueEmpty());
  if (ValueIsEmpty(o) || ValuePointDistance(o, t1) < kCoincident) return ValueEmpty();
  // The arc's middle: the point of the circle on the way from the centre to
  // the corner.
  const ValueHandle circle = ArcValueThrough3Points(t1, o, t1);
  const ValueHandle m = ElementIntersection(circle, LineValueFromPoints(o, x), x);
  if (ValueIsEmpty(m)) return ValueEmpty();
  return Commit(ArcValueThrough3Points(t1, m, t2));
}

ValueHandle ArcValueBlendBuild(ValueHandle element1, ValueHandle element2, ValueHandle point1,
                               ValueHandle point2, ValueHandle& touch1, ValueHandle& touch2) {
  touch1 = ValueEmpty();
  touch2 = ValueEmpty();
  const ValueHandle x = ElementIntersection(element1, element2, ValuePickPoint(element1));
  if (ValueIsEmpty(x)) return ValueEmpty();
  const ValueHandle t1 = ElementFootPoint(element1, point1, point1);
  const ValueHandle t2 = ElementFootPoint(element2, point2, point2);
  touch1 = t1;
  touch2 = t2;
  if (ValueIsEmpty(t1) || ValueIsEmpty(t2)) return ValueEmpty();

  // The parts of the elements between the corner and the feet carry the
  // blend's first and last legs.
  const ValueHandle s1 = geometry::ValuePartBetween(geometry::ValueResolve(element1), x, x, t1, t1);
  const ValueHandle s2 = geometry::ValuePartBetween(geometry::ValueResolve(element2), x, x, t2, t2);
  if (ValueIsEmpty(s1) || ValueIsEmpty(s2)) return ValueEmpty();
  const float l1 = Length(s1);
  const float l2 = Length(s2);

  // Halving lengths along the legs and along connecting lines (de Casteljau)
  // gives the blend's points at parameters 1/8, 2/8, ... 7/8.
  const ValueHandle a = Along(s1, l1 / 2, t1);
  const ValueHandle b = Along(s2, l2 / 2, t2);
  const auto [m1, n] = Halve(a, b);

  const ValueHandle dd = Along(s1, l1 / 4, t1);
  const ValueHandle e = Along(m1, Length(m1) / 4, a);
  const auto [m2, f] = Halve(dd, e);

  const ValueHandle g = Along(s1, l1 / 8, t1);
  const ValueHandle i = Halve(g, Along(m2, Length(m2) / 4, dd)).mid;

  const ValueHandle j = Along(m1, 3 * Length(m1) / 8, a);
  const ValueHandle q = Halve(Along(m2, Length(m2) / 4, e), j).mid;

  const ValueHandle r = Along(s2, l2 / 4, t2);
  const ValueHandle s = Along(m1, Length(m1) / 4, b);
  const auto [m5, u] = Halve(r, s);

  const ValueHandle v = Along(s2, l2 / 8, t2);
  const ValueHandle y = Halve(v, Along(m5, Length(m5) / 4, r)).mid;

  const ValueHandle z1 = Along(m1, 3 * Length(m1) / 8, b);
  const ValueHandle z = Halve(z1, Along(m5, Length(m5) / 4, s)).mid;

  // A list drops empty values, so a point that could not be made would
  // silently leave a curve of fewer points.
  for (const ValueHandle& p : {i, f, q, n, z, u, y}) {
    if (ValueIsEmpty(p)) return ValueEmpty();
  }
  return Commit(CurveValueMake(ValueListCombine(t1, i, f, q, n, z, u, y, t2)));
}

ValueHandle LineValueAtAngle(ValueHandle element, ValueHandle point, float length, float angleDeg) {
  geometry::PointF p;
  if (!geometry::ValuePointGet(point, p)) return ValueEmpty();
  // The element's record moved to the point and given the length: for a
  // line, the line of that length from the point in the element's direction.
  geometry::ValueGeom g = geometry::ValueGeomGet(element);
  g.coords[0] = p.x;
  g.coords[1] = p.y;
  g.coords[4] = length;
  const ValueHandle made = ValueFromGeometry(g.kind, g.coords.data());
  if (ValueIsEmpty(made)) return ValueEmpty();
  const ValueHandle far = ElementPointAlong(made, geometry::ValueLength(made), point);
  if (ValueIsEmpty(far)) return ValueEmpty();
  geometry::PointTransformPass pass;
  geometry::ValuePointTransformOnce(pass, 1, far, point, angleDeg, point);
  return far;
}

}  // namespace geometry
