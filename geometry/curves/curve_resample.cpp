// Re-laying the through-points of a trimmed curve so that it becomes an
// untrimmed curve of the same piece, the halving of a quadratic Bezier
// curve into a nine-point curve, and the reversal of a point array.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"

namespace geometry {

namespace {

constexpr double kEps = 0.001;
// A trim this small against its span is absorbed into the end through-point.
constexpr double kAbsorbRatio = 0.1;
// Fraction of a span by which an end triple reaches into the next span.
constexpr double kEndReach = 0.333;
constexpr double kEndInner = 0.4;
// Most through-points kept by the re-laying: the lengths of up to the
// longest curve and two end triples.
constexpr int kMaxLengths = kCurveMaxThroughPoints + 8;

double Ratio(double q, double r) { return r == 0.0 ? 0.0 : q / r; }

}  // namespace

int16_t CurvePointsResample(PointF* curve, int16_t& nRef, int capacity) {
  CurveSmoothLevelSet(3);
  const int n = nRef;
  if (curve == nullptr || n < 2) return 0;
  if (n > kCurveMaxThroughPoints || capacity < n + 1) return 1;
  const double s = curve[n].x;
  const double e = curve[n].y;
  if (std::fabs(s) < kEps && std::fabs(e) < kEps) return 0;

  if (s < kEps && e < kEps) {
    // Trimmed to a piece before the first through-point: three points
    // along that straight piece.
    if (capacity < 4) return 1;
    PointF* w = CurveExpandSecondary();
    int m = 0;
    CurveExpand(curve, n, w, kCurveExpandCapacity, m);
    if (m < 1) return 1;
    const PointF first = w[0];
    const PointF last = w[m - 1];
    curve[0] = first;
    curve[1] =
        PointF{float((double(first.x) + last.x) / 2.0), float((double(first.y) + last.y) / 2.0)};
    curve[2] = last;
    curve[3] = PointF{};
    nRef = 3;
    return 0;
  }

  // T[1..n]: lengths of the through-points along the untrimmed curve.
  curve[n] = PointF{};
  std::array<float, kCurveMaxThroughPoints + 1> measured{};
  CurveMeasure(kMeasureLengthsOf, curve, n, curve[0], measured.data(), n, curve);
  std::array<double, kCurveMaxThroughPoints + 3> t{};
  for (int j = 1; j <= n; ++j) t[j] = measured[j - 1];
  t[1] = 0.0;
  t[n + 1] = 2.0 * t[n] - t[n - 1];

  auto firstAtOrBeyond = [&](double v) {
    for (int j = 1; j <= n + 1; ++j) {
      if (v <= t[j] + kEps) return j;
    }
    t[n + 1] = v;
    return n + 1;
  };
  int is = firstAtOrBeyond(s);
  int ie = firstAtOrBeyond(e);

  if (std::fabs(t[2] - t[1]) < kEps || std::fabs(s) / (t[2] - t[1]) < kAbsorbRatio) {
    is = 0;
    t[1] = s;
  }
  if (std::fabs(t[n] - t[n - 1]) < kEps || std::fabs(e - t[n]) / (t[n] - t[n - 1]) < kAbsorbRatio) {
    ie = 0;
    t[n] = e;
  }

  // Keeps the result within 16 through-points for curves of up to 16.
  for (;;) {
    const int sa = is == 0 ? 0 : is - 3;
    const int sb = ie == 0 ? 0 : 14 - ie;
    if (sa + sb >= 0) break;
    if (sa < 0 && n >= 3) {
      t[2] = t[3] - (t[3] - t[2]) * Ratio(t[3] - s, t[3] - t[1]);
      t[1] = s;
      is = 0;
    } else if (sb < 0 && n >= 3) {
      t[n - 1] = t[n - 2] + (t[n - 1] - t[n - 2]) * Ratio(e - t[n - 2], t[n] - t[n - 2]);
      t[n] = e;
      ie = 0;
    } else {
      break;
    }
  }

  std::array<float, kMaxLengths> v{};
  int count = 0;
  auto push = [&](double value) {
    if (count < kMaxLengths) v[count] = float(value);
    ++count;
  };
  if (is == 0 && ie == 0) {
    for (int j = 1; j <= n; ++j) push(t[j]);
  } else {
    const int spans = is == 0 ? ie - 1 : (ie == 0 ? n - is : ie - is);
    const int z = ie == 0 ? n : ie;
    if (spans < 2) {
      int even = 3;
      if (z >= 2 && std::fabs(t[z] - t[z - 1]) > kEps && (e - s) / (t[z] - t[z - 1]) > 0.5)
        even = 5;
      for (int i = 0; i < even; ++i) push(s + (e - s) * i / (even - 1));
    } else {
      if (is != 0) {
        double q;
        double r;
        if (is == 1) {
          q = -s;
          r = 2.0 * q;
        } else {
          q = s - t[is - 1];
          r = t[is] - t[is - 1];
        }
        if (std::fabs(r) < kEps) r = q;
        const double f = kEndReach * Ratio(q, r);
        const double x = t[is] + (t[is + 1] - t[is]) * f;
        push(s);
        push(s + (x - s) * kEndInner);
        push(x);
      }
      const int iz = ie == 0 ? n + 2 : ie;
      for (int j = is + 1; j <= iz - 2; ++j) push(t[j]);
      if (ie != 0) {
        double q;
        double r;
        if (ie <= n) {
          q = t[ie] - e;
          r = t[ie] - t[ie - 1];
        } else {
          q = e - t[n];
          r = 2.0 * q;
        }
        if (std::fabs(r) < kEps) r = q;
        const double f = kEndReach * Ratio(q, r);
        const double y = t[ie - 1] - (t[ie - 1] - t[ie - 2]) * f;
        push(y);
        push(e - (e - y) * kEndInner);
        push(e);
      }
    }
  }
  if (count > kMaxLengths || count > kCurveMaxThroughPoints || count + 1 > capacity) {
    curve[n] = PointF{float(s), float(e)};
    return 1;
  }

  std::array<PointF, kMaxLengths> placed;
  placed.fill(curve[0]);
  CurveMeasure(kMeasurePointsAt, curve, n, curve[0], v.data(), count, placed.data());
  std::copy(placed.begin(), placed.begin() + count, curve);
  curve[count] = PointF{};
  nRef = int16_t(count);
  return 0;
}

namespace {

PointF Mid(PointF a, PointF b) { return SegmentDivisionPoint(2.0f, 2, a, b); }

// Writes the curve points of the control polygon b, a, c between slots
// first and first + span, halving depth more times.
void Halve(PointF b, PointF a, PointF c, int depth, PointF* out, int first, int span) {
  out[first] = b;
  out[first + span] = c;
  if (depth == 0) return;
  const PointF m1 = Mid(b, a);
  const PointF m2 = Mid(a, c);
  const PointF p = Mid(m1, m2);
  Halve(b, m1, p, depth - 1, out, first, span / 2);
  Halve(p, m2, c, depth - 1, out, first + span / 2, span / 2);
}

}  // namespace

int16_t BezierSplitHalf(PointF a, PointF b, PointF c, PointF* out) {
  Halve(b, a, c, 3, out, 0, 8);
  out[9] = PointF{};
  return 9;
}

int16_t PointArrayReverse(PointF* points, int n) {
  if (points == nullptr || n <= 1) return 1;
  for (int i = 0; i < n / 2; ++i) std::swap(points[i], points[n - 1 - i]);
  return 0;
}

}  // namespace geometry
