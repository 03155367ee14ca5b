// Measuring along a curve (total length, points at lengths, lengths of
// points) and intersecting a curve with a line, a circle or another curve.
#include <algorithm>
#include <cmath>

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_internal.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"

namespace geometry {

namespace {

// Extension beyond the curve's ends (× unit factor) for answers and crossings.
constexpr double kExtension = 500.0;
// Length matching, degenerate segments and point-on-curve (× unit factor).
constexpr double kLengthMatch = 0.0001;
constexpr double kDegenerateMatch = 0.001;
constexpr double kOnCurve = 0.01;
// Sign test of the line crossing (× unit factor).
constexpr double kCrossSign = 0.00001;
// Through-points this close (× unit factor) make two curves the same curve.
constexpr double kSameCurve = 0.01;

// Expands the curve into out extended by 500 units beyond both ends: from
// 500 before the first through-point to 500 beyond the real end, so that
// long curves are not cut short.
int ExpandExtended(const PointF* curve, int n, PointF* out) {
  const int m = detail::ExpandUntrimmed(curve, n, out, kCurveExpandCapacity);
  if (m < 2) return std::max(m, 0);
  const double ext = kExtension * UnitFactor();
  return detail::TrimExpanded(out, m, -ext, detail::PolylineLength(out, m) + ext);
}

// Axis box of a run of points, widened by a margin.
struct Box {
  double xmin, ymin, xmax, ymax;
  bool Apart(const Box& o) const {
    return xmin > o.xmax || o.xmin > xmax || ymin > o.ymax || o.ymin > ymax;
  }
};

Box BoxOf(const PointF* p, int first, int last, double margin) {
  Box b{p[first].x, p[first].y, p[first].x, p[first].y};
  for (int i = first + 1; i <= last; ++i) {
    b.xmin = std::min(b.xmin, double(p[i].x));
    b.xmax = std::max(b.xmax, double(p[i].x));
    b.ymin = std::min(b.ymin, double(p[i].y));
    b.ymax = std::max(b.ymax, double(p[i].y));
  }
  b.xmin -= margin;
  b.ymin -= margin;
  b.xmax += margin;
  b.ymax += margin;
  return b;
}

void Append(PointF* out, int& count, PointF p) {
  if (count < kCurveIntersectMax) out[count++] = p;
}

void CrossLine(const PointF* w, int m, const LineRec& line, PointF* out, int& count) {
  const PointF origin{line.x, line.y};
  const PointF end{float(line.x + double(line.length) * line.ux),
                   float(line.y + double(line.length) * line.uy)};
  LineEq e;
  if (LineEqFromPoints(origin, end, e) != 0) return;
  const double sign = kCrossSign * UnitFactor();
  double before = LineEqSignedDistance(w[0], e);
  for (int q = 1; q < m && count < kCurveIntersectMax; ++q) {
    const double now = LineEqSignedDistance(w[q], e);
    if (before * now <= sign) {
      LineEq seg;
      PointF p;
      if (LineEqFromPoints(w[q - 1], w[q], seg) == 0 && LineEqIntersect(seg, e, p) == 1) {
        Append(out, count, p);
      }
    }
    before = now;
  }
}

void CrossCircle(const PointF* w, int m, const ArcRec& circle, PointF* out, int& count) {
  for (int q = 1; q < m && count < kCurveIntersectMax; ++q) {
    LineRec seg;
    if (LineRecMake(w[q - 1], w[q], seg) != 0) continue;
    PointF p[2];
    const int16_t rc = LineRecCircleIntersect(seg, circle, p[0], p[1]);
    const int found = rc == 0 ? 2 : (rc == 1 ? 1 : 0);
    for (int i = 0; i < found; ++i) {
      if (LineRecSegmentTest(seg, p[i]) != -1) Append(out, count, p[i]);
    }
  }
}

// Segments of the second curve are grouped in runs with a box each, so a
// segment of the first curve skips the runs it cannot reach. The margin is
// wide enough that rounding in the sign tests cannot make a skipped pair
// count as crossing.
constexpr int kRunLength = 8;

void CrossCurve(const PointF* wa, int ma, const PointF* wb, int mb, PointF* out, int& count) {
  if (ma < 2 || mb < 2) return;
  double extent = 0.0;
  for (int i = 0; i < ma; ++i)
    extent = std::max({extent, std::fabs(double(wa[i].x)), std::fabs(double(wa[i].y))});
  for (int i = 0; i < mb; ++i)
    extent = std::max({extent, std::fabs(double(wb[i].x)), std::fabs(double(wb[i].y))});
  const double margin = 1.0 + extent * 0.001;

  const int segsB = mb - 1;
  const int runs = (segsB + kRunLength - 1) / kRunLength;
  Box runBox[kCurveExpandCapacity / kRunLength + 1];
  for (int r = 0; r < runs; ++r) {
    const int first = r * kRunLength;
    const int last = std::min(first + kRunLength, segsB);
    runBox[r] = BoxOf(wb, first, last, 0.0);
  }
  for (int qa = 1; qa < ma && count < kCurveIntersectMax; ++qa) {
    LineEq ea;
    if (LineEqFromPoints(wa[qa - 1], wa[qa], ea) != 0) continue;
    const Box boxA = BoxOf(wa, qa - 1, qa, margin);
    for (int r = 0; r < runs && count < kCurveIntersectMax; ++r) {
      if (boxA.Apart(runBox[r])) continue;
      const int first = r * kRunLength;
      const int last = std::min(first + kRunLength, segsB);
      double before = LineEqSignedDistance(wb[first], ea);
      for (int qb = first + 1; qb <= last; ++qb) {
        const double now = LineEqSignedDistance(wb[qb], ea);
        if (before * now <= 0.0) {
          LineEq eb;
          if (LineEqFromPoints(wb[qb - 1], wb[qb], eb) == 0) {
            const double s0 = LineEqSignedDistance(wa[qa - 1], eb);
            const double s1 = LineEqSignedDistance(wa[qa], eb);
            PointF p;
            if (s0 * s1 <= 0.0 && LineEqIntersect(ea, eb, p) == 1) {
              Append(out, count, p);
              if (count >= kCurveIntersectMax) break;
            }
          }
        }
        before = now;
      }
    }
  }
}

}  // namespace

int16_t CurveMeasure(int16_t mode, const PointF* curve, int n, PointF r, float* lengths, int k,
                     PointF* points) {
  PointF* w = CurveExpandPrimary();
  int m = 0;
  CurveExpand(curve, n, w, kCurveExpandCapacity, m);
  const double unit = UnitFactor();

  if (mode == kMeasureTotal) {
    if (lengths != nullptr) lengths[0] = float(detail::PolylineLength(w, m));
    return 0;
  }
  if (m < 2 || k <= 0) return 0;
  const bool fromEnd = (mode == kMeasurePointsAt || mode == kMeasureLengthsOfFromR) &&
                       detail::Distance(r, w[m - 1]) < detail::Distance(r, w[0]);
  double along = 0.0;

  if (mode == kMeasurePointsAt) {
    const double t = kLengthMatch * unit;
    const double degenerate = kDegenerateMatch * unit;
    // Far more lengths than any caller asks for at once; the rest stay
    // unanswered rather than overrun the marks.
    constexpr int kMaxLengths = kCurveExpandCapacity;
    bool done[kMaxLengths];
    const int kk = std::min(k, kMaxLengths);
    std::fill(done, done + kk, false);
    int answered = 0;
    // The smallest length still open: a segment that ends before it
    // cannot answer anything and is only added to the running length.
    auto smallestOpen = [&] {
      double least = HUGE_VAL;
      for (int j = 0; j < kk; ++j) {
        if (!done[j]) least = std::min(least, double(lengths[j]));
      }
      return least;
    };
    double least = smallestOpen();
    for (int i = 1; i < m && answered < kk; ++i) {
      const PointF a = fromEnd ? w[m - i] : w[i - 1];
      const PointF b = fromEnd ? w[m - i - 1] : w[i];
      const double exact = detail::Distance(a, b);
      const float segLength = float(exact);
      if (exact <= kMinLineLength) {
        // A segment without direction answers the lengths that end at it.
        for (int j = 0; j < kk; ++j) {
          if (!done[j] &&
              std::fabs(std::fabs(along) - std::fabs(double(lengths[j]))) < degenerate) {
            points[j] = a;
            done[j] = true;
            ++answered;
          }
        }
        least = smallestOpen();
        along += segLength;
        continue;
      }
      double g = segLength;
      // Lengths a little beyond the end are answered on the last segment.
      if (i == m - 1) g += kExtension * unit;
      if (i == 1 || least <= along + g - t) {
        LineRec seg;
        LineRecMake(a, b, seg);
        for (int j = 0; j < kk; ++j) {
          const double v = lengths[j];
          if (done[j] || v > along + g - t || (i > 1 && v < along - t)) continue;
          points[j] = LineRecPointAt(seg, a, float(v - along));
          done[j] = true;
          ++answered;
        }
        least = smallestOpen();
      }
      along += segLength;
    }
    return 0;
  }

  if (mode == kMeasureLengthsOf || mode == kMeasureLengthsOfFromR) {
    const double onCurve = kOnCurve * unit;
    for (int i = 1; i < m; ++i) {
      const PointF a = fromEnd ? w[m - i] : w[i - 1];
      const PointF b = fromEnd ? w[m - i - 1] : w[i];
      LineRec seg;
      const bool ok = LineRecMake(a, b, seg) == 0;
      for (int j = 0; ok && j < k; ++j) {
        if (PointInBoxTest(points[j], a, b) != 0 &&
            LineRecPointDistance(seg, points[j]) < onCurve) {
          lengths[j] = float(along + detail::Distance(a, points[j]));
        }
      }
      along += seg.length;
    }
  }
  return 0;
}

int16_t CurveIntersect(const PointF* curve, int n, int16_t otherType, const PointF* other,
                       int otherCount, PointF* out, int& count) {
  count = 0;
  if (curve == nullptr || other == nullptr || n <= 0) return 0;
  if (otherType == kGeomCurve && otherCount == n) {
    const double same = kSameCurve * UnitFactor();
    bool identical = true;
    for (int i = 0; i < n && identical; ++i)
      identical = detail::Distance(curve[i], other[i]) <= same;
    if (identical) return 0;
  }
  PointF* wa = CurveExpandPrimary();
  const int ma = ExpandExtended(curve, n, wa);
  switch (otherType) {
    case kGeomLine: CrossLine(wa, ma, LineRecFromGeom(other), out, count); break;
    case kGeomArc: CrossCircle(wa, ma, ArcRecFromGeom(other), out, count); break;
    case kGeomCurve: {
      if (otherCount <= 0) break;
      PointF* wb = CurveExpandSecondary();
      const int mb = ExpandExtended(other, otherCount, wb);
      CrossCurve(wa, ma, wb, mb, out, count);
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace geometry
