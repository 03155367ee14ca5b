// Point-list geometry of the sleeve cap.
#include "sleeve/cap/cap_points.h"

#include <algorithm>
#include <cmath>

#include "geometry/curves/curve.h"

namespace sleeve {
namespace {

// Expands a curve through a few points into a dense polyline and does the cap's measuring, cutting
// and crossing on that polyline. Places on it are distances from its first point: PolyPosition
// turns a point into such a distance and PolyPointAt turns it back, so a cut at a known point is
// PolyPosition followed by PolyPart. The results are new lists and nothing is remembered between
// calls. The kernel's smoothing level is the one shared setting touched, and it is put back after
// the expansion.
constexpr int16_t kSmoothLevel = 3;
constexpr double kTiny = 1e-9;

// t is not clamped: values below 0 or above 1 give points beyond a or b, which the end extensions
// rely on.
PointF Along(PointF a, PointF b, double t) {
  return PointF{float(a.x + (double(b.x) - a.x) * t), float(a.y + (double(b.y) - a.y) * t)};
}

}  // namespace

float Dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

Points CurveDense(const PointF* through, int count, PointF trim) {
  if (count <= 0) return {};
  if (count == 1) return {through[0]};
  // The expansion takes the trim pair from the slot right after the last through-point, so the
  // list is built with two extra entries that count does not include.
  Points curve(through, through + count);
  curve.push_back(trim);
  curve.push_back(PointF{});
  // The smoothing level is global to the kernel, so the caller's value is saved here and restored
  // once the points are out.
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(kSmoothLevel);
  Points out(geometry::kCurveExpandCapacity);
  int n = 0;
  geometry::CurveExpand(curve.data(), count, out.data(), static_cast<int>(out.size()), n);
  geometry::CurveSmoothLevelSet(level);
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

float PolyLength(const Points& poly) {
  double sum = 0;
  for (size_t i = 1; i < poly.size(); ++i) sum += Dist(poly[i - 1], poly[i]);
  return float(sum);
}

PointF PolyPointAt(const Points& poly, float d) {
  if (poly.empty()) return PointF{};
  if (poly.size() == 1) return poly[0];
  // A negative d runs backwards along the first segment: on (0,0)-(10,0), d = -5 gives t = -0.5
  // and the point (-5,0).
  if (d <= 0) {
    const double l = Dist(poly[0], poly[1]);
    return l < kTiny ? poly[0] : Along(poly[0], poly[1], d / l);
  }
  double along = 0;
  for (size_t i = 1; i < poly.size(); ++i) {
    const double l = Dist(poly[i - 1], poly[i]);
    if (along + l >= d && l > kTiny) return Along(poly[i - 1], poly[i], (d - along) / l);
    along += l;
  }
  const size_t m = poly.size();
  const double l = Dist(poly[m - 2], poly[m - 1]);
  // Past the end, t counts on from the last point: with a last segment of 10 ending at length 10,
  // d = 12 gives t = 1.2.
  return l < kTiny ? poly[m - 1] : Along(poly[m - 2], poly[m - 1], 1 + (d - along) / l);
}

float PolyPosition(const Points& poly, PointF p, float extension) {
  if (poly.size() < 2) return 0;
  double best = 1e300, at = 0, along = 0;
  const size_t m = poly.size();
  for (size_t i = 1; i < m; ++i) {
    const PointF a = poly[i - 1], b = poly[i];
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double l2 = dx * dx + dy * dy, l = std::sqrt(l2);
    double t = l2 < kTiny ? 0 : ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2;
    // Only the outer side of the first and last segments is opened up, by the extension expressed
    // as a share of the segment. On (0,0)-(10,0) the point (-3,4) measures -3 with an extension of
    // 5, and 0 without one.
    const double lo = (i == 1 && l > kTiny) ? -extension / l : 0;
    const double hi = (i == m - 1 && l > kTiny) ? 1 + extension / l : 1;
    t = std::clamp(t, lo, hi);
    const double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
    const double d = qx * qx + qy * qy;
    // The strict comparison keeps the earliest place when two are equally near.
    if (d < best) {
      best = d;
      at = along + t * l;
    }
    along += l;
  }
  return float(at);
}

Points PolyPart(const Points& poly, float a, float b) {
  Points out{PolyPointAt(poly, a)};
  double along = 0;
  // Only inner vertices strictly between a and b are copied; the two ends are computed, so a
  // vertex lying exactly at a cut is not doubled.
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    along += Dist(poly[i - 1], poly[i]);
    if (along > a && along < b) out.push_back(poly[i]);
  }
  out.push_back(PolyPointAt(poly, b));
  return out;
}

Points PolyEqualDivide(const Points& poly, int n) {
  Points out;
  if (poly.empty() || n < 2) return out;
  const double step = PolyLength(poly) / (n - 1);
  for (int k = 0; k < n - 1; ++k) out.push_back(PolyPointAt(poly, float(k * step)));
  // The last point is copied rather than computed, so rounding in the steps cannot move the end. A
  // length of 12 with n = 7 gives steps of 2.
  out.push_back(poly.back());
  return out;
}

Points PolyChain(const std::vector<Points>& pieces) {
  Points out;
  for (const Points& piece : pieces) {
    if (piece.empty()) continue;
    Points p = piece;
    if (out.empty()) {
      // The first piece runs away from the second.
      if (pieces.size() > 1 && !pieces[1].empty()) {
        const PointF s = pieces[1].front(), e = pieces[1].back();
        const float toFirst = std::min(Dist(p.front(), s), Dist(p.front(), e));
        const float toLast = std::min(Dist(p.back(), s), Dist(p.back(), e));
        if (toFirst < toLast) std::reverse(p.begin(), p.end());
      }
      out = p;
      continue;
    }
    if (Dist(p.back(), out.back()) < Dist(p.front(), out.back())) std::reverse(p.begin(), p.end());
    // A joint closer than 1e-6 is stored once; a wider gap stays in the chain as a straight
    // segment.
    const size_t from = Dist(p.front(), out.back()) < 1e-6f ? 1 : 0;
    out.insert(out.end(), p.begin() + static_cast<long>(from), p.end());
  }
  return out;
}

bool PolyLineCross(const Points& poly, PointF a, PointF b, PointF near, PointF& out,
                   float extension) {
  if (poly.size() < 2) return false;
  const double lx = double(b.x) - a.x, ly = double(b.y) - a.y;
  const double ll = std::hypot(lx, ly);
  if (ll < kTiny) return false;
  // Signed distance from the line: the two ends of a segment have opposite signs when it crosses.
  auto side = [&](PointF p) { return ((double(p.x) - a.x) * ly - (double(p.y) - a.y) * lx) / ll; };
  Points w = poly;
  if (extension > 0) {
    const PointF s = PolyPointAt(poly, -extension);
    const PointF e = PolyPointAt(poly, PolyLength(poly) + extension);
    w.insert(w.begin(), s);
    w.push_back(e);
  }
  bool found = false;
  double best = 1e300;
  for (size_t i = 1; i < w.size(); ++i) {
    const double s0 = side(w[i - 1]), s1 = side(w[i]);
    if ((s0 > 0 && s1 > 0) || (s0 < 0 && s1 < 0)) continue;
    if (s0 == s1) continue;  // a segment lying on the line
    // The distances give the share directly: 3 on one side and -1 on the other cross at 3 / 4 of
    // the segment. Equal distances were skipped above, so the divisor is not zero.
    const PointF p = Along(w[i - 1], w[i], s0 / (s0 - s1));
    const double d = Dist(p, near);
    if (d < best) {
      best = d;
      out = p;
      found = true;
    }
  }
  return found;
}

PointF FootOn(PointF p, PointF a, PointF b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double l2 = dx * dx + dy * dy;
  // With a and b practically equal there is no direction, and a itself serves as the foot;
  // MirrorPoint then reflects through a.
  if (l2 < kTiny) return a;
  const double t = ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2;
  return PointF{float(a.x + t * dx), float(a.y + t * dy)};
}

PointF MirrorPoint(PointF p, PointF a, PointF b) {
  const PointF f = FootOn(p, a, b);
  return PointF{2 * f.x - p.x, 2 * f.y - p.y};
}

Points MirrorPoints(const Points& p, PointF a, PointF b) {
  Points out;
  out.reserve(p.size());
  for (const PointF q : p) out.push_back(MirrorPoint(q, a, b));
  return out;
}

Points SlotPoints(const float (*slot)[2], int count) {
  Points out;
  for (int i = 0; i < count && i < 20; ++i) out.push_back(PointF{slot[i][0], slot[i][1]});
  return out;
}

void SlotStore(const Points& p, float (*slot)[2], int16_t& count) {
  const int n = std::min<int>(static_cast<int>(p.size()), 20);
  // All 20 entries are written, the unused ones as zero, so no points of a longer earlier curve
  // remain. Points beyond the twentieth are dropped.
  for (int i = 0; i < 20; ++i) {
    slot[i][0] = i < n ? p[static_cast<size_t>(i)].x : 0;
    slot[i][1] = i < n ? p[static_cast<size_t>(i)].y : 0;
  }
  count = static_cast<int16_t>(n);
}

}  // namespace sleeve
