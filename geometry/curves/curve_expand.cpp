// The subdivision scheme that gives every curve its shape on screen, on the
// plotter and in exported files, with trimming and extension, the shared
// smoothing level and the two shared expansion buffers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_internal.h"
#include "geometry/curves/curve_levels.h"
#include "geometry/line_eq.h"
#include "geometry/units.h"

namespace geometry {

namespace {

// Through-points closer than this (× unit factor) to the one before merge.
constexpr double kMergeDistance = 0.01;
struct CurveState {
  int16_t smoothLevel = 3;
  bool wideLevels = true;
  PointF primary[kCurveExpandCapacity];
  PointF secondary[kCurveExpandCapacity];
  PointF trimWork[kCurveExpandCapacity];
};

CurveState& State() {
  static CurveState state;
  return state;
}

static_assert(detail::kLevelSlots >= kCurveExpandCapacity + 8);

struct PairOps {
  typedef double V __attribute__((vector_size(16)));
  static V Load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
#if defined(__SSE2__)
  static V Sqrt(V v) { return _mm_sqrt_pd(v); }
  static V FloatRound(V v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
  static void StoreBetween(double* p, V a, V b) {
    Store(p, _mm_unpacklo_pd(a, b));
    Store(p + 2, _mm_unpackhi_pd(a, b));
  }
#else
  static V Sqrt(V v) { return V{std::sqrt(v[0]), std::sqrt(v[1])}; }
  static V FloatRound(V v) { return V{float(v[0]), float(v[1])}; }
  static void StoreBetween(double* p, V a, V b) {
    p[0] = a[0], p[1] = b[0], p[2] = a[1], p[3] = b[1];
  }
#endif
  static void StoreFloatPairs(float* p, V x, V y) {
    p[0] = float(x[0]), p[1] = float(y[0]), p[2] = float(x[1]), p[3] = float(y[1]);
  }
#if defined(__SSE2__)
  static void StoreFloatQuads(float* p, V x, V y, V mx, V my) {
    const __m128 a = _mm_unpacklo_ps(_mm_cvtpd_ps(x), _mm_cvtpd_ps(y));
    const __m128 b = _mm_unpacklo_ps(_mm_cvtpd_ps(mx), _mm_cvtpd_ps(my));
    _mm_storeu_ps(p, _mm_movelh_ps(a, b));
    _mm_storeu_ps(p + 4, _mm_movehl_ps(b, a));
  }
#else
  static void StoreFloatQuads(float* p, V x, V y, V mx, V my) {
    for (int k = 0; k < 2; ++k)
      p[4 * k] = float(x[k]), p[4 * k + 1] = float(y[k]), p[4 * k + 2] = float(mx[k]),
            p[4 * k + 3] = float(my[k]);
  }
#endif
};

// Whether a through-point stays apart from the one before it, or merges.
struct ThroughMerge {
  double merge = kMergeDistance * UnitFactor();
  double high = merge * merge * (1 + 1e-9), low = merge * merge * (1 - 1e-9);
  bool Apart(PointF a, PointF b) const {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double d2 = dx * dx + dy * dy;
    // Clearly apart or clearly together without the root; the root decides
    // only near the merge distance.
    return d2 > high || (d2 >= low && std::sqrt(d2) >= merge);
  }
};

// The levels run over the `kept` points in the work area and the result
// written into out; the number of points.
int LevelsRun(detail::LevelWork& w, int kept, int levels, PointF* out) {
  static_assert(sizeof(PointF) == 2 * sizeof(float));
  float* flat = reinterpret_cast<float*>(out);
  // Four lanes where the processor has them: the same points in less time
  // than pairs.
  // The processor is asked once (and its table filled first, in case a
  // curve is expanded before the run-time library's constructors ran).
  static const bool wide = [&w] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") && detail::LevelsRefineWide(w, 0, 0, nullptr) >= 0;
  }();
  if (wide && State().wideLevels) return detail::LevelsRefineWide(w, kept, levels, flat);
  if (kept >= 3) return detail::LevelsRefine<PairOps>(w, kept, levels, flat);
  detail::LevelsWrite<PairOps>(w, kept, flat);
  return kept;
}

}  // namespace

int16_t CurveSmoothLevelGet() { return State().smoothLevel; }

void CurveSmoothLevelSet(int16_t level) { State().smoothLevel = level; }

PointF* CurveExpandPrimary() { return State().primary; }

PointF* CurveExpandSecondary() { return State().secondary; }

namespace detail {

void WideLevelsUse(bool on) { State().wideLevels = on; }

int ExpandUntrimmed(const PointF* curve, int n, PointF* out, int capacity) {
  capacity = std::min(capacity, kCurveExpandCapacity);
  if (n <= 0) {
    if (capacity > 0) out[0] = PointF{};
    return 0;
  }
  int level = std::clamp<int>(State().smoothLevel, 0, 3);
  if (n <= 2) level = 0;
  // A list too long for the buffer at this level is expanded more coarsely
  // rather than written past the buffer.
  while (level > 0 && (1 << level) * (n - 1) + 2 > capacity) --level;
  if (n + 1 > capacity) return -1;
  const int step = 1 << level;
  const int slots = step * (n - 1) + 2;

  // The kept through-points go straight into the work area of the levels,
  // in double as the levels compute. The area is this expansion's own: only
  // the slots the levels write are touched, so it costs no clearing.
  detail::LevelWork w;
  w.current = 0;
  double* x = w.x[0];
  double* y = w.y[0];
  const ThroughMerge merge;
  x[0] = curve[0].x;
  y[0] = curve[0].y;
  int kept = 1;
  for (int i = 1; i < n; ++i) {
    if (merge.Apart(curve[i - 1], curve[i])) {
      x[kept] = curve[i].x;
      y[kept] = curve[i].y;
      ++kept;
    }
  }
  const int count = LevelsRun(w, kept, level, out);
  std::fill(out + count, out + slots, PointF{});
  return count;
}

int TrimExpanded(PointF* points, int m, double s, double e) {
  PointF* work = State().trimWork;
  m = std::min(m, kCurveExpandCapacity - 1);
  std::copy(points, points + m, work);
  int count = 0;
  double along = 0.0;
  bool started = false;
  LineEq eq{};
  for (int r = 1; r < m; ++r) {
    const PointF a = work[r - 1];
    const PointF b = work[r];
    const bool last = r == m - 1;
    const double rs = s - along;
    const double re = e - along;
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double g = std::sqrt(dx * dx + dy * dy);
    // A segment without length keeps the direction of the one before.
    LineEqFromPoints(a, b, eq);
    if (started) {
      points[count++] = a;
    } else if (g - kTrimEps > rs || last) {
      points[count++] = LineEqPointAlong(a, eq, float(rs));
      started = true;
    }
    if (g + kTrimEps >= re || last) {
      points[count++] = LineEqPointAlong(a, eq, float(re));
      break;
    }
    along += g;
  }
  points[count] = PointF{};
  return count;
}

double PolylineLength(const PointF* points, int m) {
  double sum = 0.0;
  for (int i = 1; i < m; ++i) {
    const double dx = double(points[i].x) - points[i - 1].x;
    const double dy = double(points[i].y) - points[i - 1].y;
    sum += std::sqrt(dx * dx + dy * dy);
  }
  return sum;
}

}  // namespace detail

int16_t CurveExpand(const PointF* curve, int n, PointF* out, int outCapacity, int& count) {
  count = 0;
  if (curve == nullptr || out == nullptr || outCapacity <= 0) return 1;
  int m = detail::ExpandUntrimmed(curve, n, out, outCapacity);
  if (m < 0) {
    out[0] = PointF{};
    return 1;
  }
  if (n > 0) {
    const double s = curve[n].x;
    const double e = curve[n].y;
    if (std::fabs(s) >= detail::kTrimEps || std::fabs(e) >= detail::kTrimEps) {
      m = detail::TrimExpanded(out, m, s, e);
    }
  }
  count = m;
  return 0;
}

bool CurveEndsUntrimmed(const PointF* curve, int n, PointF& start, PointF& end) {
  // Each level keeps its first and last points as they are, and the
  // expansion starts from the first through-point and ends at the last one
  // kept; a trimmed curve or one the expansion refuses needs the expansion.
  if (curve == nullptr || n <= 0 || n + 1 > kCurveExpandCapacity) return false;
  if (std::fabs(double(curve[n].x)) >= detail::kTrimEps ||
      std::fabs(double(curve[n].y)) >= detail::kTrimEps || !std::isfinite(curve[n].x) ||
      !std::isfinite(curve[n].y))
    return false;
  const ThroughMerge merge;
  PointF last = curve[0];
  for (int i = 1; i < n; ++i)
    if (merge.Apart(curve[i - 1], curve[i])) last = curve[i];
  // A float through a double and back is itself when finite.
  if (!std::isfinite(curve[0].x) || !std::isfinite(curve[0].y) || !std::isfinite(last.x) ||
      !std::isfinite(last.y))
    return false;
  start = curve[0];
  end = last;
  return true;
}

void CurveReset() {
  CurveState& st = State();
  st.smoothLevel = 3;
  std::fill(std::begin(st.primary), std::end(st.primary), PointF{});
  std::fill(std::begin(st.secondary), std::end(st.secondary), PointF{});
  st.wideLevels = true;
}

}  // namespace geometry
