// The move engine of the grading computation.
#include "grading/run/control_lines.h"

#include <algorithm>
#include <cmath>

#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "store/elements/element_records.h"

namespace grading {

namespace {

using geometry::PointF;

bool EndSet(PointF p) { return p.x != kEndNotFound; }
float Dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }
// a / b, 0 where b is 0 (two neighbouring points on the line give 0 / 0).
float Share(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

bool AnyAmountAbove(const GradingControlEntry& e, float limit) {
  for (float a : e.amounts)
    if (std::fabs(a) > limit) return true;
  return false;
}

int16_t SideOf(const GradingControlEntry& e, PointF p) {
  return geometry::PolylineNearestSegment(e.positions, e.positionCount, p);
}

// Distance of p from the line through the segment nearest to it.
float LineDistance(const GradingControlEntry& e, PointF p) {
  geometry::PolylineNearestSegment(e.positions, e.positionCount, p);
  const PointF* ends = geometry::NearestSegmentEnds();
  geometry::LineRec l;
  geometry::LineRecMake(ends[0], ends[1], l);
  return geometry::LineRecPointDistance(l, p);
}

// The unit direction of the line (step 3 of a point move).
PointF Direction(const GradingControlEntry& e) {
  const PointF p1 = e.positions[0], pn = e.positions[std::max(0, e.positionCount - 1)];
  if (e.type == 1) return p1.y >= pn.y ? PointF{0.0f, -1.0f} : PointF{0.0f, 1.0f};
  if (e.type == 2) return p1.x >= pn.x ? PointF{-1.0f, 0.0f} : PointF{1.0f, 0.0f};
  PointF a = p1, b = pn;
  if (EndSet(e.ends[0]) && EndSet(e.ends[1]) && Dist(e.ends[0], e.ends[1]) >= 0.001f) {
    a = e.ends[0];
    b = e.ends[1];
  }
  const float d = Dist(a, b);
  if (d == 0.0f) return PointF{0.0f, 0.0f};
  return PointF{(b.x - a.x) / d, (b.y - a.y) / d};
}

// The line record L of a curve move: end points when set and apart, else
// first and last positions.
geometry::LineRec CurveLine(const GradingControlEntry& e) {
  PointF a = e.positions[0], b = e.positions[std::max(0, e.positionCount - 1)];
  if (EndSet(e.ends[0]) && EndSet(e.ends[1]) && Dist(e.ends[0], e.ends[1]) >= 0.001f) {
    a = e.ends[0];
    b = e.ends[1];
  }
  geometry::LineRec l;
  geometry::LineRecMake(a, b, l);
  return l;
}

// Length of a segment projected on a unit direction, against its length.
float ProjectionRatio(PointF a, PointF b, PointF u) {
  const float len = Dist(a, b);
  if (len < 0.001f) return 0.999f;
  return std::fabs((b.x - a.x) * u.x + (b.y - a.y) * u.y) / len;
}

void Shift(float* g, int points, PointF d) {
  for (int i = 0; i < points; ++i) {
    g[2 * i] += d.x;
    g[2 * i + 1] += d.y;
  }
}

}  // namespace

int16_t GradingPointMove(const GradingControlEntry& e, PointF& p, int16_t mode, float weight) {
  if (!AnyAmountAbove(e, 0.01f) || e.rowCount < 1) return 1;
  const int16_t tau = SideOf(e, p), sigma = e.side;
  if (mode == kMoveAcross && tau * sigma >= 0) return 1;
  if (mode == kMoveWeighted && tau == 0 && sigma == 0) return 1;
  const PointF u = Direction(e);
  const int k = std::min<int>(e.rowCount, 5);
  geometry::LineRec axis{e.positions[0].x, e.positions[0].y, u.x, u.y, 1.0f};
  PointF anchors[5];
  for (int r = 0; r < k; ++r) {
    PointF a{};
    if (r == 0 && EndSet(e.ends[0])) {
      a = e.ends[0];
    } else if (r == k - 1 && EndSet(e.ends[1])) {
      a = e.ends[1];
    } else {
      const int key = std::clamp<int>(e.keys[r], 1, std::max<int>(1, e.positionCount));
      a = e.positions[key - 1];
    }
    anchors[r] = geometry::LineRecFoot(axis, a);
  }
  const PointF f = geometry::LineRecFoot(axis, p);
  float m = 0.0f;
  bool found = false;
  if (k >= 2) {
    for (int r = 0; r + 1 < k && !found; ++r) {
      if (geometry::PointInBoxTest(f, anchors[r], anchors[r + 1]) == 0) continue;
      const float d0 = Dist(f, anchors[r]), d1 = Dist(f, anchors[r + 1]);
      m = d0 + d1 < 0.001f ? (e.amounts[r] + e.amounts[r + 1]) / 2.0f
                           : e.amounts[r] + (e.amounts[r + 1] - e.amounts[r]) * d0 / (d0 + d1);
      found = true;
    }
  }
  if (!found) m = Dist(f, anchors[0]) >= Dist(f, anchors[k - 1]) ? e.amounts[k - 1] : e.amounts[0];
  if (mode == kMoveWeighted) m = tau != 0 ? m * std::fabs(weight) : m * weight;
  const PointF n = sigma == 1 ? PointF{u.y, -u.x} : PointF{-u.y, u.x};
  p.x += m * n.x;
  p.y += m * n.y;
  return 0;
}

float GradingEaseWeight(float t, int16_t sign, int16_t shape, float sum) {
  const double pi = std::acos(-1.0);
  const double l = (std::sin(pi * (t - 0.5)) + 1.0) / 2.0;
  double c =
      (shape == 1 && sum > 0.0f) ? 0.0 : std::fabs(l - 0.5) * (1.0 - 2.0 * std::fabs(l - 0.5));
  if (l > 0.5) {
    if (shape == 0 && sum < 0.0f) c /= 2.0;
    return static_cast<float>((l + c) * sign);
  }
  return static_cast<float>((l - c / 2.0) * sign);
}

void GradingCurveMove(const GradingControlEntry& e, PointF* c, int n) {
  if (n < 1 || !AnyAmountAbove(e, 0.0001f)) return;
  const geometry::LineRec l = CurveLine(e);
  const float yRatio = l.length < 0.001f ? 0.999f : std::fabs(l.uy);
  if ((e.type == 1 && yRatio < 0.5f) || (e.type == 2 && yRatio > 0.866f)) {
    PointF a = c[0], b = c[n - 1];
    GradingPointMove(e, a, kMoveAcross, 1.0f);
    GradingPointMove(e, b, kMoveAcross, 1.0f);
    const PointF da{a.x - c[0].x, a.y - c[0].y}, db{b.x - c[n - 1].x, b.y - c[n - 1].y};
    const bool first = std::hypot(da.x, da.y) >= std::hypot(db.x, db.y);
    const PointF d = first ? da : db;
    if (n == 1) {
      c[0] = a;
      return;
    }
    for (int j = 0; j < n; ++j) {
      const float w = j == 0 ? 1.0f : static_cast<float>(n - 1 - j) / static_cast<float>(n - 1);
      PointF& q = first ? c[j] : c[n - 1 - j];
      q.x += d.x * w;
      q.y += d.y * w;
    }
    return;
  }
  std::vector<int16_t> side(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) side[static_cast<size_t>(i)] = SideOf(e, c[i]);
  // Crossing indices, 1-based.
  std::vector<int> cross;
  for (int i = 1; i < n; ++i) {
    const bool inner = i < n - 1 && side[static_cast<size_t>(i)] == 0;
    const bool change = side[static_cast<size_t>(i - 1)] * side[static_cast<size_t>(i)] < 0;
    if (inner) cross.push_back(i + 1);
    if (change) cross.push_back(i + 1);
  }
  const int lambda = side[0] * e.side;
  if (cross.empty()) {
    if (lambda >= 0) return;
    for (int i = 0; i < n; ++i) GradingPointMove(e, c[i], kMoveAcross, 1.0f);
    return;
  }
  auto d = [&](int i) { return LineDistance(e, c[i - 1]); };
  const int F = cross[0];
  const bool two = cross.size() >= 2;
  const int E = two ? cross[1] : 0;
  const float r0 = Share(d(F), d(F) + d(F - 1)), r1 = Share(d(F - 1), d(F) + d(F - 1));
  float r2 = 0.0f, r3 = 0.0f;
  int C = F;
  if (two) {
    r2 = Share(d(E), d(E) + d(E - 1));
    r3 = Share(d(E - 1), d(E) + d(E - 1));
    float far = -1.0f;
    for (int i = F; i <= E - 1; ++i)
      if (d(i) > far) {
        far = d(i);
        C = i;
      }
  }
  int16_t shape = 0;
  if (!two && n >= 2) {
    const PointF a = lambda < 0 ? c[0] : c[n - 2], b = lambda < 0 ? c[1] : c[n - 1];
    const PointF axis = e.type == 3 ? PointF{l.ux, l.uy} : PointF{0.0f, 1.0f};
    const float ratio = ProjectionRatio(a, b, axis);
    shape = ((e.type == 1 || e.type == 3) && ratio > 0.6f) || (e.type == 2 && ratio < 0.8f) ? 1 : 0;
  }
  float sum = 0.0f;
  for (int r = 0; r < std::min<int>(e.rowCount, 5); ++r) sum += e.amounts[r];
  const float fn = static_cast<float>(n);
  auto ease = [&](float t, int16_t sign) { return GradingEaseWeight(t, sign, shape, sum); };
  const bool across = lambda < 0;
  std::vector<float> w(static_cast<size_t>(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) {
    const float fi = static_cast<float>(i);
    float v = 0.0f;
    if (i == 1) {
      v = across ? 1.0f : 0.0f;
    } else if (i == n) {
      v = two ? (across ? 1.0f : 0.0f) : (across ? 0.0f : 1.0f);
    } else if (i < F) {
      const float t = Share(static_cast<float>(F - 1 - i) + r1, static_cast<float>(F - 2) + r1);
      v = across ? ease(t * 0.5f + 0.5f, 1) : ease(0.5f - t * 0.5f, -1);
    } else if (!two) {
      const float t = Share(fi - static_cast<float>(F) + r0, fn - static_cast<float>(F) + r0);
      v = across ? ease(0.5f - t * 0.5f, -1) : ease(t * 0.5f + 0.5f, 1);
    } else if (i < E) {
      if (i == C) {
        v = across ? 0.0f : 1.0f;
      } else if (i < C) {
        const float t = Share(fi - static_cast<float>(F) + r0, static_cast<float>(C - F) + r0);
        v = across ? ease(0.5f - t * 0.5f, -1) : ease(t * 0.5f + 0.5f, 1);
      } else {
        const float t =
            Share(static_cast<float>(E - 1 - i) + r3, static_cast<float>(E - C - 1) + r3);
        v = across ? ease(0.5f - t * 0.5f, -1) : ease(t * 0.5f + 0.5f, 1);
      }
    } else {
      const float t = Share(fi - static_cast<float>(E) + r2, fn - static_cast<float>(E) + r2);
      v = across ? ease(t * 0.5f + 0.5f, 1) : ease(0.5f - t * 0.5f, -1);
    }
    w[static_cast<size_t>(i)] = v;
  }
  for (int i = 1; i <= n; ++i)
    GradingPointMove(e, c[i - 1], kMoveWeighted, w[static_cast<size_t>(i)]);
}

void GradingKindMove(const GradingControlEntry& e, int16_t kind, int16_t count, float* g) {
  PointF p{g[0], g[1]};
  switch (kind) {
    case store::kKindPoint:
    case store::kKindArc:
    case store::kKindText:
      if (GradingPointMove(e, p, kMoveAcross, 1.0f) == 0) {
        g[0] = p.x;
        g[1] = p.y;
      }
      return;
    case store::kKindLine: {
      PointF a{g[0], g[1]}, b{g[0] + g[2] * g[4], g[1] + g[3] * g[4]};
      const bool ma = GradingPointMove(e, a, kMoveAcross, 1.0f) == 0;
      const bool mb = GradingPointMove(e, b, kMoveAcross, 1.0f) == 0;
      if (!ma && !mb) return;
      geometry::LineRec l;
      geometry::LineRecMake(a, b, l);
      g[0] = l.x;
      g[1] = l.y;
      g[2] = l.ux;
      g[3] = l.uy;
      g[4] = l.length;
      return;
    }
    case store::kKindCurve: GradingCurveMove(e, reinterpret_cast<PointF*>(g), count); return;
    case store::kKindNotchMark: {
      PointF q{g[4], g[5]};
      if (GradingPointMove(e, q, kMoveAcross, 1.0f) == 0) Shift(g, 5, {q.x - g[4], q.y - g[5]});
      return;
    }
    case store::kKindCompositeMark: {
      const PointF mid{(g[0] + g[4]) / 2.0f, (g[1] + g[5]) / 2.0f};
      PointF q = mid;
      if (GradingPointMove(e, q, kMoveAcross, 1.0f) == 0) Shift(g, 8, {q.x - mid.x, q.y - mid.y});
      return;
    }
    default: return;
  }
}

void GradingLinesCascade(std::vector<GradingControlEntry>& table, const std::vector<int>& order,
                         int current) {
  const GradingControlEntry mover = table[static_cast<size_t>(order[static_cast<size_t>(current)])];
  for (size_t k = static_cast<size_t>(current) + 1; k < order.size(); ++k) {
    GradingControlEntry& t = table[static_cast<size_t>(order[k])];
    if (t.type < 1 || t.type > 3) continue;
    for (int i = 0; i < t.positionCount; ++i)
      GradingPointMove(mover, t.positions[i], kMoveAcross, 1.0f);
    for (PointF& end : t.ends)
      if (EndSet(end)) GradingPointMove(mover, end, kMoveAcross, 1.0f);
  }
}

std::vector<int> GradingLinesOrder(const std::vector<GradingControlEntry>& table, PointF base) {
  std::vector<int> order(table.size());
  std::vector<float> dist(table.size(), 0.0f);
  for (size_t i = 0; i < table.size(); ++i) {
    order[i] = static_cast<int>(i);
    if (table[i].positionCount >= 2) dist[i] = LineDistance(table[i], base);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto& ea = table[static_cast<size_t>(a)];
    const auto& eb = table[static_cast<size_t>(b)];
    if (ea.type != eb.type) return ea.type < eb.type;
    return dist[static_cast<size_t>(a)] < dist[static_cast<size_t>(b)];
  });
  return order;
}

}  // namespace grading
