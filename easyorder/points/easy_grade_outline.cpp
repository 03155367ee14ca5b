// See easy_grade_outline.h. Outlines are measured on their points: lines
// by their ends, arcs laid out finely enough that no chord strays 0.00001
// from the arc, curves by their subdivision at level 3, the shape the
// pattern draws.
#include "easyorder/points/easy_grade_outline.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_work.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/paged_file_stamp.h"
#include "store/files/work_file.h"

namespace easyorder {

namespace {

using geometry::PointF;

constexpr int kCandidatesMax = 8;
constexpr int kChainMax = 10;
constexpr double kTurnMax = 15.0;
constexpr double kStraightTurn = 1.0;
constexpr double kLookAlong = 0.2;
constexpr int kChainPoints = 15;
constexpr double kArcSagitta = 0.00001;
constexpr int kArcStepsMax = 4096;
constexpr double kTransformShortest = 0.00001;
constexpr int16_t kLevelOutlines = 3;
constexpr double kRad = geometry::kPi / 180.0;

double Dist(PointF a, PointF b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}
double Square(PointF a, PointF b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}
// A squared distance this much above another is farther beyond any rounding.
constexpr double kClearlyFarther = 1 + 1e-9;
PointF Mix(PointF a, PointF b, double t) {
  return {static_cast<float>(a.x + (static_cast<double>(b.x) - a.x) * t),
          static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * t)};
}
double Direction(PointF from, PointF to) {
  return std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x) / kRad;
}
double Turn(double out, double in) {
  double t = out - in;
  while (t > 180) t -= 360;
  while (t < -180) t += 360;
  return t;
}

Polyline ArcPoints(const geometry::ArcRec& a) {
  double sweep = a.end - a.start;
  while (sweep <= 0) sweep += 360;
  const double r = std::fabs(a.radius);
  double step = r > kArcSagitta ? 2 * std::acos(1 - kArcSagitta / r) / kRad : sweep;
  int n = static_cast<int>(std::ceil(sweep / std::max(step, 1e-9)));
  n = std::clamp(n, 1, kArcStepsMax);
  Polyline out;
  out.reserve(static_cast<size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    const double t = (a.start + sweep * k / n) * kRad;
    out.push_back(
        {static_cast<float>(a.cx + r * std::cos(t)), static_cast<float>(a.cy + r * std::sin(t))});
  }
  return out;
}

// The distance of each point of a polyline from the first.
std::vector<double> Lengths(const Polyline& p) {
  std::vector<double> at(p.size(), 0.0);
  for (size_t k = 1; k < p.size(); ++k) at[k] = at[k - 1] + Dist(p[k - 1], p[k]);
  return at;
}

// The box of a run of segments, wide enough for every point placed on them
// in floats.
struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
constexpr size_t kBoxSegments = 16;
constexpr double kBoxSlack = 1e-6;

// The squared distance from q to the box; 0 inside it.
double BoxSquare(const Box& b, PointF q) {
  const double dx = std::max({b.x1 - q.x, 0.0, q.x - b.x2});
  const double dy = std::max({b.y1 - q.y, 0.0, q.y - b.y2});
  return dx * dx + dy * dy;
}

// A polyline with its segment lengths, the distance of each point from the
// first, and a box for every kBoxSegments segments.
struct Laid {
  Polyline points;
  std::vector<double> segment;  // segment[k]: from point k - 1 to k
  std::vector<double> at;
  // The same polyline walked from its last point, made when first asked.
  mutable std::shared_ptr<const Laid> backward;

  // The polyline of `forward` from its last point to its first: a distance
  // is the same whichever way it is taken, so the segments are the forward
  // ones, summed from the other end.
  struct Reverse {};
  Laid(Reverse, const Laid& forward)
      : points(forward.points.rbegin(), forward.points.rend()), segment(points.size(), 0.0) {
    const size_t n = points.size();
    at.assign(n, 0.0);
    for (size_t k = 1; k < n; ++k) {
      segment[k] = forward.segment[n - k];
      at[k] = at[k - 1] + segment[k];
    }
  }
  explicit Laid(Polyline p) : points(std::move(p)), segment(points.size(), 0.0) {
    at.assign(points.size(), 0.0);
    for (size_t k = 1; k < points.size(); ++k) {
      segment[k] = Dist(points[k - 1], points[k]);
      at[k] = at[k - 1] + segment[k];
    }
  }
  // The boxes, made when a foot is first looked for.
  const std::vector<Box>& Boxes() const {
    if (boxed) return boxes;
    boxed = true;
    for (size_t first = 0; first + 1 < points.size(); first += kBoxSegments) {
      const size_t last = std::min(first + kBoxSegments, points.size() - 1);
      Box b{points[first].x, points[first].y, points[first].x, points[first].y};
      double reach = 1.0;
      for (size_t k = first; k <= last; ++k) {
        b.x1 = std::min<double>(b.x1, points[k].x);
        b.x2 = std::max<double>(b.x2, points[k].x);
        b.y1 = std::min<double>(b.y1, points[k].y);
        b.y2 = std::max<double>(b.y2, points[k].y);
        reach = std::max({reach, std::fabs(static_cast<double>(points[k].x)),
                          std::fabs(static_cast<double>(points[k].y))});
      }
      const double slack = kBoxSlack * reach;
      boxes.push_back({b.x1 - slack, b.y1 - slack, b.x2 + slack, b.y2 + slack});
    }
    return boxes;
  }

 private:
  mutable std::vector<Box> boxes;
  mutable bool boxed = false;
};

