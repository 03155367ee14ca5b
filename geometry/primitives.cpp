// Primitive plane geometry: points, line records, arc records, their
// intersections, the nearest segment of a polyline, box relations and the
// end-point table. The dispatchers over geometry types are in dispatch.cpp.
#include "geometry/primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curves/curve_internal.h"
#include "geometry/line_eq.h"

namespace geometry {

namespace {

// Below this a pair of points gives no direction angle.
constexpr double kAngleEps = 0.0001;
// Side tests compare length × perpendicular distance with this.
constexpr double kSideEps = 0.0001;
// Segment box and on-segment tests.
constexpr double kSegmentEps = 0.001;
// Arc sweep tests (degrees).
constexpr double kSweepEps = 0.002;

// State that outlives a call: the segment ends last chosen by PolylineNearestSegment, and the
// end-point table, whose two arrays are sized together and handed out while endTableLive is set.
struct PrimitiveState {
  PointF nearestEnds[2];
  std::vector<uint16_t> endHits;
  std::vector<PointF> endPoints;
  uint16_t endFill = 0;
  bool endTableLive = false;
};

// One instance serves the whole program and is built on the first call, so pointers given out by
// the accessors below refer to shared data.
PrimitiveState& State() {
  static PrimitiveState state;
  return state;
}

// Squared distance, enough to tell which of two points is nearer without taking a root.
double Dist2(PointF a, PointF b) {
  const double dx = double(b.x) - a.x;
  const double dy = double(b.y) - a.y;
  return dx * dx + dy * dy;
}

// Relies on (ux, uy) being a unit vector; a record without direction has zeros there, and its end
// falls on its origin.
PointF LineEnd(const LineRec& l) {
  return PointF{float(l.x + double(l.length) * l.ux), float(l.y + double(l.length) * l.uy)};
}

// Brings a direction into 0..360 by one addition or subtraction.
double OneTurn(double deg) {
  // One turn is enough for CircleCircleIntersect, which adds or subtracts at most 180 from a base
  // within one turn: 350 + 30 = 380 becomes 20.
  if (deg < 0.0) return deg + 360.0;
  if (deg >= 360.0) return deg - 360.0;
  return deg;
}

}  // namespace

// ---- points and angles -----------------------------------------------------

float PointDistance(PointF p1, PointF p2) { return float(detail::Distance(p1, p2)); }

float PointPairDistance(PointF p1, PointF p2) { return float(detail::Distance(p1, p2)); }

int16_t PointAngleDeg(PointF p1, PointF p2, float& angle) {
  const double dx = double(p2.x) - p1.x;
  const double dy = double(p2.y) - p1.y;
  // Both differences must be tiny to fail; the angle is still set to 0, so a caller that ignores
  // the result reads a defined value.
  if (std::fabs(dx) <= kAngleEps && std::fabs(dy) <= kAngleEps) {
    angle = 0.0f;
    return -1;
  }
  double a;
  if (std::fabs(dx) > kAngleEps) {
    a = std::atan2(dy, dx);
    // atan2 answers -pi to pi, so the lower half gets a full turn: direction (-1,-1) gives -135
    // and becomes 225 degrees. A value a hair below zero stays as it is instead of jumping to
    // nearly 360.
    if (a < -kAngleEps) a += 2.0 * kPi;
  } else {
    // For a nearly vertical direction the angle is exactly 90 or 270, chosen by the sign of dy.
    a = dy > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
  }
  angle = float(a * kDegPerRad);
  return 0;
}

// Folds into 0..360 but keeps 360 itself, so a full circle stored as 0 to 360 does not collapse to
// an empty sweep. -90 becomes 270 and 720 becomes 0.
float AngleNormalize360(float angle) {
  double a = angle;
  if (std::fabs(a - 360.0) > 0.0001) {
    a = std::fmod(a, 360.0);
    if (a < 0.0) a += 360.0;
  }
  return float(a);
}

PointF PointPolar(PointF p, float distance, float angleDeg) {
  const double a = angleDeg / kDegPerRad;
  return PointF{float(p.x + distance * std::cos(a)), float(p.y + distance * std::sin(a))};
}

// Positive angles turn from the x axis towards the y axis: (1,0) about (0,0) by 90 gives (0,1).
PointF PointRotateAbout(PointF centre, float angleDeg, PointF p) {
  const double a = angleDeg / kDegPerRad;
  const double dx = double(p.x) - centre.x;
  const double dy = double(p.y) - centre.y;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return PointF{float(centre.x + dx * c - dy * s), float(centre.y + dx * s + dy * c)};
}

// Reflects by matrix, with g as twice the line's offset from the origin along its normal. For the
// line y = 5 running along x, g is 10 and (3,2) goes to (3,8). The direction must have unit
// length.
PointF PointMirror(const LineRec& l, PointF p) {
  const double ux = l.ux;
  const double uy = l.uy;
  const double nx = -uy;
  const double ny = ux;
  const double g = 2.0 * (l.x * nx + l.y * ny);
  const double x = p.x;
  const double y = p.y;
  return PointF{float(x * (ux * ux - uy * uy) + 2.0 * ux * uy * y + nx * g),
                float(2.0 * ux * uy * x + (uy * uy - ux * ux) * y + ny * g)};
}

// ---- line records ----------------------------------------------------------

int16_t LineRecMake(PointF p1, PointF p2, LineRec& out) {
  // Origin and length are filled in even on failure; a pair too close together gets a zero
  // direction and -1.
  const double len = detail::Distance(p1, p2);
  out.x = p1.x;
  out.y = p1.y;
  out.length = float(len);
  if (len > kMinLineLength) {
    out.ux = float((double(p2.x) - p1.x) / len);
    out.uy = float((double(p2.y) - p1.y) / len);
    return 0;
  }
  out.ux = 0.0f;
  out.uy = 0.0f;
  return -1;
}

PointF LineRecMidPoint(const LineRec& l) {
  const double h = l.length / 2.0;
  return PointF{float(l.x + l.ux * h), float(l.y + l.uy * h)};
}

// Measures d from the end nearer r towards the other end; a tie counts from the origin. With
// length 10 and d 3, an r near the far end gives t = 7. A d beyond the length runs past the other
// end.
PointF LineRecPointAt(const LineRec& l, PointF r, float d) {
  const PointF origin{l.x, l.y};
  const PointF end = LineEnd(l);
  double t = d;
  if (Dist2(r, origin) > Dist2(r, end)) t = double(l.length) - d;
  return PointF{float(l.x + l.ux * t), float(l.y + l.uy * t)};
}

// e is the signed offset of p from the line, positive on the right; removing it along the normal
// gives the foot. For a line along x from (0,0) and p (3,4), e is -4 and the foot (3,0). The foot
// may lie outside the segment.
PointF LineRecFoot(const LineRec& l, PointF p) {
  const double e = (double(p.x) - l.x) * l.uy - (double(p.y) - l.y) * l.ux;
  return PointF{float(p.x - e * l.uy), float(p.y + e * l.ux)};
}

// Left of the direction is 1, right is -1. As the value is scaled by the length, the band counted
// as on the line narrows for longer lines: 0.0001 at length 1, 0.000001 at length 100.
int16_t LineRecPointSide(const LineRec& l, PointF p) {
  const double v =
      double(l.length) * (double(l.ux) * (double(p.y) - l.y) - double(l.uy) * (double(p.x) - l.x));
  if (v > kSideEps) return 1;
  if (v >= -kSideEps) return 0;
  return -1;
}

// Measures to the unbounded line, not to the segment. A record that gives no line equation answers
// 0, the same as a point on the line.
float LineRecPointDistance(const LineRec& l, PointF p) {
  const PointF origin{l.x, l.y};
  const PointF end = LineRecPointAt(l, origin, l.length);
  LineEq e;
  if (LineEqFromPoints(origin, end, e) != 0) return 0.0f;
  return std::fabs(LineEqSignedDistance(p, e));
}

int16_t LineRecSegmentTest(const LineRec& l, PointF p) {
  // The product of the offsets to both ends is positive when a coordinate lies outside their
  // range. For a line from (0,0) to (10,0), x = 12 gives 24 and so -1, while (5,0.02) passes the
  // range test but is 0.02 off the line and gives 1.
  const PointF end = LineEnd(l);
  if ((double(p.x) - l.x) * (double(p.x) - end.x) > kSegmentEps ||
      (double(p.y) - l.y) * (double(p.y) - end.y) > kSegmentEps) {
    return -1;
  }
  return detail::Distance(p, LineRecFoot(l, p)) < kSegmentEps ? 0 : 1;
}

LineRec LineRecPerpendicular(const LineRec& l, PointF p, float length, PointF q) {
  LineRec out;
  out.x = p.x;
  out.y = p.y;
  // Points the new line from p towards l, so it crosses l when long enough; a p on l itself goes
  // to the right.
  if (LineRecPointSide(l, p) >= 0) {
    out.ux = l.uy;
    out.uy = -l.ux;
  } else {
    out.ux = -l.uy;
    out.uy = l.ux;
  }
  out.length = l.length;
  if (length >= kMinLineLength) {
    out.length = length;
    return out;
  }
  // Without a usable length, q sets it: the result runs from p to q's foot on the perpendicular,
  // and so may point the opposite way. If that foot falls on p, the record has no direction.
  const PointF foot = LineRecFoot(out, q);
  LineRec made;
  LineRecMake(p, foot, made);
  return made;
}

int16_t LineRecOffset(bool cutFlag, const LineRec& l, PointF p, float d, PointF q1, PointF q2,
                      LineRec& out) {
  double nx;
  double ny;
  // The shift goes to p's side, and to the right when p is on the line; a negative d moves it the
  // other way.
  if (LineRecPointSide(l, p) == 1) {
    nx = -l.uy;
    ny = l.ux;
  } else {
    nx = l.uy;
    ny = -l.ux;
  }
  LineRec moved = l;
  moved.x = float(l.x + d * nx);
  moved.y = float(l.y + d * ny);
  if (!cutFlag) {
    out = moved;
    return 0;
  }
  // The cut line runs from q1's foot to q2's, so its direction can be opposite to l's, and -1
  // results when the feet are too close.
  return LineRecMake(LineRecFoot(moved, q1), LineRecFoot(moved, q2), out);
}

// ---- intersections ---------------------------------------------------------

int16_t LineRecIntersect(const LineRec& l1, const LineRec& l2, PointF& out) {
  // The directions are scaled by the lengths, so two short lines must cross
  // at a larger angle to count as crossing.
  const double a1 = -double(l1.length) * l1.uy;
  const double b1 = double(l1.length) * l1.ux;
  const double c1 = a1 * l1.x + b1 * l1.y;
  const double a2 = -double(l2.length) * l2.uy;
  const double b2 = double(l2.length) * l2.ux;
  const double c2 = a2 * l2.x + b2 * l2.y;
  // This equals length1 × length2 × the sine of the angle between the lines. Two lines of length 1
  // need a sine above 0.0001, two of length 100 one above 0.00000001. The crossing may lie outside
  // both segments.
  const double d = a1 * b2 - b1 * a2;
  if (std::fabs(d) > 0.0001) {
    out = PointF{float((b2 * c1 - b1 * c2) / d), float((a1 * c2 - a2 * c1) / d)};
    return 0;
  }
  out = PointF{};
  return -1;
}

int16_t LineRecCircleIntersect(const LineRec& l, const ArcRec& circle, PointF& p1, PointF& p2) {
  const double ox = double(l.x) - circle.cx;
  const double oy = double(l.y) - circle.cy;
  // With a unit direction the distance t along the line solves t² + f·t + k = 0. From (-10,0)
  // along x against radius 5 about (0,0), f is -20, k is 75 and q is 100, so t is 15 and 5.
  // Neither the line's length nor the circle's sweep limits the points.
  const double f = 2.0 * (ox * l.ux + oy * l.uy);
  const double k = ox * ox + oy * oy - double(circle.radius) * circle.radius;
  const double q = f * f - 4.0 * k;
  if (q <= -0.0001) {
    p1 = PointF{};
    p2 = PointF{};
    return -1;
  }
  // Slightly negative q got past the test above as a tangent blurred by rounding, so the root
  // takes its absolute value.
  const double h = std::sqrt(std::fabs(q));
  const double t1 = (h - f) / 2.0;
  const double t2 = (-f - h) / 2.0;
  p1 = PointF{float(l.x + t1 * l.ux), float(l.y + t1 * l.uy)};
  p2 = PointF{float(l.x + t2 * l.ux), float(l.y + t2 * l.uy)};
  return std::fabs(q) < 0.0001 ? 1 : 0;
}

int16_t CircleCircleIntersect(const ArcRec& c1, const ArcRec& c2, PointF& p1, PointF& p2) {
  p1 = PointF{};
  p2 = PointF{};
  const PointF m1{c1.cx, c1.cy};
  const PointF m2{c2.cx, c2.cy};
  const double r1 = c1.radius;
  const double r2 = c2.radius;
  const double d = detail::Distance(m1, m2);
  if (d < 0.0001 || r1 + r2 < d) return -1;
  float baseF = 0.0f;
  PointAngleDeg(m1, m2, baseF);
  double base = baseF;
  double h;
  if (r1 <= d && r2 <= d) {
    // h is the distance from m1 along the base direction to the chord through both crossings.
    // Radii 5 and 5 with d 6 give h 3 and a half angle of about 53.13 degrees.
    h = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
  } else {
    // One circle lies wholly inside the other, so they do not meet.
    if (std::fabs(r1 - r2) > d) return -1;
    if (r1 >= r2) {
      h = d + (r1 * r1 - r2 * r2 - d * d) / (2.0 * d);
    } else {
      // Here the chord lies behind m1 as seen from m2, so h is measured the opposite way and the
      // base turned by 180. With r1 2, r2 3 and d 2, h is 0.25.
      h = (r2 * r2 - r1 * r1 - d * d) / (2.0 * d);
      base = base > 180.0 ? base - 180.0 : base + 180.0;
    }
  }
  // At tangency rounding can leave r1² - h² slightly negative; the circles
  // then touch, so the half angle is 0.
  const double theta = std::atan2(std::sqrt(std::max(0.0, r1 * r1 - h * h)), h) * kDegPerRad;
  p1 = PointPolar(m1, float(r1), float(OneTurn(base + theta)));
  p2 = PointPolar(m1, float(r1), float(OneTurn(base - theta)));
  return std::fabs(theta) < 0.0001 ? 1 : 0;
}

// ---- arcs and circles ------------------------------------------------------

int16_t CircleRecMake(PointF centre, float radius, ArcRec& out) {
  if (radius > 0.0f) {
    out = ArcRec{centre.x, centre.y, radius, 0.0f, 360.0f};
    return 0;
  }
  out = ArcRec{};
  return -1;
}

// The radius comes from the distance to onCircle; that point need not lie within the sweep, and
// the angles are stored as given.
int16_t ArcRecMake(PointF centre, PointF onCircle, float startDeg, float endDeg, ArcRec& out) {
  const double r = detail::Distance(centre, onCircle);
  if (r > 0.0001) {
    out = ArcRec{centre.x, centre.y, float(r), startDeg, endDeg};
    return 0;
  }
  out = ArcRec{};
  return -1;
}

int16_t ArcRecThrough3(PointF p1, PointF p2, PointF p3, ArcRec& out) {
  out = ArcRec{};
  LineRec chord1;
  LineRec chord2;
  if (LineRecMake(p1, p2, chord1) != 0 || LineRecMake(p2, p3, chord2) != 0) return -1;
  // The centre is where the perpendicular bisectors of the two chords cross. The chord length is
  // passed as a usable length, so the empty last point is not consulted.
  const LineRec bis1 =
      LineRecPerpendicular(chord1, LineRecMidPoint(chord1), chord1.length, PointF{});
  const LineRec bis2 =
      LineRecPerpendicular(chord2, LineRecMidPoint(chord2), chord2.length, PointF{});
  PointF centre;
  // Three points in a row give parallel bisectors and so no centre.
  if (LineRecIntersect(bis1, bis2, centre) != 0) return -1;
  float a1 = 0.0f;
  float a2 = 0.0f;
  float a3 = 0.0f;
  PointAngleDeg(centre, p1, a1);
  PointAngleDeg(centre, p2, a2);
  PointAngleDeg(centre, p3, a3);
  // An arc runs from start to end with growing angle and must pass p2. For angles 0, 270 and 180
  // the sweep 0 to 180 misses 270, so the ends are swapped and the start belongs to p3.
  if (AngleInSweep(a2, a1, a3) != 0) std::swap(a1, a3);
  if (ArcRecMake(centre, p1, a1, a3, out) != 0) {
    out = ArcRec{};
    return -1;
  }
  return 0;
}

PointF ArcRecMidPoint(const ArcRec& a) {
  const double s = AngleNormalize360(a.start);
  const double e = AngleNormalize360(a.end);
  double mid;
  if (e - s >= 0.0001) {
    mid = s + (e - s) / 2.0;
  } else if (std::fabs(e - s) < 0.0001) {
    // Equal angles stand for a full circle, whose middle is opposite the start.
    mid = s + 180.0;
  } else if (std::fabs(s - 360.0) < 0.0001 && std::fabs(e) < 0.0001) {
    // A start of 360 and an end of 0 is also a full circle; the wrapping case below would return
    // the start itself.
    mid = 180.0;
  } else {
    // The sweep passes 0 degrees: start 350 and end 10 give 350 + 20 / 2 = 360.
    mid = s + (e + 360.0 - s) / 2.0;
  }
  return PointPolar(PointF{a.cx, a.cy}, a.radius, float(mid));
}

PointF ArcRecPointAt(const ArcRec& a, PointF r, float s) {
  PointF geom[3];
  ArcRecToGeom(a, geom);
  PointF start;
  PointF end;
  GeomRecEnds(kGeomArc, geom, start, end);
  // Turns arc length into degrees, so the radius must not be zero: about 15.708 on radius 10 is 90
  // degrees. The distance runs inward from the end nearer r, from the start on a tie.
  const double sweep = double(s) * 360.0 / (2.0 * kPi * a.radius);
  const double angle = Dist2(r, start) > Dist2(r, end) ? a.end - sweep : a.start + sweep;
  return PointPolar(PointF{a.cx, a.cy}, a.radius, float(angle));
}

float ArcRecLength(const ArcRec& a) {
  double s = AngleNormalize360(a.start);
  double e = AngleNormalize360(a.end);
  // Start 350 and end 10 become -10 and 10, a sweep of 20. Angles that are then equal mean a full
  // circle, so this step must come before the next.
  if (s > e) s -= 360.0;
  if (std::fabs(e - s) < 0.0001) e += 360.0;
  return float(a.radius * 2.0 * kPi * (e - s) / 360.0);
}

int16_t ArcRecPointTest(const ArcRec& a, PointF p) {
  const PointF centre{a.cx, a.cy};
  const double d = detail::Distance(centre, p);
  // -1 means off the circle, 1 on the circle but outside the sweep, 0 on the arc.
  if (std::fabs(a.radius - d) >= 0.001) return -1;
  float angle = 0.0f;
  PointAngleDeg(centre, p, angle);
  return AngleInSweep(angle, a.start, a.end) == 0 ? 0 : 1;
}

// Answers 0 for inside, so callers compare with 0. For start 350, end 10 and angle 5 the sweep
// becomes 20 and the offset 15, which is inside.
int16_t AngleInSweep(float a, float s, float e) {
  const double an = AngleNormalize360(a);
  const double sn = AngleNormalize360(s);
  const double en = AngleNormalize360(e);
  double sweep = en - sn;
  double offset = an - sn;
  // A sweep of almost nothing is taken as a full circle, so it holds whatever angle is asked
  // about.
  if (std::fabs(sweep) < kSweepEps) return 0;
  if (sweep < -kSweepEps) sweep += 360.0;
  if (offset < -kSweepEps) offset += 360.0;
  return (offset >= -kSweepEps && offset <= sweep + kSweepEps) ? 0 : -1;
}

// 1 inside, -1 outside, 0 on the circle; the sweep is not looked at.
int16_t CirclePointSide(const ArcRec& circle, PointF p) {
  const double diff = detail::Distance(PointF{circle.cx, circle.cy}, p) - circle.radius;
  if (std::fabs(diff) < 0.0001) return 0;
  if (diff > 0.0001) return -1;
  return 1;
}

// Types other than line and arc leave both ends at (0,0).
void GeomRecEnds(int16_t type, const PointF* geom, PointF& start, PointF& end) {
  start = PointF{};
  end = PointF{};
  if (type == kGeomLine) {
    const LineRec l = LineRecFromGeom(geom);
    start = PointF{l.x, l.y};
    end = LineEnd(l);
  } else if (type == kGeomArc) {
    const ArcRec a = ArcRecFromGeom(geom);
    const PointF centre{a.cx, a.cy};
    start = PointPolar(centre, a.radius, a.start);
    end = PointPolar(centre, a.radius, a.end);
  }
}

// ---- polylines and boxes ---------------------------------------------------

namespace {

// Distance of p from the line through a and b; the distance to a when the
// points give no line.
double LineDistance(PointF a, PointF b, PointF p) {
  LineEq e;
  if (LineEqFromPoints(a, b, e) != 0) return detail::Distance(a, p);
  return std::fabs(double(LineEqSignedDistance(p, e)));
}

}  // namespace

int16_t PolylineNearestSegment(const PointF* points, int n, PointF p) {
  PrimitiveState& st = State();
  // The stored ends are cleared first, so a call that returns early does not leave those of the
  // previous polyline.
  st.nearestEnds[0] = PointF{};
  st.nearestEnds[1] = PointF{};
  // A single point has no segment to choose.
  if (points == nullptr || n < 2) return 0;
  int first = 0;
  if (n > 2) {
    int iv = 0;
    double vertexDist = 9999.9;
    for (int i = 0; i < n; ++i) {
      const double d = detail::Distance(points[i], p);
      // On a tie the later vertex wins, so at the joint of a closed polyline the last point is
      // taken.
      if (d <= vertexDist) {
        vertexDist = d;
        iv = i;
      }
    }
    int best = -1;
    double bestDist = 0.0;
    for (int j = 0; j + 1 < n; ++j) {
      LineEq e;
      if (LineEqFromPoints(points[j], points[j + 1], e) != 0) continue;
      const PointF foot = LineEqFoot(p, e);
      // A segment competes when the foot of p falls within its box; otherwise one of its ends is
      // nearer than its line suggests.
      if (PointInBoxTest(foot, points[j], points[j + 1]) == 0) continue;
      const double d = std::fabs(double(LineEqSignedDistance(p, e)));
      // A line farther away than the nearest vertex cannot hold the nearest point.
      if (d > vertexDist) continue;
      if (best < 0 || d <= bestDist) {
        best = j;
        bestDist = d;
      }
    }
    if (best >= 0) {
      first = best;
    } else if (iv == 0) {
      first = 0;
    } else if (iv == n - 1) {
      first = n - 2;
    } else {
      // Of the two segments at the vertex, the one whose line lies farther.
      const double before = LineDistance(points[iv - 1], points[iv], p);
      const double after = LineDistance(points[iv], points[iv + 1], p);
      // Past a corner the farther line gives the right side. For (0,0), (10,0), (0,5) and p
      // (12,0.5) the lines are 0.5 and about 1.34 away; the first would say left, but the second
      // says right, which is correct outside this left turn.
      first = before <= after ? iv : iv - 1;
    }
  }
  // Stored before the side test, so the ends are available even when the segment is too short to
  // give a side.
  st.nearestEnds[0] = points[first];
  st.nearestEnds[1] = points[first + 1];
  LineRec l;
  if (LineRecMake(points[first], points[first + 1], l) != 0) return 0;
  return LineRecPointSide(l, p);
}

// Points at two shared points that the next PolylineNearestSegment call overwrites; copy them if
// they are needed longer.
const PointF* NearestSegmentEnds() { return State().nearestEnds; }

int16_t BoxRelation(const BoundBox& b1, const BoundBox& b2) {
  // 2 means apart, and boxes that merely touch are not apart. 0 means b1 lies within b2, 1
  // anything else, so the order matters: 0..10 against 2..8 on both axes gives 1, the reverse 0.
  if (b1.xmin > b2.xmax || b1.xmax < b2.xmin || b1.ymin > b2.ymax || b1.ymax < b2.ymin) return 2;
  if (b1.xmin < b2.xmin || b1.xmax > b2.xmax || b1.ymin < b2.ymin || b1.ymax > b2.ymax) return 1;
  return 0;
}

// ---- end-point table -------------------------------------------------------

int16_t EndPointTableAlloc() {
  PrimitiveState& st = State();
  // Allocating again clears the entries and the fill count, so a table in use is lost.
  st.endHits.assign(kEndPointTableCapacity, 0);
  st.endPoints.assign(kEndPointTableCapacity, PointF{});
  st.endFill = 0;
  st.endTableLive = true;
  return 1;
}

int16_t EndPointTableFree() {
  PrimitiveState& st = State();
  // Swapping with an empty vector releases the memory, which clear() would not have to do;
  // pointers taken from the accessors are dead afterwards.
  std::vector<uint16_t>().swap(st.endHits);
  std::vector<PointF>().swap(st.endPoints);
  st.endFill = 0;
  st.endTableLive = false;
  return 1;
}

uint16_t* EndPointTableFillCount() {
  PrimitiveState& st = State();
  // The caller gets the counter itself and can change it; null means the table is not allocated.
  return st.endTableLive ? &st.endFill : nullptr;
}

uint16_t* EndPointTableHits() {
  PrimitiveState& st = State();
  return st.endTableLive ? st.endHits.data() : nullptr;
}

PointF* EndPointTablePoints() {
  PrimitiveState& st = State();
  return st.endTableLive ? st.endPoints.data() : nullptr;
}

void PrimitivesReset() {
  // Drops the table as well as the stored segment ends, so the accessors answer null until the
  // next EndPointTableAlloc.
  EndPointTableFree();
  State().nearestEnds[0] = PointF{};
  State().nearestEnds[1] = PointF{};
}

}  // namespace geometry
