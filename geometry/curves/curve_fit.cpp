// Curve fitting and key points of point lists: the shared preparation
// (expanded curve with the through-points pinned into it), the turning walk,
// the chord-deviation reduction and the insertion of points into a straight
// extended end piece.
#include "geometry/curves/curve_fit.h"

#include <algorithm>
#include <cmath>

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_internal.h"
#include "geometry/units.h"
#include "geometry/vectors.h"

namespace geometry {

namespace {

// Single-precision π, as the fitting turns degrees into radians.
constexpr float kPiF = 3.1415927f;
// Through-points closer than this (× unit factor) are thinned out.
constexpr double kThinDistance = 0.01;
// Pinning: allowed distance of an inner through-point from its nearest
// expanded point, of an end point at an untrimmed end, and at a trimmed end.
constexpr double kPinInner = 0.5;
constexpr double kPinOpenEnd = 5.0;
constexpr double kPinTrimmedEnd = 0.1;
constexpr double kUnset = 9999.0;
// Trim pairs and end pieces shorter than this are no extension.
constexpr double kEndSlack = 0.1;
constexpr float kEndTurnDeg = 5.0f;
constexpr int kMaxInsert = 8;

// One fit's work list and pins, made by the fit and handed to its steps.
// Every slot a step reads was written by the step before, so it needs no
// clearing.
struct FitWork {
  PointF w[kCurveExpandCapacity];
  PointF scratch[kCurveMaxThroughPoints + 1];
  int16_t pin[kCurveMaxThroughPoints];
};

float Unit(PointF a, PointF b, PointF& u) { return VecUnit(a, b, u.x, u.y); }

double Dot(PointF a, PointF b) { return double(a.x) * b.x + double(a.y) * b.y; }

// Length of the untrimmed curve through the first count through-points.
double PrefixLength(FitWork& st, const PointF* curve, int count) {
  PointF* tmp = st.scratch;
  std::copy(curve, curve + count, tmp);
  tmp[count] = PointF{};
  float len = 0.0f;
  CurveMeasure(kMeasureTotal, tmp, count, PointF{}, &len, 1, nullptr);
  return len;
}

struct Prepared {
  int k = 0;            // points in the work list
  double length = 0.0;  // length of the untrimmed curve
  double s = 0.0;
  double e = 0.0;
};

// The work list: the expanded, trimmed curve with, when trim-aware, the
// through-points pinned into it (st.pin holds each through-point's index
// in the list, -1 when not pinned).
Prepared Prepare(FitWork& st, const PointF* curve, int n, bool trimAware) {
  Prepared p;
  p.s = curve[n].x;
  p.e = curve[n].y;
  p.length = PrefixLength(st, curve, n);

  int i0 = 0;
  int i1 = n;
  if (trimAware) {
    if (p.s > 0.0) {
      while (i0 < n - 1 && PrefixLength(st, curve, i0 + 1) < p.s) ++i0;
    }
    if (p.e > kEndSlack && p.e < p.length) {
      while (i1 > 1 && PrefixLength(st, curve, i1) > p.e) --i1;
    }
  }

  const double thin = kThinDistance * UnitFactor();
  PointF* w = st.w;
  int count = 1;
  w[0] = curve[0];
  for (int j = 1; j < n - 1; ++j) {
    if (detail::Distance(curve[j], w[count - 1]) >= thin) w[count++] = curve[j];
  }
  if (n >= 2) {
    if (detail::Distance(curve[n - 1], w[count - 1]) >= thin)
      w[count++] = curve[n - 1];
    else
      w[count - 1] = curve[n - 1];
  }
  p.k = count;
  if (count > 2) CurveExpand(curve, n, w, kCurveExpandCapacity, p.k);

  std::fill(st.pin, st.pin + n, int16_t(-1));
  if (!trimAware) return p;
  for (int j = 0; j < n; ++j) {
    int nearest = -1;
    double best = kUnset;
    for (int i = 0; i < p.k; ++i) {
      const double d = detail::Distance(curve[j], w[i]);
      if (nearest < 0 || d < best) {
        best = d;
        nearest = i;
      }
    }
    if (j < i0 || j >= i1) best = kUnset;
    double allowed = kPinInner;
    if (j == 0) allowed = p.s <= kEndSlack ? kPinOpenEnd : kPinTrimmedEnd;
    if (j == n - 1) allowed = p.e - p.length >= -kEndSlack ? kPinOpenEnd : kPinTrimmedEnd;
    if (nearest >= 0 && best <= allowed) {
      st.pin[j] = int16_t(nearest);
      if (nearest > 0 && nearest < p.k - 1) w[nearest] = curve[j];
    }
  }
  return p;
}

// The turning walk over w[0..k-1]; pins (n entries) force key points when
// given. Returns the count and the running total of turns.
int TurnWalk(const PointF* w, int k, const int16_t* pins, int n, PointF* out, int maxCount,
             double c, double minDistance, long& total) {
  total = 0;
  int count = 0;
  if (k <= 0 || maxCount <= 0) return 0;
  out[count++] = w[0];
  if (k == 1) return count;
  int a = 0;
  PointF u0;
  Unit(w[0], w[1], u0);
  PointF uPrev = u0;
  long turns = 0;
  for (int j = 1; j <= k - 2 && count < maxCount; ++j) {
    PointF uA;
    PointF uJ;
    double g = Unit(w[a], w[j], uA);
    Unit(w[j], w[j + 1], uJ);
    if (std::fabs(Dot(u0, uA)) < c || std::fabs(Dot(uPrev, uJ)) < c) ++turns;
    total += turns;
    for (int t = 0; pins != nullptr && t < n; ++t) {
      if (pins[t] == j) {
        ++turns;
        g = kUnset;
        break;
      }
      if (pins[t] == j + 1) {
        g = VecLength(w[j], w[j + 1]);
        break;
      }
    }
    if (turns > 0 && minDistance < g) {
      out[count++] = w[j];
      u0 = uJ;
      a = j;
      turns = 0;
    }
    uPrev = uJ;
  }
  if (count < maxCount) out[count++] = w[k - 1];
  return count;
}

// Inserts m points evenly into the piece between out[at] and out[at + 1].
void InsertInto(PointF* out, int& count, int at, int m) {
  const PointF a = out[at];
  const PointF b = out[at + 1];
  for (int i = count - 1; i > at; --i) out[i + m] = out[i];
  for (int i = 1; i <= m; ++i) {
    const double f = double(i) / (m + 1);
    out[at + i] =
        PointF{float(a.x + (double(b.x) - a.x) * f), float(a.y + (double(b.y) - a.y) * f)};
  }
  count += m;
}

// A straight extended end piece that meets the curve at 5 degrees or more
// gets m points, so that it keeps its shape when the list is smoothed again.
void EndInsertion(PointF* out, int& count, int m, const Prepared& p) {
  if (m < 1 || m > kMaxInsert || count < 3) return;
  const double c5 = std::cos(kEndTurnDeg * kPiF / 180.0f);
  if (p.s < -kEndSlack) {
    PointF u1;
    PointF u2;
    const double len = Unit(out[0], out[1], u1);
    Unit(out[1], out[2], u2);
    if (len > kEndSlack && std::fabs(Dot(u1, u2)) <= c5) InsertInto(out, count, 0, m);
  }
  if (p.e > p.length + kEndSlack) {
    PointF u1;
    PointF u2;
    const double len = Unit(out[count - 2], out[count - 1], u2);
    Unit(out[count - 3], out[count - 2], u1);
    if (len > kEndSlack && std::fabs(Dot(u1, u2)) <= c5) InsertInto(out, count, count - 2, m);
  }
}

bool Usable(const PointF* curve, int n, const PointF* out, int maxCount) {
  return curve != nullptr && out != nullptr && n >= 1 && n <= kCurveMaxThroughPoints &&
         maxCount > 0;
}

}  // namespace

int CurveFitTolerance(const PointF* curve, int n, PointF* out, int maxCount, float angleDeg,
                      float minDistance, int16_t modeDigits) {
  if (!Usable(curve, n, out, maxCount)) return 0;
  const bool trimAware = modeDigits % 10 == kFitTrimAware;
  int m = (modeDigits / 10) % 10;
  if (m == 9) m = 0;
  FitWork st;
  const Prepared p = Prepare(st, curve, n, trimAware);
  const double c = angleDeg < 0.0f ? 2.0 : std::cos(angleDeg * kPiF / 180.0f);
  long total = 0;
  int count =
      TurnWalk(st.w, p.k, trimAware ? st.pin : nullptr, n, out, maxCount, c, minDistance, total);
  EndInsertion(out, count, m, p);
  // A short curve with a turn keeps its shape by its middle point.
  if (!trimAware && total > 0 && p.length < 2.0 * minDistance && count < 4 && maxCount >= 3 &&
      p.k >= 1) {
    const PointF* w = st.w;
    out[0] = w[0];
    out[1] = w[p.k / 2];
    out[2] = w[p.k - 1];
    count = 3;
  }
  return count;
}

int CurveMidDeviationPoint(const PointF* w, int a, int j, float tolerance) {
  if (j - a <= 2) return -1;
  const int mid = (a + j) / 2;
  PointF u;
  Unit(w[a], w[j], u);
  PointF normal = u;
  VecTurnRight(normal.x, normal.y);
  float xs[3] = {w[a].x, w[mid].x, 0.0f};
  float ys[3] = {w[a].y, w[mid].y, 0.0f};
  const float dxs[2] = {u.x, normal.x};
  const float dys[2] = {u.y, normal.y};
  const float deviation = RayIntersect(xs, ys, dxs, dys);
  return std::fabs(deviation) >= tolerance ? mid : -1;
}

int CurveFitReduce(const PointF* curve, int n, PointF* out, int maxCount, int16_t insertCount,
                   float tolerance) {
  if (!Usable(curve, n, out, maxCount)) return 0;
  FitWork st;
  const Prepared p = Prepare(st, curve, n, true);
  const PointF* w = st.w;
  const int16_t* pins = st.pin;
  if (p.k <= 0) return 0;
  int count = 0;
  out[count++] = w[0];
  int a = 0;
  for (int j = 1; j <= p.k - 2 && count < maxCount; ++j) {
    if (std::find(pins, pins + n, int16_t(j)) == pins + n) continue;
    const int r = CurveMidDeviationPoint(w, a, j, tolerance);
    if (r > 0) out[count++] = w[r];
    if (count < maxCount) out[count++] = w[j];
    a = j;
  }
  if (p.k >= 2 && count < maxCount) {
    const int r = CurveMidDeviationPoint(w, a, p.k - 1, tolerance);
    if (r > 0) out[count++] = w[r];
  }
  if (p.k >= 2 && count < maxCount) out[count++] = w[p.k - 1];
  EndInsertion(out, count, insertCount, p);
  return count;
}

int PolylineKeyPoints(const PointF* points, int n, PointF* out, int maxCount, float angleDeg,
                      float minDistance) {
  if (points == nullptr || out == nullptr || n <= 0 || maxCount <= 0) return 0;
  const double c = std::cos(angleDeg * kPiF / 180.0f);
  long total = 0;
  int count = TurnWalk(points, n, nullptr, 0, out, maxCount, c, minDistance, total);
  if (total > 0 && detail::Distance(points[0], points[n - 1]) < 2.0 * minDistance && count < 4 &&
      maxCount >= 3) {
    out[0] = points[0];
    out[1] = points[n / 2];
    out[2] = points[n - 1];
    count = 3;
  }
  return count;
}

}  // namespace geometry