// Segment k of a polyline and the length before it.
struct Walk {
  const Polyline& p;
  const std::vector<double>& at;  // distance of point k from the first
  const Laid* laid = nullptr;     // with boxes for the feet, when there is one
  double length() const { return at.empty() ? 0.0 : at.back(); }
  PointF point(double s) const {
    if (p.empty()) return {};
    if (p.size() == 1) return p[0];
    size_t k = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), s) - at.begin());
    k = std::clamp<size_t>(k, 1, p.size() - 1);
    const double len = at[k] - at[k - 1];
    return len > 0 ? Mix(p[k - 1], p[k], (s - at[k - 1]) / len) : p[k];
  }
  // The nearest point to q: the first segment (by k) of the least distance,
  // the first point winning a tie with every segment.
  PointF foot(PointF q, double* along) const {
    PointF best = p.empty() ? PointF{} : p[0];
    double bestD = p.empty() ? 0 : Dist(q, best), bestS = 0;
    double bestD2 = Square(q, best);
    size_t bestK = 0;
    auto look = [&](size_t k) {
      const double dx = static_cast<double>(p[k].x) - p[k - 1].x;
      const double dy = static_cast<double>(p[k].y) - p[k - 1].y;
      const double l2 = dx * dx + dy * dy;
      double t = l2 > 0 ? ((q.x - p[k - 1].x) * dx + (q.y - p[k - 1].y) * dy) / l2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const PointF f = Mix(p[k - 1], p[k], t);
      // A foot clearly farther than the best cannot be nearer by the exact
      // distance either; only the close ones are measured exactly.
      const double d2 = Square(q, f);
      if (d2 > bestD2 * kClearlyFarther) return;
      const double d = Dist(q, f);
      if (d < bestD || (d == bestD && k < bestK)) {
        bestD = d;
        bestD2 = d2;
        best = f;
        bestK = k;
        bestS = at[k - 1] + t * std::sqrt(l2);
      }
    };
    const std::vector<Box>* boxes = laid != nullptr ? &laid->Boxes() : nullptr;
    if (boxes == nullptr || boxes->empty() || !std::isfinite(q.x) || !std::isfinite(q.y)) {
      for (size_t k = 1; k < p.size(); ++k) look(k);
    } else {
      // The boxes nearest first: once the best is found, the boxes clearly
      // farther hold no nearer foot and are passed over.
      std::vector<std::pair<double, size_t>> order;
      order.reserve(boxes->size());
      for (size_t b = 0; b < boxes->size(); ++b) order.push_back({BoxSquare((*boxes)[b], q), b});
      std::sort(order.begin(), order.end());
      for (const auto& [square, b] : order) {
        if (square > bestD2 * kClearlyFarther) break;
        const size_t first = b * kBoxSegments + 1;
        const size_t last = std::min(first + kBoxSegments, p.size());
        for (size_t k = first; k < last; ++k) look(k);
      }
    }
    if (along != nullptr) *along = bestS;
    return best;
  }
};

// The expansions of the last few curves with their lengths, each under its
// exact through-points: the measuring of one outline expands it again and
// again, and the result depends on nothing else (the level is fixed).
struct Expansion {
  std::vector<PointF> through;
  std::shared_ptr<const Laid> laid;
  uint64_t lastUse = 0;
};
constexpr size_t kExpansionsKept = 16;

bool SameBytes(const std::vector<PointF>& a, const std::vector<PointF>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(PointF)) == 0);
}

Polyline CurveExpanded(const std::vector<PointF>& through) {
  static std::vector<PointF> curve, out;
  curve.assign(through.begin(), through.end());
  curve.push_back({0, 0});  // untrimmed
  out.resize(geometry::kCurveExpandCapacity);
  int count = 0;
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(kLevelOutlines);
  const int16_t failed = geometry::CurveExpand(curve.data(), static_cast<int>(through.size()),
                                               out.data(), static_cast<int>(out.size()), count);
  geometry::CurveSmoothLevelSet(level);
  if (failed != 0 || count < 2) return through;
  return Polyline(out.begin(), out.begin() + count);
}

std::shared_ptr<const Laid> CurveLaid(const std::vector<PointF>& through) {
  if (through.size() < 2) return std::make_shared<const Laid>(through);
  static std::vector<Expansion> kept;
  static uint64_t clock = 0;
  ++clock;
  for (Expansion& e : kept)
    if (SameBytes(e.through, through)) {
      e.lastUse = clock;
      return e.laid;
    }
  auto laid = std::make_shared<const Laid>(CurveExpanded(through));
  if (kept.size() < kExpansionsKept) {
    kept.push_back({through, laid, clock});
  } else {
    Expansion& oldest = *std::min_element(
        kept.begin(), kept.end(),
        [](const Expansion& a, const Expansion& b) { return a.lastUse < b.lastUse; });
    oldest = {through, laid, clock};
  }
  return laid;
}

// The points of a shape and their lengths, seen without copying the
// points: a curve's from its expansion, other shapes' as they are.
class ShapeWalk {
 public:
  // Without lengths, walk() is not to be called.
  explicit ShapeWalk(const EasyGradeShape& s, bool lengths = true) {
    if (s.kind == kShapeCurve) {
      held_ = CurveLaid(s.points);
      points_ = &held_->points;
      at_ = &held_->at;
    } else {
      points_ = &s.points;
      if (lengths) own_ = Lengths(s.points);
      at_ = &own_;
    }
  }
  const Polyline& points() const { return *points_; }
  Walk walk() const { return Walk{*points_, *at_, held_.get()}; }
  // A curve's expansion walked from its last point.
  Walk backward() const {
    if (!held_->backward) held_->backward = std::make_shared<const Laid>(Laid::Reverse{}, *held_);
    return Walk{held_->backward->points, held_->backward->at, nullptr};
  }
  // The length of segment k (from point k - 1 to k).
  double segment(size_t k) const {
    return held_ ? held_->segment[k] : Dist((*points_)[k - 1], (*points_)[k]);
  }

