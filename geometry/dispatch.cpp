// The two dispatchers that move and intersect geometries by their type code.
#include <cmath>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"

namespace geometry {

namespace {

// The turn about c comes first and the shift by t - c second, so the pivot c itself lands on t;
// passing t equal to c gives a pure turn.
PointF TurnMove(PointF p, PointF c, float angleDeg, PointF t) {
  const PointF turned = PointRotateAbout(c, angleDeg, p);
  return PointF{float(double(turned.x) + (double(t.x) - c.x)),
                float(double(turned.y) + (double(t.y) - c.y))};
}

// Callers pass a reference with both coordinates 9999 or more for "the first".
constexpr float kNoReference = 9999.0f;

}  // namespace

void GeomPointsMoveRotate(int16_t type, const PointF* source, int n, PointF c, float angleDeg,
                          PointF t, PointF* target) {
  switch (type) {
    case kGeomLine: {
      PointF start;
      PointF end;
      GeomRecEnds(kGeomLine, source, start, end);
      LineRec moved;
      // Both ends are copied out before target is written, so source and target may be the same
      // array.
      LineRecMake(TurnMove(start, c, angleDeg, t), TurnMove(end, c, angleDeg, t), moved);
      LineRecToGeom(moved, target);
      break;
    }
    case kGeomArc: {
      ArcRec a = ArcRecFromGeom(source);
      const PointF centre = TurnMove(PointF{a.cx, a.cy}, c, angleDeg, t);
      a.cx = centre.x;
      a.cy = centre.y;
      // The radius stays as it is and both angles grow by the same turn, which keeps the sweep.
      // The sums are not reduced here: 350 turned by 30 becomes 380.
      a.start = float(double(a.start) + angleDeg);
      a.end = float(double(a.end) + angleDeg);
      ArcRecToGeom(a, target);
      break;
    }
    case kGeomCurve:
    case kGeomPointList: {
      if (n < 0) n = 0;
      // A curve carries one more entry after its n points, which is no position and must not be
      // turned or moved. Both arrays therefore need n + 1 entries for a curve, but only n for a
      // point list.
      const PointF trim = type == kGeomCurve ? source[n] : PointF{};
      for (int i = 0; i < n; ++i) target[i] = TurnMove(source[i], c, angleDeg, t);
      if (type == kGeomCurve) target[n] = trim;
      break;
    }
    case kGeomText: {
      float text[kTextGeomFloats];
      for (int k = 0; k < kTextGeomFloats; ++k) text[k] = GeomFloat(source, k);
      const PointF pos = TurnMove(PointF{text[0], text[1]}, c, angleDeg, t);
      text[0] = pos.x;
      text[1] = pos.y;
      text[kTextAngleFloat] = float(double(text[kTextAngleFloat]) + angleDeg);
      for (int k = 0; k < kTextGeomFloats; ++k) GeomFloat(target, k) = text[k];
      break;
    }
    default: break;
  }
}

int16_t GeomRecIntersect(int16_t type1, const PointF* geom1, int n1, int16_t type2,
                         const PointF* geom2, int n2, PointF r, PointF& out) {
  // A first geometry without extent of its own answers with its first point, and no test is made
  // that this point lies on the other geometry.
  if (type1 != kGeomLine && type1 != kGeomArc && type1 != kGeomCurve) {
    out = geom1[0];
    return 1;
  }
  if (type2 == kGeomPoint) {
    out = geom2[0];
    return 1;
  }
  PointF found[kCurveIntersectMax];
  int count = 0;
  auto circleLine = [&](const PointF* lineGeom, const PointF* arcGeom) {
    const int16_t rc = LineRecCircleIntersect(LineRecFromGeom(lineGeom), ArcRecFromGeom(arcGeom),
                                              found[0], found[1]);
    count = rc == 0 ? 2 : (rc == 1 ? 1 : 0);
  };
  if (type1 == kGeomLine && type2 == kGeomLine) {
    count = LineRecIntersect(LineRecFromGeom(geom1), LineRecFromGeom(geom2), found[0]) == 0 ? 1 : 0;
  } else if (type1 == kGeomLine && type2 == kGeomArc) {
    circleLine(geom1, geom2);
  } else if (type1 == kGeomArc && type2 == kGeomLine) {
    circleLine(geom2, geom1);
  } else if (type1 == kGeomArc && type2 == kGeomArc) {
    const int16_t rc =
        CircleCircleIntersect(ArcRecFromGeom(geom1), ArcRecFromGeom(geom2), found[0], found[1]);
    count = rc == 0 ? 2 : (rc == 1 ? 1 : 0);
  } else if (type1 != kGeomCurve && type2 == kGeomCurve) {
    // CurveIntersect takes the curve first, so the two geometries change places here.
    CurveIntersect(geom2, n2, type1, geom1, n1, found, count);
  } else if (type1 == kGeomCurve &&
             (type2 == kGeomLine || type2 == kGeomArc || type2 == kGeomCurve)) {
    CurveIntersect(geom1, n1, type2, geom2, n2, found, count);
  } else {
    return 0;
  }
  if (count <= 0) return 0;
  out = found[0];
  // The reference counts as absent only when both coordinates reach the limit; (9999, 0) is still
  // measured against.
  if (count == 1 || (r.x >= kNoReference && r.y >= kNoReference)) return 1;
  double best = 0.0;
  for (int i = 0; i < count; ++i) {
    const double dx = double(found[i].x) - r.x;
    const double dy = double(found[i].y) - r.y;
    const double d = dx * dx + dy * dy;
    // Squared distances suffice for the comparison. On a tie the later point wins: with r at (0,
    // 0), the points (3, 0) and (-3, 0) both give 9 and the second is returned.
    if (i == 0 || d <= best) {
      best = d;
      out = found[i];
    }
  }
  return 1;
}

}  // namespace geometry
