// The plain reference of the curve benchmarks (see reference_curves.h).
#include "reference_curves.h"

#include <cmath>

namespace bench_ref {

namespace {

// Works in double, so coordinates are rounded to float only when a result is stored.
struct P {
  double x, y;
};

P Lerp(P a, P b, double t) { return P{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Three rounds of interpolation reduce four points to three, two and one. For 0, 1, 2, 3 at t =
// 0.5: 0.5, 1.5, 2.5, then 1 and 2, then 1.5.
P Casteljau(P p0, P p1, P p2, P p3, double t) {
  const P a = Lerp(p0, p1, t);
  const P b = Lerp(p1, p2, t);
  const P c = Lerp(p2, p3, t);
  const P d = Lerp(a, b, t);
  const P e = Lerp(b, c, t);
  return Lerp(d, e, t);
}

P At(const PointF* pts, int i) { return P{pts[i].x, pts[i].y}; }

}  // namespace

void ExpandDeCasteljau(const PointF* pts, int n, std::vector<PointF>& out) {
  out.clear();
  if (n <= 0) return;
  out.push_back(pts[0]);
  for (int i = 0; i + 1 < n; ++i) {
    const P p0 = At(pts, i);
    const P p3 = At(pts, i + 1);
    // At either end of the curve the missing neighbour is replaced by the end point itself.
    const P before = At(pts, i > 0 ? i - 1 : i);
    const P after = At(pts, i + 2 < n ? i + 2 : i + 1);
    // Control points lie a sixth of the neighbours' difference away, so adjoining spans share a
    // tangent. For x = 0, 1, 2, 3 the middle span gets 1.33 and 1.67.
    const P c1{p0.x + (p3.x - before.x) / 6.0, p0.y + (p3.y - before.y) / 6.0};
    const P c2{p3.x - (after.x - p0.x) / 6.0, p3.y - (after.y - p0.y) / 6.0};
    // Starts at 1 because the span's first point is already stored; n points give 1 + 8(n - 1).
    for (int s = 1; s <= 8; ++s) {
      const P q = Casteljau(p0, c1, c2, p3, s / 8.0);
      out.push_back(PointF{float(q.x), float(q.y)});
    }
  }
}

int SegmentPairCrossings(const std::vector<PointF>& a, const std::vector<PointF>& b, PointF* out,
                         int maxCount) {
  int count = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    const double ax = a[i - 1].x, ay = a[i - 1].y;
    const double rx = a[i].x - ax, ry = a[i].y - ay;
    for (size_t j = 1; j < b.size(); ++j) {
      const double bx = b[j - 1].x, by = b[j - 1].y;
      const double sx = b[j].x - bx, sy = b[j].y - by;
      // Solves a + t r = b + u s. For (0,0)-(4,4) and (0,4)-(4,0), den is -32, t and u are 0.5,
      // and the crossing is (2,2).
      const double den = rx * sy - ry * sx;
      // Parallel, overlapping and zero-length segments count as no crossing.
      if (den == 0.0) continue;
      const double qx = bx - ax, qy = by - ay;
      const double t = (qx * sy - qy * sx) / den;
      const double u = (qx * ry - qy * rx) / den;
      if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) continue;
      out[count++] = PointF{float(ax + t * rx), float(ay + t * ry)};
      // Checked after storing, so maxCount must be at least 1.
      if (count >= maxCount) return count;
    }
  }
  return count;
}

void PointsAtLengths(const std::vector<PointF>& poly, const float* lengths, int k, PointF* out) {
  const int m = int(poly.size());
  for (int j = 0; j < k; ++j) {
    double along = 0.0;
    const double want = lengths[j];
    for (int i = 1; i < m; ++i) {
      const double dx = double(poly[i].x) - poly[i - 1].x;
      const double dy = double(poly[i].y) - poly[i - 1].y;
      const double g = std::sqrt(dx * dx + dy * dy);
      // The last segment takes any remaining distance, with f above 1 extending it past its end.
      // On two segments of length 5, a distance of 7 gives f = 0.4 on the second.
      if (g > 0.0 && (want <= along + g || i == m - 1)) {
        const double f = (want - along) / g;
        out[j] = PointF{float(poly[i - 1].x + dx * f), float(poly[i - 1].y + dy * f)};
        break;
      }
      along += g;
    }
  }
}

}  // namespace bench_ref