 private:
  std::shared_ptr<const Laid> held_;
  std::vector<double> own_;
  const Polyline* points_ = nullptr;
  const std::vector<double>* at_ = nullptr;
};

// The crossings of segment (a1, a2) with (b1, b2); each infinite when asked.
bool SegmentCross(PointF a1, PointF a2, bool aEndless, PointF b1, PointF b2, bool bEndless,
                  PointF& out) {
  const double ux = static_cast<double>(a2.x) - a1.x, uy = static_cast<double>(a2.y) - a1.y;
  const double vx = static_cast<double>(b2.x) - b1.x, vy = static_cast<double>(b2.y) - b1.y;
  const double den = ux * vy - uy * vx;
  if (std::fabs(den) < 1e-12 * std::max(1.0, std::hypot(ux, uy) * std::hypot(vx, vy))) return false;
  const double wx = static_cast<double>(b1.x) - a1.x, wy = static_cast<double>(b1.y) - a1.y;
  const double t = (wx * vy - wy * vx) / den, s = (wx * uy - wy * ux) / den;
  constexpr double kSlack = 1e-9;
  if (!aEndless && (t < -kSlack || t > 1 + kSlack)) return false;
  if (!bEndless && (s < -kSlack || s > 1 + kSlack)) return false;
  out = {static_cast<float>(a1.x + t * ux), static_cast<float>(a1.y + t * uy)};
  return true;
}

void Keep(PointF c, PointF near, bool& found, PointF& best) {
  if (!found || Dist(c, near) < Dist(best, near)) best = c;
  found = true;
}

}  // namespace

Polyline EasyGradeShapePoints(const EasyGradeShape& s) { return ShapeWalk(s, false).points(); }

double EasyGradeShapeLength(const EasyGradeShape& s) { return ShapeWalk(s).walk().length(); }

PointF EasyGradePointAlong(const EasyGradeShape& s, double distance, PointF from) {
  // Walked from the end nearer `from`.
  const ShapeWalk view(s, false);
  const Polyline& forward = view.points();
  const bool turned =
      forward.size() >= 2 && Dist(from, forward.back()) < Dist(from, forward.front());
  const bool curve = s.kind == kShapeCurve;
  const Laid reversed(turned && !curve ? Polyline(forward.rbegin(), forward.rend()) : Polyline{});
  const std::vector<double> own = !turned && !curve ? Lengths(forward) : std::vector<double>{};
  const Walk w = curve    ? (turned ? view.backward() : view.walk())
                 : turned ? Walk{reversed.points, reversed.at, nullptr}
                          : Walk{forward, own, nullptr};
  const Polyline& p = w.p;
  if (p.size() >= 2 && (distance < 0 || distance > w.length())) {
    // Beyond the ends: along the first or the last segment.
    const bool before = distance < 0;
    const PointF a = before ? p[0] : p[p.size() - 2], b = before ? p[1] : p.back();
    const double len = Dist(a, b);
    if (len > 0) {
      const double t = before ? distance / len : 1 + (distance - w.length()) / len;
      return Mix(a, b, t);
    }
  }
  return w.point(distance);
}

PointF EasyGradeFoot(const EasyGradeShape& s, PointF p, double* along) {
  return ShapeWalk(s).walk().foot(p, along);
}

namespace {

// The feet of p and q on a walked shape and the shape's points strictly
// between them, in order from p's foot.
struct Span {
  PointF fa, fb;
  std::vector<size_t> inside;
};
Span SpanBetween(const Polyline& points, const Walk& w, PointF p, PointF q) {
  Span span;
  double a = 0, b = 0;
  span.fa = w.foot(p, &a);
  span.fb = w.foot(q, &b);
  const double lo = std::min(a, b), hi = std::max(a, b);
  for (size_t k = 0; k < points.size(); ++k)
    if (w.at[k] > lo && w.at[k] < hi) span.inside.push_back(k);
  if (b < a) std::reverse(span.inside.begin(), span.inside.end());
  return span;
}

}  // namespace

EasyGradeShape EasyGradePartBetween(const EasyGradeShape& s, PointF p, PointF q) {
  const ShapeWalk view(s);
  const Polyline& points = view.points();
  const Span span = SpanBetween(points, view.walk(), p, q);
  EasyGradeShape part;
  part.kind = s.kind == kShapeLine ? kShapeLine : kShapePoints;
  part.points.push_back(span.fa);
  if (part.kind != kShapeLine)
    for (const size_t k : span.inside) part.points.push_back(points[k]);
  part.points.push_back(span.fb);
  return part;
}

double EasyGradePartLength(const EasyGradeShape& s, PointF p, PointF q) {
  const ShapeWalk view(s);
  const Polyline& points = view.points();
  const Span span = SpanBetween(points, view.walk(), p, q);
  const std::vector<size_t>& inside = span.inside;
  // Summed from fa to fb as the part's own points would be, so that the
  // length is the part's to the last bit.
  if (s.kind == kShapeLine || inside.empty()) return 0.0 + Dist(span.fa, span.fb);
  double length = 0.0 + Dist(span.fa, points[inside.front()]);
  for (size_t i = 1; i < inside.size(); ++i) {
    const size_t j = inside[i - 1], k = inside[i];
    // Neighbours on the polyline: their segment is known.
    length += k == j + 1   ? view.segment(k)
              : k + 1 == j ? view.segment(j)
                           : Dist(points[j], points[k]);
  }
  return length + Dist(points[inside.back()], span.fb);
}

