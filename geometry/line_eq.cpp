// Normalised line equations, polygon area, box and array helpers, the
// two-span curve construction and the box-to-box map of point lists.
// ElementPointsTransform is in transform.cpp.
#include "geometry/line_eq.h"

#include <cmath>
#include <utility>

namespace geometry {

int16_t LineEqFromPoints(PointF p1, PointF p2, LineEq& out) {
  const float dyr = p1.y - p2.y;
  const float dx = p2.x - p1.x;
  const double len = std::sqrt(double(dyr) * dyr + double(dx) * dx);
  if (len < 0.0001) return -1;
  out.a = float(dyr / len);
  out.b = float(dx / len);
  out.c = float((double(p2.x) * p1.y - double(p2.y) * p1.x) / len);
  return 0;
}

PointF LineEqPointAlong(PointF p, const LineEq& e, float d) {
  return PointF{float(p.x + double(d) * e.b), float(p.y - double(d) * e.a)};
}

LineEq LineEqParallelThrough(PointF p, const LineEq& e) {
  return LineEq{e.a, e.b, float(double(e.a) * p.x + double(e.b) * p.y)};
}

int16_t LineEqIntersect(const LineEq& e1, const LineEq& e2, PointF& out) {
  // The determinant is the sine of the angle between two unit normals.
  const double d = double(e1.a) * e2.b - double(e1.b) * e2.a;
  if (std::fabs(d) < 0.001) return 0;
  out = PointF{float((double(e1.c) * e2.b - double(e2.c) * e1.b) / d),
               float((double(e2.c) * e1.a - double(e1.c) * e2.a) / d)};
  return 1;
}

PointF LineEqFoot(PointF p, const LineEq& e) {
  const float s = LineEqSignedDistance(p, e);
  return PointF{float(p.x - double(e.a) * s), float(p.y - double(e.b) * s)};
}

float LineEqSignedDistance(PointF p, const LineEq& e) {
  return float(double(e.a) * p.x + double(e.b) * p.y - e.c);
}

int16_t LineEqPointAngle(PointF a, PointF b, PointF p, float& angle) {
  if (std::fabs(double(a.y) - b.y) < 0.0001) {
    angle = PointAngleRad(a, p);
    return 0;
  }
  LineEq e;
  if (LineEqFromPoints(a, b, e) != 0) return -1;
  const float s = LineEqSignedDistance(p, e);
  const PointF foot = LineEqFoot(p, e);
  // Position of the foot along the line from a, positive towards b.
  const double t = foot.y == a.y ? 0.0 : -(double(foot.y) - a.y) / e.a;
  if (std::fabs(t) > 0.0001) {
    double r = std::atan2(double(s), t);
    if (r < 0.0) r += 2.0 * kPi;
    angle = float(r);
  } else {
    angle = s >= 0.0f ? kHalfPiF : kThreeHalfPiF;
  }
  return 0;
}

float PointAngleRad(PointF p1, PointF p2) {
  const double dx = double(p2.x) - p1.x;
  const double dy = double(p2.y) - p1.y;
  if (std::fabs(dx) > 0.00001) {
    float a = float(std::atan2(dy, dx));
    if (a < 0.0f) a = float(double(a) + 2.0 * kPi);
    return a;
  }
  return dy >= 0.0 ? kHalfPiF : kThreeHalfPiF;
}

ArcRec CircleRadiusAdd(const ArcRec& circle, float d) {
  ArcRec out = circle;
  out.radius = float(double(circle.radius) + d);
  return out;
}

void PolygonArea(const PointF* points, int n, float& area, int16_t& orientation) {
  area = 0.0f;
  orientation = 0;
  if (points == nullptr || n <= 2) return;
  double sum = 0.0;
  for (int i = 1; i < n; ++i) {
    const float term =
        float((double(points[i].x) - points[i - 1].x) * (double(points[i].y) + points[i - 1].y));
    sum += term;
  }
  const double half = sum / 2.0;
  orientation = half > 0.0 ? -1 : 1;
  area = float(std::fabs(half));
}

PointF SegmentDivisionPoint(float k, int16_t n, PointF p1, PointF p2) {
  const double dx = double(p2.x) - p1.x;
  const double dy = double(p2.y) - p1.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < 0.001) return p1;
  const double along = n != 0 ? len / n * (double(k) - 1.0) : double(k);
  return PointF{float(p1.x + dx / len * along), float(p1.y + dy / len * along)};
}

int16_t PointInBoxTest(PointF p, PointF a, PointF b) {
  const double xmin = std::fmin(a.x, b.x);
  const double xmax = std::fmax(a.x, b.x);
  const double ymin = std::fmin(a.y, b.y);
  const double ymax = std::fmax(a.y, b.y);
  const double band = kBoxBand;
  if (p.x < xmin - band || p.x > xmax + band || p.y < ymin - band || p.y > ymax + band) return 0;
  if (p.x < xmin + band || p.x > xmax - band || p.y < ymin + band || p.y > ymax - band) return 2;
  return 1;
}

void FloatArraySort(float* values, int n) {
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (values[j] < values[i]) std::swap(values[i], values[j]);
    }
  }
}

void CurveTwoSegmentPointsMake(PointF p0, PointF p3, PointF p6, float d1, float d2, float d3,
                               float d4, PointF r1, PointF r2, PointF* out) {
  out[0] = p0;
  out[3] = p3;
  out[6] = p6;
  struct Span {
    int first;
    PointF ref;
    float d[2];
  };
  const Span spans[2] = {{0, r1, {d1, d2}}, {3, r2, {d3, d4}}};
  for (const Span& span : spans) {
    const PointF start = out[span.first];
    const PointF end = out[span.first + 3];
    // A span without length moves nothing: its equation stays zero.
    LineEq e{};
    LineEqFromPoints(start, end, e);
    const PointF foot = LineEqFoot(span.ref, e);
    LineEq towards = e;
    LineEqFromPoints(foot, span.ref, towards);
    for (int j = 1; j <= 2; ++j) {
      const PointF base{float(start.x + (double(end.x) - start.x) * j / 3.0),
                        float(start.y + (double(end.y) - start.y) * j / 3.0)};
      out[span.first + j] = LineEqPointAlong(base, towards, span.d[j - 1]);
    }
  }
  out[7] = PointF{};
}

void PointListBoxMap(PointF a1, PointF a2, PointF b1, PointF b2, const PointF* source,
                     PointF* target, int n) {
  const float ax = a2.x - a1.x;
  const float bx = b2.x - b1.x;
  const float ay = a2.y - a1.y;
  const float by = b2.y - b1.y;
  // A box thinner than 0.01 on one axis only shifts that coordinate.
  const double sx = (std::fabs(ax) >= 0.01f && std::fabs(bx) >= 0.01f) ? double(bx) / ax : 1.0;
  const double sy = (std::fabs(ay) >= 0.01f && std::fabs(by) >= 0.01f) ? double(by) / ay : 1.0;
  for (int i = 0; i < n; ++i) {
    const PointF p = source[i];
    target[i] =
        PointF{float((double(p.x) - a1.x) * sx + b1.x), float((double(p.y) - a1.y) * sy + b1.y)};
  }
}

}  // namespace geometry
