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

#include "geometry/curve.h"
#include "geometry/curve_internal.h"
#include "geometry/line_eq.h"
#include "geometry/units.h"

namespace geometry {

namespace {

// Through-points closer than this (× unit factor) to the one before merge.
constexpr double kMergeDistance = 0.01;
// Half chords are never taken shorter than this, so coincident points do
// not divide by zero.
constexpr double kMinHalfChord = 0.000001;

// Weights of the scheme: these constants shape every curve of the system.
constexpr double kWeightBase = 0.28;
constexpr double kTurnWeight0 = 0.25;
constexpr double kTurnWeight2 = 0.055;

struct CurveState {
  int16_t smoothLevel = 3;
  PointF primary[kCurveExpandCapacity];
  PointF secondary[kCurveExpandCapacity];
  PointF trimWork[kCurveExpandCapacity];
};

CurveState& State() {
  static CurveState state;
  return state;
}

// Two doubles side by side: the windows of a pass are computed in pairs.
typedef double Pair __attribute__((vector_size(16)));

Pair Load(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

Pair SquareRoot(Pair v) {
#if defined(__SSE2__)
  return _mm_sqrt_pd(v);
#else
  return Pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// Work area of one pass: the present points, the half chords with their
// inverses and the two estimates of each window. Four slack slots let the
// pairs run past the last window.
constexpr int kPassSlots = kCurveExpandCapacity + 4;
struct PassWork {
  alignas(16) double px[kPassSlots];
  alignas(16) double py[kPassSlots];
  alignas(16) double half[kPassSlots];
  alignas(16) double inv[kPassSlots];
  alignas(16) double e01x[kPassSlots];
  alignas(16) double e01y[kPassSlots];
  alignas(16) double e12x[kPassSlots];
  alignas(16) double e12y[kPassSlots];
};

PassWork& Work() {
  static PassWork work;
  return work;
}

// One pass of subdivision at the given slot step over count slots. Each
// chord is measured once; each window of three present points estimates the
// middles of its two chords, and an inner chord gets the average of the
// estimates of the two windows that share it.
void SubdividePass(PointF* out, int count, int step) {
  const int halfStep = step / 2;
  const int present = (count - 1) / step + 1;
  if (present < 3) return;
  PassWork& w = Work();
  for (int i = 0; i < present; ++i) {
    w.px[i] = out[i * step].x;
    w.py[i] = out[i * step].y;
  }
  for (int i = present; i < present + 3; ++i) {
    w.px[i] = w.px[present - 1];
    w.py[i] = w.py[present - 1];
  }
  const Pair minHalf{kMinHalfChord, kMinHalfChord};
  for (int i = 0; i + 1 < present; i += 2) {
    const Pair cx = Load(w.px + i + 1) - Load(w.px + i);
    const Pair cy = Load(w.py + i + 1) - Load(w.py + i);
    Pair h = SquareRoot(cx * cx + cy * cy) * 0.5;
    h = h < minHalf ? minHalf : h;
    Store(w.half + i, h);
    Store(w.inv + i, 1.0 / h);
  }
  // The slack chords past the end are never read as real ones.
  w.half[present - 1] = w.half[present] = kMinHalfChord;
  w.inv[present - 1] = w.inv[present] = 1.0 / kMinHalfChord;

  const int windows = present - 2;
  for (int i = 0; i < windows; i += 2) {
    const Pair p0x = Load(w.px + i), p0y = Load(w.py + i);
    const Pair p1x = Load(w.px + i + 1), p1y = Load(w.py + i + 1);
    const Pair p2x = Load(w.px + i + 2), p2y = Load(w.py + i + 2);
    const Pair h01 = Load(w.half + i), h12 = Load(w.half + i + 1);
    const Pair i01 = Load(w.inv + i), i12 = Load(w.inv + i + 1);
    const Pair c01x = p1x - p0x, c01y = p1y - p0y;
    const Pair c12x = p2x - p1x, c12y = p2y - p1y;
    const Pair r0112 = h01 * i12;  // h01 / h12
    const Pair r1201 = h12 * i01;  // h12 / h01
    const Pair rho = r0112 < r1201 ? r0112 : r1201;

    // B: h01 back from P1 along the following chord; D: middle of chord 01.
    const Pair bx = p1x - c12x * 0.5 * r0112, by = p1y - c12y * 0.5 * r0112;
    const Pair dx = (p0x + p1x) * 0.5, dy = (p0y + p1y) * 0.5;
    // F² = |D - B|² / h01²; F grows with the turn at P1.
    const Pair f2 = ((dx - bx) * (dx - bx) + (dy - by) * (dy - by)) * (i01 * i01);
    const Pair fw = kTurnWeight0 + kTurnWeight2 * f2;
    const Pair g = kWeightBase + (fw - kWeightBase) * rho;
    const Pair hm = kWeightBase * (1.0 - rho) * 0.5;
    // The shorter chord gets the larger weight.
    const Pair h = h01 >= h12 ? -hm : hm;
    const Pair w01 = g + h, w12 = g - h;
    Store(w.e01x + i, dx + w01 * (bx - dx));
    Store(w.e01y + i, dy + w01 * (by - dy));

    const Pair qx = p1x + c01x * 0.5 * r1201, qy = p1y + c01y * 0.5 * r1201;
    const Pair nx = (p1x + p2x) * 0.5, ny = (p1y + p2y) * 0.5;
    Store(w.e12x + i, nx + w12 * (qx - nx));
    Store(w.e12y + i, ny + w12 * (qy - ny));
  }
  out[halfStep] = PointF{float(w.e01x[0]), float(w.e01y[0])};
  for (int i = 1; i < windows; ++i) {
    out[i * step + halfStep] =
        PointF{float((w.e01x[i] + w.e12x[i - 1]) / 2.0), float((w.e01y[i] + w.e12y[i - 1]) / 2.0)};
  }
  out[windows * step + halfStep] = PointF{float(w.e12x[windows - 1]), float(w.e12y[windows - 1])};
}

}  // namespace

int16_t CurveSmoothLevelGet() { return State().smoothLevel; }

void CurveSmoothLevelSet(int16_t level) { State().smoothLevel = level; }

PointF* CurveExpandPrimary() { return State().primary; }

PointF* CurveExpandSecondary() { return State().secondary; }

namespace detail {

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
  std::fill(out, out + slots, PointF{});

  const double merge = kMergeDistance * UnitFactor();
  out[0] = curve[0];
  int kept = 1;
  for (int i = 1; i < n; ++i) {
    const double dx = double(curve[i].x) - curve[i - 1].x;
    const double dy = double(curve[i].y) - curve[i - 1].y;
    if (std::sqrt(dx * dx + dy * dy) >= merge) out[step * kept++] = curve[i];
  }
  if (kept == 1) return 1;
  if (kept == 2) {
    if (step > 1) {
      out[1] = out[step];
      out[step] = PointF{};
    }
    return 2;
  }
  const int count = step * (kept - 1) + 1;
  for (int s = step; s >= 2; s /= 2) SubdividePass(out, count, s);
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

void CurveReset() {
  CurveState& st = State();
  st.smoothLevel = 3;
  std::fill(std::begin(st.primary), std::end(st.primary), PointF{});
  std::fill(std::begin(st.secondary), std::end(st.secondary), PointF{});
}

}  // namespace geometry