EasyGradeShape EasyGradeParallel(const EasyGradeShape& s, double w, int16_t side) {
  const ShapeWalk view(s, false);
  const Polyline& p = view.points();
  EasyGradeShape out;
  out.kind = s.kind == kShapeLine ? kShapeLine : kShapePoints;
  const double sign = side == 1 ? 1.0 : -1.0;
  // Each segment's parallel; neighbours meet where their parallels cross.
  std::vector<std::pair<PointF, PointF>> segments;
  for (size_t k = 1; k < p.size(); ++k) {
    const double dx = static_cast<double>(p[k].x) - p[k - 1].x;
    const double dy = static_cast<double>(p[k].y) - p[k - 1].y;
    const double l = std::hypot(dx, dy);
    if (!(l > 0)) continue;
    const double nx = -dy / l * w * sign, ny = dx / l * w * sign;
    segments.push_back({{static_cast<float>(p[k - 1].x + nx), static_cast<float>(p[k - 1].y + ny)},
                        {static_cast<float>(p[k].x + nx), static_cast<float>(p[k].y + ny)}});
  }
  if (segments.empty()) return out;
  out.points.push_back(segments.front().first);
  for (size_t k = 1; k < segments.size(); ++k) {
    PointF joint;
    if (SegmentCross(segments[k - 1].first, segments[k - 1].second, true, segments[k].first,
                     segments[k].second, true, joint))
      out.points.push_back(joint);
    else
      out.points.push_back(segments[k].first);
  }
  out.points.push_back(segments.back().second);
  return out;
}

bool EasyGradeCrossing(const EasyGradeShape& a, const EasyGradeShape& b, PointF near, PointF& out) {
  const ShapeWalk va(a, false), vb(b, false);
  const Polyline &pa = va.points(), &pb = vb.points();
  const bool ea = a.kind == kShapeLine, eb = b.kind == kShapeLine;
  bool found = false;
  for (size_t i = 1; i < pa.size(); ++i)
    for (size_t k = 1; k < pb.size(); ++k) {
      PointF c;
      if (SegmentCross(pa[i - 1], pa[i], ea, pb[k - 1], pb[k], eb, c)) Keep(c, near, found, out);
    }
  return found;
}

bool EasyGradeCircleCrossing(const EasyGradeShape& a, PointF centre, double radius, PointF near,
                             PointF& out) {
  const ShapeWalk view(a, false);
  const Polyline& p = view.points();
  const bool endless = a.kind == kShapeLine;
  bool found = false;
  for (size_t k = 1; k < p.size(); ++k) {
    const double ux = static_cast<double>(p[k].x) - p[k - 1].x;
    const double uy = static_cast<double>(p[k].y) - p[k - 1].y;
    const double uu = ux * ux + uy * uy;
    if (!(uu > 0)) continue;
    const double fx = static_cast<double>(p[k - 1].x) - centre.x;
    const double fy = static_cast<double>(p[k - 1].y) - centre.y;
    const double b = fx * ux + fy * uy, c = fx * fx + fy * fy - radius * radius;
    const double disc = b * b - uu * c;
    if (disc < 0) continue;
    for (const double t : {(-b - std::sqrt(disc)) / uu, (-b + std::sqrt(disc)) / uu}) {
      if (!endless && (t < -1e-9 || t > 1 + 1e-9)) continue;
      Keep({static_cast<float>(p[k - 1].x + t * ux), static_cast<float>(p[k - 1].y + t * uy)}, near,
           found, out);
    }
  }
  return found;
}

void EasyGradeTwoPointTransform(PointF a1, PointF a2, PointF b1, PointF b2, PointF* points,
                                size_t count) {
  const double ax = static_cast<double>(a2.x) - a1.x, ay = static_cast<double>(a2.y) - a1.y;
  const double bx = static_cast<double>(b2.x) - b1.x, by = static_cast<double>(b2.y) - b1.y;
  const double aa = ax * ax + ay * ay;
  if (std::sqrt(aa) < kTransformShortest || std::hypot(bx, by) < kTransformShortest) return;
  // The complex factor (b / a): scale and turn in one.
  const double re = (bx * ax + by * ay) / aa, im = (by * ax - bx * ay) / aa;
  for (size_t k = 0; k < count; ++k) {
    const double dx = static_cast<double>(points[k].x) - a1.x;
    const double dy = static_cast<double>(points[k].y) - a1.y;
    points[k] = {static_cast<float>(b1.x + dx * re - dy * im),
                 static_cast<float>(b1.y + dx * im + dy * re)};
  }
}

bool EasyGradeNormalLine(const EasyGradeShape& e, PointF p, PointF line[2]) {
  if (e.kind == kShapeArc) {
    line[0] = e.centre;
    line[1] = p;
    return true;
  }
  if ((e.kind != kShapeLine && e.kind != kShapeCurve) || e.points.size() < 2) return false;
  const PointF a = e.points.front(), b = e.points.back();
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double l = std::hypot(dx, dy);
  if (!(l > 0)) return false;
  const double length = EasyGradeShapeLength(e);
  line[0] = p;
  line[1] = {static_cast<float>(p.x - dy / l * length), static_cast<float>(p.y + dx / l * length)};
  return true;
}

bool EasyGradeNormalFoot(const EasyGradeShape& e, PointF p, PointF reference, PointF& out) {
  if (e.points.size() == 1) {
    out = reference;
    return true;
  }
  PointF line[2];
  if (!EasyGradeNormalLine(e, p, line)) return false;
  EasyGradeShape normal{kShapeLine, {line[0], line[1]}, {}};
  return EasyGradeCrossing(normal, e, reference, out);
}

bool EasyGradeElementShape(int16_t n, EasyGradeShape& shape) {
  shape = EasyGradeShape{};
  if (n <= 0) return false;
  const geometry::ValueGeom g = geometry::ElementGeomGet(n);
  switch (g.kind) {
    case geometry::kGeomLine: {
      const geometry::LineRec l = g.line();
      shape.kind = kShapeLine;
      shape.points = {{l.x, l.y}, {l.x + l.ux * l.length, l.y + l.uy * l.length}};
      return true;
    }
    case geometry::kGeomArc: {
      const geometry::ArcRec a = g.arc();
      shape.kind = kShapeArc;
      shape.points = ArcPoints(a);
      shape.centre = {a.cx, a.cy};
      return true;
    }
    case geometry::kGeomCurve: {
      int16_t count = static_cast<int16_t>(g.count());
      if (count < 2 || count > geometry::kCurveMaxThroughPoints) return false;
      std::vector<PointF> curve(static_cast<size_t>(geometry::kCurveMaxThroughPoints) + 1);
      std::copy(g.points(), g.points() + count + 1, curve.begin());
      geometry::CurvePointsResample(curve.data(), count, static_cast<int>(curve.size()));
      shape.kind = kShapeCurve;
      shape.points.assign(curve.begin(), curve.begin() + count);
      return true;
    }
    case geometry::kGeomPointList:
      if (g.count() < 1) return false;
      shape.kind = kShapePoints;
      shape.points.assign(g.points(), g.points() + g.count());
      return true;
    default: return false;
  }
}

namespace {

// The end numbers and positions of a link: base (the pattern as drawn) or
// current (the size being run, with the on-curve point).
struct LinkEnds {
  int16_t number[3] = {};
  PointF at[3];
};

void LinkEndsGet(const EasyGradeLink& l, size_t link, bool current, LinkEnds& e) {
  const EasyGradeState& s = EasyGradeStateGet();
  const auto& table = current ? s.working : s.points;
  const size_t i = static_cast<size_t>(l.start - 1), k = static_cast<size_t>(l.end - 1);
  e.number[0] = s.points[i].number;
  e.number[1] = s.points[k].number;
  e.at[0] = {table[i].x, table[i].y};
  e.at[1] = {table[k].x, table[k].y};
  e.number[2] = 0;
  const int16_t on = s.linkMarks[link][kMarkOnCurve];
  if (on == 0) return;
  // A temporary point of a mirrored segment is found by its slot: several
  // segments may carry one number.
  const int16_t slot = s.linkMarks[link][kMarkOnCurveSlot];
  if (slot >= 1 && static_cast<size_t>(slot) <= std::min(s.points.size(), table.size()) &&
      s.points[static_cast<size_t>(slot - 1)].number == -std::abs(on)) {
    const EasyGradePoint& p = table[static_cast<size_t>(slot - 1)];
    e.number[2] = p.number;
    e.at[2] = {p.x, p.y};
    return;
  }
  for (size_t j = 0; j < s.points.size(); ++j)
    if (s.points[j].number == -std::abs(on)) {
      e.number[2] = table[j].number;
      e.at[2] = {table[j].x, table[j].y};
      return;
    }
}

// Writes evened curve points back to the element when they differ from
// the stored through-points.
void CurveWriteBack(int16_t element, const std::vector<PointF>& through) {
  const geometry::ValueGeom g = geometry::ElementGeomGet(element);
  if (g.kind != geometry::kGeomCurve || g.count() < 2) return;
  const geometry::PointF trim = g.point(g.count());
  bool same = g.count() == static_cast<int>(through.size()) && trim.x == 0 && trim.y == 0;
  for (size_t k = 0; same && k < through.size(); ++k)
    same = g.point(static_cast<int>(k)).x == through[k].x &&
           g.point(static_cast<int>(k)).y == through[k].y;
  if (same) return;
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (store::ElementGet(1, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return;
  if (kind != store::kKindCurve) return;
  for (size_t k = 0; k < through.size(); ++k) {
    sc.rec[2 * k] = through[k].x;
    sc.rec[2 * k + 1] = through[k].y;
  }
  sc.rec[2 * through.size()] = sc.rec[2 * through.size() + 1] = 0;
  sc.aux[0] = static_cast<int16_t>(through.size());
  int16_t number = element;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
}

}  // namespace

int16_t EasyGradeLinkElementBuild(int16_t mode, int16_t link, EasyGradeShape& shape,
                                  int16_t& element, int16_t size) {
  EasyGradeState& s = EasyGradeStateGet();
  shape = EasyGradeShape{};
  if (s.links.size() >= static_cast<size_t>(kLinksMax)) return kBuildRefused;
  if (link < 1 || static_cast<size_t>(link) > s.links.size()) return kBuildRefused;
  const size_t li = static_cast<size_t>(link - 1);
  const EasyGradeLink l = s.links[li];
  EasyGradeShape base;
  if (!EasyGradeElementShape(l.element, base)) return kBuildRefused;
  if (mode == kBuildStore && base.kind == kShapeCurve) CurveWriteBack(l.element, base.points);
  if (s.linkMarks.size() <= li) s.linkMarks.resize(s.links.size());
  LinkEnds now, was;
  LinkEndsGet(l, li, true, now);
  if (now.number[0] == 0 || now.number[1] == 0)
    return now.number[0] == 0 && now.number[1] == 0 ? kBuildNoNumber : kBuildRefused;
  LinkEndsGet(l, li, false, was);
  const PointF S0 = was.at[0], E0 = was.at[1], S1 = now.at[0], E1 = now.at[1];
  shape = base;
  auto whole = [&] {
    EasyGradeTwoPointTransform(S0, E0, S1, E1, shape.points.data(), shape.points.size());
    shape.centre = base.centre;
    EasyGradeTwoPointTransform(S0, E0, S1, E1, &shape.centre, 1);
  };
  const std::array<int16_t, 5>& marks = s.linkMarks[li];
  const float width = li < s.linkWidths.size() ? s.linkWidths[li] : 0.0f;
  if (was.number[0] == was.number[1]) {
    // A closed element whose ends carry one number moves with that point.
    const float dx = S1.x - S0.x, dy = S1.y - S0.y;
    for (PointF& p : shape.points) p = {p.x + dx, p.y + dy};
    shape.centre = {base.centre.x + dx, base.centre.y + dy};
  } else if (marks[1] == 1) {
    const EasyGradeShape copy = EasyGradeParallel(base, width, marks[2]);
    const EasyGradeShape part = EasyGradePartBetween(copy, S1, E1);
    constexpr double kOnElement = 0.01;
    double unused = 0;
    if (part.points.size() >= 2 && Dist(EasyGradeFoot(part, S1, &unused), S1) < kOnElement &&
        Dist(EasyGradeFoot(part, E1, &unused), E1) < kOnElement)
      shape = part;
    else
      whole();
  } else if (now.number[2] == 0 || base.kind != kShapeCurve) {
    whole();
  } else {
    const PointF C1 = now.at[2];
    PointF F;
    size_t j = 0;
    if (EasyGradeNormalFoot(base, C1, C1, F)) {
      double best = 9999.0;
      for (size_t k = 0; k < base.points.size(); ++k) {
        const double d = Dist(base.points[k], F);
        if (d <= best) {
          best = d;
          j = k + 1;
        }
      }
    }
    if (j <= 1 || j >= base.points.size()) {
      whole();
    } else {
      EasyGradeTwoPointTransform(S0, F, S1, C1, shape.points.data(), j);
      EasyGradeTwoPointTransform(F, E0, C1, E1, shape.points.data() + j, shape.points.size() - j);
    }
  }
  element = 0;
  if (mode == kBuildStore) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    if (store::ElementGet(1, l.element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0)
      return kBuildRefused;
    sc.attrs[store::kAttrSize] = size;
    int16_t storeKind = kind;
    if (shape.kind == kShapeLine) {
      sc.rec[0] = shape.points[0].x;
      sc.rec[1] = shape.points[0].y;
      sc.rec[2] = shape.points[1].x;
      sc.rec[3] = shape.points[1].y;
      storeKind = store::kKindLine;
    } else if (shape.kind == kShapeCurve) {
      for (size_t k = 0; k < shape.points.size(); ++k) {
        sc.rec[2 * k] = shape.points[k].x;
        sc.rec[2 * k + 1] = shape.points[k].y;
      }
      sc.rec[2 * shape.points.size()] = sc.rec[2 * shape.points.size() + 1] = 0;
      sc.aux[0] = static_cast<int16_t>(shape.points.size());
    } else {
      // Arcs and offset parts are kept as the curve through their points.
      const size_t n = std::min<size_t>(shape.points.size(), geometry::kCurveMaxThroughPoints);
      for (size_t k = 0; k < n; ++k) {
        const PointF p = shape.points[k * (shape.points.size() - 1) / std::max<size_t>(n - 1, 1)];
        sc.rec[2 * k] = p.x;
        sc.rec[2 * k + 1] = p.y;
      }
      sc.rec[2 * n] = sc.rec[2 * n + 1] = 0;
      sc.aux[0] = static_cast<int16_t>(n);
      storeKind = store::kKindCurve;
    }
    if (store::ElementStore(1, storeKind, sc.attrs, sc.rec, sc.aux, &element) != 0)
      return kBuildRefused;
  }
  return kBuildDone;
}

namespace {

// The point kLookAlong along a link's element from the end at point slot c.
PointF LookAlong(const EasyGradeShape& e, PointF from) {
  return EasyGradePointAlong(e, kLookAlong, from);
}

// The links at each point slot, in table order, kept while the links stay
// as they are.
const std::vector<std::vector<int16_t>>& LinksAt() {
  static std::vector<std::vector<int16_t>> at;
  static int32_t version = -1;
  static size_t count = 0;
  const EasyGradeState& s = EasyGradeStateGet();
  if (version == s.linksVersion && count == s.links.size() && at.size() == s.points.size() + 1)
    return at;
  at.assign(s.points.size() + 1, {});
  for (size_t k = 0; k < s.links.size(); ++k) {
    const EasyGradeLink& l = s.links[k];
    for (const int16_t slot : {l.start, l.end}) {
      if (slot < 1 || static_cast<size_t>(slot) >= at.size()) continue;
      std::vector<int16_t>& list = at[static_cast<size_t>(slot)];
      if (list.empty() || list.back() != static_cast<int16_t>(k + 1))
        list.push_back(static_cast<int16_t>(k + 1));
    }
  }
  version = s.linksVersion;
  count = s.links.size();
  return at;
}

struct Candidate {
  int16_t link = 0;  // 1-based
  int16_t to = 0;    // the point slot it leads to
};

struct Level {
  int16_t at = 0, previous = 0;
  int16_t via = 0;  // the link that led here
  std::array<Candidate, kCandidatesMax> candidates{};
  int count = 0;
  int next = 0;         // candidates are tried from the last
  double turnIn = 0.0;  // the turn onto `via`, when there was a link before it
};

// A point position a search read.
struct SlotRead {
  int16_t slot = 0;
  PointF at;
};

PointF SlotAt(int16_t slot) {
  const EasyGradePoint& p = EasyGradeStateGet().points[static_cast<size_t>(slot - 1)];
  return {p.x, p.y};
}

// SlotAt for a search, which records what it read in reads.
PointF SlotRecorded(int16_t slot, std::vector<SlotRead>& reads) {
  const PointF at = SlotAt(slot);
  if (reads.empty() || reads.back().slot != slot) reads.push_back({slot, at});
  return at;
}

// The shapes of the elements the outline search has read, and the points
// it looked at along them, kept while nothing is written to the work files
// and the drawing stays the same: one search turns at the same joints again
// and again, and line after line follows the same outlines.
struct KnownShape {
  int8_t state = 0;  // 0 not read, 1 read, 2 no shape the outlines use
  EasyGradeShape shape;
  int8_t looks = 0;
  std::array<PointF, 2> lookFrom{};
  // The directions from the end looked from to the point looked at, and back.
  std::array<double, 2> away{}, back{};
};
struct KnownShapes {
  uint64_t stamp = 0;
  uint32_t generation = 0;
  std::vector<std::unique_ptr<KnownShape>> of;  // by element number; each stays put
};

KnownShapes& Known() {
  static KnownShapes known;
  return known;
}

// Forgets the known shapes when the work files were written or the drawing
// replaced since; a search asks once before it starts, since it writes
// nothing itself.
void KnownShapesCheck() {
  KnownShapes& known = Known();
  const uint64_t stamp = store::PagedFileWriteStamp();
  const uint32_t generation = store::DrawingGeneration();
  if (stamp != known.stamp || generation != known.generation) {
    known.of.clear();
    known.stamp = stamp;
    known.generation = generation;
  }
}

KnownShape* KnownShapeOf(int16_t element) {
  KnownShapes& known = Known();
  if (element <= 0) return nullptr;
  const size_t n = static_cast<size_t>(element);
  if (known.of.size() <= n) known.of.resize(n + 1);
  if (!known.of[n]) known.of[n] = std::make_unique<KnownShape>();
  KnownShape& k = *known.of[n];
  if (k.state == 0) k.state = EasyGradeElementShape(element, k.shape) ? 1 : 2;
  return k.state == 1 ? &k : nullptr;
}

bool SamePoint(PointF a, PointF b) { return std::memcmp(&a, &b, sizeof(PointF)) == 0; }

// Where a known shape runs from `from` (LookAlong), each end looked at once:
// the slot of its directions.
size_t KnownLook(KnownShape& k, PointF from) {
  for (int8_t i = 0; i < k.looks; ++i)
    if (SamePoint(k.lookFrom[static_cast<size_t>(i)], from)) return static_cast<size_t>(i);
  const PointF at = LookAlong(k.shape, from);
  const size_t slot = k.looks < 2 ? static_cast<size_t>(k.looks++) : 1;
  k.lookFrom[slot] = from;
  k.away[slot] = Direction(from, at);
  k.back[slot] = Direction(at, from);
  return slot;
}

KnownShape* LinkKnown(int16_t link) {
  return KnownShapeOf(EasyGradeStateGet().links[static_cast<size_t>(link - 1)].element);
}

bool LinkShape(int16_t link, EasyGradeShape& shape) {
  const KnownShape* k = LinkKnown(link);
  shape = k != nullptr ? k->shape : EasyGradeShape{};
  return k != nullptr;
}

// The turn from the element `in` (arriving at c) to `out` (leaving c).
bool TurnAt(int16_t in, int16_t out, int16_t c, double& turn, std::vector<SlotRead>& reads) {
  KnownShape* a = LinkKnown(in);
  KnownShape* b = LinkKnown(out);
  if (a == nullptr || b == nullptr) return false;
  const PointF at = SlotRecorded(c, reads);
  turn = Turn(b->away[KnownLook(*b, at)], a->back[KnownLook(*a, at)]);
  return true;
}

}  // namespace

namespace {

// What the search between two point slots found, whatever the mode: the
// chain of links and, for a chain of two or more, its outline in the
// pattern as drawn. Kept with what it read, so that it can be used again
// while the links, the elements and every point position it read stay as
// they were: an outline is often asked for as drawn and then in the size
// being run.
struct Search {
  int16_t from = 0, to = 0;
  uint64_t stamp = 0;
  uint32_t generation = 0;
  int32_t linksVersion = 0;
  size_t links = 0, points = 0;
  std::vector<SlotRead> reads;
  bool found = false;
  std::array<int16_t, kChainMax> chain{};
  size_t count = 0;
  EasyGradeShape drawn;
  uint64_t lastUse = 0;
};
constexpr size_t kSearchesKept = 4;

bool SearchHolds(const Search& m, int16_t from, int16_t to) {
  const EasyGradeState& s = EasyGradeStateGet();
  if (m.from != from || m.to != to || m.stamp != store::PagedFileWriteStamp() ||
      m.generation != store::DrawingGeneration() || m.linksVersion != s.linksVersion ||
      m.links != s.links.size() || m.points != s.points.size())
    return false;
  for (const SlotRead& r : m.reads)
    if (r.slot < 1 || static_cast<size_t>(r.slot) > s.points.size() ||
        !SamePoint(SlotAt(r.slot), r.at))
      return false;
  return true;
}

// Depth-first over the links from slot i1 to slot i2, turning less than
// kTurnMax at each joint.
void SearchRun(int16_t i1, int16_t i2, Search& m) {
  EasyGradeState& s = EasyGradeStateGet();
  m = Search{};
  m.from = i1;
  m.to = i2;
  m.stamp = store::PagedFileWriteStamp();
  m.generation = store::DrawingGeneration();
  m.linksVersion = s.linksVersion;
  m.links = s.links.size();
  m.points = s.points.size();
  const PointF baseA = SlotRecorded(i1, m.reads), baseB = SlotRecorded(i2, m.reads);
  KnownShapesCheck();
  std::vector<Level> levels;
  levels.reserve(static_cast<size_t>(kChainMax) + 1);
  const std::vector<std::vector<int16_t>>& linksAt = LinksAt();
  auto expand = [&](int16_t at, int16_t previous, int16_t via, double turn) {
    Level level{at, previous, via, {}, 0, 0, turn};
    static const std::vector<int16_t> kNone;
    const std::vector<int16_t>& here =
        static_cast<size_t>(at) < linksAt.size() ? linksAt[static_cast<size_t>(at)] : kNone;
    for (const int16_t index : here) {
      if (level.count >= kCandidatesMax) break;
      const size_t k = static_cast<size_t>(index - 1);
      const EasyGradeLink& l = s.links[k];
      int16_t to = 0;
      if (l.start == at)
        to = l.end;
      else if (l.end == at)
        to = l.start;
      else
        continue;
      if (to == previous && previous != 0) continue;
      level.candidates[static_cast<size_t>(level.count++)] = {static_cast<int16_t>(k + 1), to};
    }
    level.next = level.count - 1;
    levels.push_back(level);
  };
  expand(i1, 0, 0, 0.0);
  bool found = false;
  while (!levels.empty() && !found) {
    Level& level = levels.back();
    if (level.next < 0) {
      levels.pop_back();
      continue;
    }
    const Candidate c = level.candidates[static_cast<size_t>(level.next--)];
    double turn = 0;
    if (levels.size() > 1)
      if (!TurnAt(level.via, c.link, level.at, turn, m.reads) || std::fabs(turn) >= kTurnMax)
        continue;
    if (c.to == i2) {
      levels.push_back(Level{c.to, level.at, c.link, {}, 0, -1, turn});
      found = true;
      break;
    }
    if (levels.size() + 1 > static_cast<size_t>(kChainMax)) break;
    expand(c.to, level.at, c.link, turn);
  }
  m.found = found;
  if (!found) return;
  for (size_t k = 1; k < levels.size() && m.count < m.chain.size(); ++k)
    m.chain[m.count++] = levels[k].via;
  if (m.count == 1) return;
  static const EasyGradeShape kNoShape;
  auto shapeOf = [&](size_t k) -> const EasyGradeShape& {
    const KnownShape* known = LinkKnown(m.chain[k]);
    return known != nullptr ? known->shape : kNoShape;
  };
  bool straight = true;
  for (size_t k = 0; k < m.count && straight; ++k) {
    if (shapeOf(k).kind != kShapeLine) straight = false;
    // The search measured the turn onto each link of the chain after the first.
    if (k > 0 && std::fabs(levels[k + 1].turnIn) > kStraightTurn) straight = false;
  }
  EasyGradeShape& path = m.drawn;
  if (straight) {
    path.kind = kShapeLine;
    path.points = {baseA, baseB};
    return;
  }
  // The links' points end to end, each from the end at its joint.
  Polyline points;
  for (size_t k = 0; k < m.count; ++k) {
    const ShapeWalk view(shapeOf(k), false);
    const Polyline& p = view.points();
    if (p.empty()) continue;
    const PointF from = SlotRecorded(levels[k].at, m.reads);
    const bool back = Dist(p.back(), from) < Dist(p.front(), from);
    const size_t skip = points.empty() ? 0 : 1;
    points.reserve(points.size() + p.size());
    if (back)
      points.insert(points.end(), p.rbegin() + static_cast<std::ptrdiff_t>(skip), p.rend());
    else
      points.insert(points.end(), p.begin() + static_cast<std::ptrdiff_t>(skip), p.end());
  }
  const std::vector<double> at = Lengths(points);
  const Walk w{points, at, nullptr};
  path.kind = kShapeCurve;
  path.points.reserve(kChainPoints);
  for (int k = 0; k < kChainPoints; ++k)
    path.points.push_back(w.point(w.length() * k / (kChainPoints - 1)));
}

// The search from slot i1 to slot i2, run again only when what it read
// has changed.
const Search& SearchBetween(int16_t i1, int16_t i2) {
  static std::array<Search, kSearchesKept> kept;
  static uint64_t clock = 0;
  ++clock;
  for (Search& m : kept)
    if (m.lastUse != 0 && SearchHolds(m, i1, i2)) {
      m.lastUse = clock;
      return m;
    }
  Search& oldest =
      *std::min_element(kept.begin(), kept.end(),
                        [](const Search& x, const Search& y) { return x.lastUse < y.lastUse; });
  SearchRun(i1, i2, oldest);
  oldest.lastUse = clock;
  return oldest;
}

}  // namespace

int16_t EasyGradeOutlinePath(int16_t mode, int16_t a, int16_t b, EasyGradeShape& path,
                             PointF ends[2]) {
  EasyGradeState& s = EasyGradeStateGet();
  path = EasyGradeShape{};
  EasyGradePointArgs ra, rb;
  ra.number[0] = a;
  rb.number[0] = b;
  if (a == 0 || b == 0 || EasyGradePointSet(kPointMainOf, ra) != 0 || ra.count == 0 ||
      EasyGradePointSet(kPointMainOf, rb) != 0 || rb.count == 0 || ra.index < 1 || rb.index < 1)
    return kOutlineUnresolved;
  const int16_t i1 = ra.index, i2 = rb.index;
  const PointF baseA = SlotAt(i1), baseB = SlotAt(i2);
  if (mode == kOutlineBase) {
    ends[0] = baseA;
    ends[1] = baseB;
  } else {
    ends[0] = {s.working[static_cast<size_t>(i1 - 1)].x, s.working[static_cast<size_t>(i1 - 1)].y};
    ends[1] = {s.working[static_cast<size_t>(i2 - 1)].x, s.working[static_cast<size_t>(i2 - 1)].y};
  }
  const Search& found = SearchBetween(i1, i2);
  if (!found.found) {
    path.kind = kShapeLine;
    path.points = {ends[0], ends[1]};
    return kOutlineStraight;
  }
  if (found.count == 1) {
    if (mode == kOutlineBase) {
      KnownShapesCheck();
      LinkShape(found.chain[0], path);
    } else {
      int16_t unused = 0;
      if (EasyGradeLinkElementBuild(kBuildQuery, found.chain[0], path, unused) != kBuildDone) {
        path.kind = kShapeLine;
        path.points = {ends[0], ends[1]};
      }
    }
    return kOutlineFound;
  }
  path = found.drawn;
  if (mode != kOutlineBase)
    EasyGradeTwoPointTransform(baseA, baseB, ends[0], ends[1], path.points.data(),
                               path.points.size());
  return kOutlineFound;
}

}  // namespace easyorder
