// The one service through which the armhole and sleeve tool shapes every curve it lets the user
// edit.
#include "sleeve/cap/cap_curve_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"

namespace sleeve {
namespace {

// Shapes, measures and draws an editable curve in two forms that share one CurveEdit: a free run
// of points, handled by CapCurveEdit, and two quadratic arcs held by a frame, handled by
// BezierCurveEdit. The frame stores six points as x, y pairs in the order of FramePoint. Edits of
// the free points rebuild the frame from them, while edits of the two-arc frame rebuild points and
// length through BezierBuild. Lengths are taken on the smoothed expansion, not on the chords
// between the points. The drawing modes first collect sketch items, then draw them, and leave the
// curve as it is.
constexpr int16_t kSmoothLevel = 3;
constexpr float kTiny = 0.0001f;
constexpr float kParallel = 0.001f;
constexpr float kLengthTolerance = 0.0001f;
constexpr int kPushesMax = 100;
constexpr int kArcIterationsMax = 1000;
constexpr float kShortArc = 0.001f;
constexpr int16_t kEvenPoints = 6;
enum FramePoint { kCorner = 0, kStart = 1, kEnd = 2, kApex = 3, kHandle1 = 4, kHandle2 = 5 };
// The looks of the drawing modes.
constexpr int16_t kSketchColour = 7;
constexpr int16_t kSketchEraseColour = 0;
constexpr int16_t kCurvePen = 5;
constexpr int16_t kArcsPen = 2;
constexpr int16_t kEndMarkPen = 14;
constexpr int16_t kInnerMarkPen = 13;
constexpr int kMarkedPoints = 6;
constexpr float kTickShare = 0.2f;  // the corner ticks reach a fifth of the way

PointF At(const float* frame, int k) { return PointF{frame[2 * k], frame[2 * k + 1]}; }
void Put(float* frame, int k, PointF p) {
  frame[2 * k] = p.x;
  frame[2 * k + 1] = p.y;
}
PointF Mid(PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; }
float Dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Where the line through a1, a2 meets the line through b1, b2 (unit
// directions' cross product at least 0.001).
bool LinesMeet(PointF a1, PointF a2, PointF b1, PointF b2, PointF& out) {
  const double ax = a2.x - a1.x, ay = a2.y - a1.y, bx = b2.x - b1.x, by = b2.y - b1.y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la < kTiny || lb < kTiny) return false;
  // Dividing by both lengths makes det the sine of the angle between the lines, so lines less than
  // about 0.06 degrees apart count as parallel whatever their length.
  const double det = (ax * by - ay * bx) / (la * lb);
  if (std::fabs(det) < kParallel) return false;
  // t counts in lengths of a1-a2 and is not limited to 0..1, so a meeting point on the
  // prolongation of either segment is accepted.
  const double t = ((b1.x - a1.x) * by - (b1.y - a1.y) * bx) / (ax * by - ay * bx);
  out = PointF{float(a1.x + t * ax), float(a1.y + t * ay)};
  return true;
}

std::vector<PointF> Expanded(const PointF* points, int16_t count) {
  std::vector<PointF> curve(points, points + count);
  curve.push_back(PointF{});  // the trim pair: none
  curve.push_back(PointF{});
  // The smoothing level is shared state: it is set to a fixed value so that lengths do not depend
  // on the current setting, and must be put back before returning.
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(kSmoothLevel);
  std::vector<PointF> out(geometry::kCurveExpandCapacity);
  int n = 0;
  geometry::CurveExpand(curve.data(), count, out.data(), static_cast<int>(out.size()), n);
  geometry::CurveSmoothLevelSet(level);
  out.resize(static_cast<size_t>(n));
  return out;
}

float PolylineLength(const std::vector<PointF>& p) {
  double sum = 0;
  for (size_t i = 1; i < p.size(); ++i) sum += Dist(p[i - 1], p[i]);
  return static_cast<float>(sum);
}

// The per-axis scaling that keeps `fixed` and carries `from` onto `to` (an
// axis on which from and fixed agree keeps its factor 1).
PointF AxisScale(PointF p, PointF fixed, PointF from, PointF to) {
  // With fixed 0, from 10 and to 12, a value of 5 becomes 0 + 5 * 12 / 10 = 6. The fixed value
  // stays where it is and from lands exactly on to.
  auto axis = [](float v, float f, float a, float b) {
    return std::fabs(a - f) < 1e-6f ? v : f + (v - f) * (b - f) / (a - f);
  };
  return PointF{axis(p.x, fixed.x, from.x, to.x), axis(p.y, fixed.y, from.y, to.y)};
}

// The requested position with one axis held at the old point: kAxisKeepY ignores e.y and
// kAxisKeepX ignores e.x, while other axis values take both coordinates.
PointF Constrained(const CurveEdit& e, PointF old) {
  PointF p{e.x, e.y};
  if (e.axis == kAxisKeepY) p.y = old.y;
  if (e.axis == kAxisKeepX) p.x = old.x;
  return p;
}

void LengthFailedTell() {
  store::NoticeBoxShow(SleeveTextGet(SleeveText::kCurveLengthFailed),
                       SleeveTextGet(SleeveText::kCurveLengthTitle));
}

// Six equally spaced points along the curve (fewer points when it cannot
// be divided: the curve stays).
void EvenOut(PointF* points, int16_t& count) {
  store::ValueHandle divided;
  if (geometry::ChainEqualDivide(geometry::CurveValueMake(PointsValue(points, count)), kEvenPoints,
                                 divided) != 0)
    return;
  const geometry::ValueGeom g = geometry::ValueGeomGet(divided);
  // Points and count are written only after the divided curve has passed these checks, so a failed
  // division leaves both unchanged.
  if (g.kind != store::kValueCurve || g.count() < 2 || g.count() > kCurvePointsMax) return;
  count = static_cast<int16_t>(g.count());
  for (int i = 0; i < count; ++i) points[i] = g.point(i);
  // Two zero points follow the last one as the empty trim pair, so the array needs room for count
  // + 2 points.
  points[count] = points[count + 1] = PointF{};
}

// ---- the two-arc form ----

// The curve of the frame: two quadratic arcs of 9 points joined at the apex
// and divided into six equal steps.
void BezierBuild(const float* frame, PointF* points, int16_t& count, float& length) {
  PointF a1[10], a2[10];
  geometry::BezierSplitHalf(At(frame, kHandle1), At(frame, kStart), At(frame, kApex), a1);
  geometry::BezierSplitHalf(At(frame, kHandle2), At(frame, kApex), At(frame, kEnd), a2);
  const std::vector<PointF> first(a1, a1 + 9), second(a2, a2 + 9);
  std::vector<PointF> joined;
  // An arc of almost no length, as when the apex sits on an end, is left out so that its nearly
  // coincident points do not enter the curve. When both are that short, the second is used alone.
  if (PolylineLength(first) < kShortArc) {
    joined = second;
  } else if (PolylineLength(second) < kShortArc) {
    joined = first;
  } else {
    joined = first;
    // The second arc's first point is the apex, which already ends the first arc, so it is
    // skipped: 9 + 8 gives 17 points.
    joined.insert(joined.end(), second.begin() + 1, second.end());
  }
  store::ValueHandle divided;
  const store::ValueHandle curve =
      geometry::CurveValueFromList(PointsValue(joined.data(), static_cast<int>(joined.size())));
  const geometry::ValueGeom g = geometry::ChainEqualDivide(curve, kEvenPoints, divided) == 0
                                    ? geometry::ValueGeomGet(divided)
                                    : geometry::ValueGeom{};
  // Without a usable division the joined arc points are taken as they are, up to kCurvePointsMax
  // of them.
  if (g.kind == store::kValueCurve && g.count() >= 2 && g.count() <= kCurvePointsMax) {
    count = static_cast<int16_t>(g.count());
    for (int i = 0; i < count; ++i) points[i] = g.point(i);
  } else {
    count = static_cast<int16_t>(std::min<size_t>(joined.size(), kCurvePointsMax));
    for (int i = 0; i < count; ++i) points[i] = joined[static_cast<size_t>(i)];
  }
  points[count] = points[count + 1] = PointF{};
  length = CurveLengthOf(points, count);
}

// Keeps the apex at the same share of the handle line after the handles have moved. The new
// handles must already be in the frame, and the old ones are passed in. An apex 3 from the first
// handle on a line of 10 ends up 6 from it when the line has become 20 long.
void ApexReplace(float* frame, PointF oldH1, PointF oldH2) {
  Put(frame, kApex,
      ControlPointRescale(oldH1, oldH2, At(frame, kApex), At(frame, kHandle1),
                          At(frame, kHandle2)));
}

// The foot of p on the line a-b.
PointF Foot(PointF p, PointF a, PointF b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  // Ends less than 1e-6 apart give no direction, so a itself is the answer. Otherwise t is not
  // limited, and the foot may lie beyond a or b.
  if (l2 < 1e-12) return a;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  return PointF{float(a.x + t * dx), float(a.y + t * dy)};
}

// Whether p lies on the segment a-b (within a small tolerance).
bool Between(PointF p, PointF a, PointF b) {
  // On the segment the two parts add up to the whole, as 3 + 7 = 10; off it the way through p is
  // longer than the segment.
  return Dist(a, p) + Dist(p, b) <= Dist(a, b) + kLengthTolerance;
}

// The distance of p from the line through the segment of the polyline
// nearest to it.
float NearestSegmentLineDistance(const std::vector<PointF>& e, PointF p) {
  // The nearest segment is chosen by the distance to the segment itself, but the result is the
  // distance to its whole line. The list needs at least two points, because e[best + 1] is read
  // after the loop; BezierFit makes sure of four.
  size_t best = 0;
  float bestD = 1e30f;
  for (size_t i = 0; i + 1 < e.size(); ++i) {
    const float d = Dist(p, Foot(p, e[i], e[i + 1]));
    const PointF f = Foot(p, e[i], e[i + 1]);
    const float onSegment =
        Between(f, e[i], e[i + 1]) ? d : std::min(Dist(p, e[i]), Dist(p, e[i + 1]));
    if (onSegment < bestD) {
      bestD = onSegment;
      best = i;
    }
  }
  return Dist(p, Foot(p, e[best], e[best + 1]));
}

// The frame whose two arcs follow the current curve best: the apex at the
// middle of one expanded segment, the handles where that segment's line
// meets the end tangents.
int16_t BezierFit(const CurveEdit& e) {
  const std::vector<PointF> ex = Expanded(e.points, *e.count);
  const size_t m = ex.size();
  if (m < 4) return 1;
  PointF corner{};
  if (!LinesMeet(ex[0], ex[1], ex[m - 2], ex[m - 1], corner)) return 1;
  float best = 999999.875f;
  float chosen[12];
  bool found = false;
  // The first and last segments are left out because they lie along the end tangents that the
  // handles are to be found on. With m = 10, i runs from 1 to 7.
  for (size_t i = 1; i + 2 < m; ++i) {
    PointF h1{}, h2{};
    // Both handles must fall between the corner and their end of the curve; a segment whose line
    // meets the tangents outside that stretch gives no candidate.
    if (!LinesMeet(ex[i], ex[i + 1], corner, ex[0], h1) ||
        !LinesMeet(ex[i], ex[i + 1], corner, ex[m - 1], h2) || !Between(h1, corner, ex[0]) ||
        !Between(h2, corner, ex[m - 1]))
      continue;
    float frame[12];
    Put(frame, kCorner, corner);
    Put(frame, kStart, ex[0]);
    Put(frame, kEnd, ex[m - 1]);
    Put(frame, kApex, Mid(ex[i], ex[i + 1]));
    Put(frame, kHandle1, h1);
    Put(frame, kHandle2, h2);
    PointF candidate[kCurveSlotPoints];
    int16_t n = 0;
    float length = 0;
    BezierBuild(frame, candidate, n, length);
    float sum = 0;
    // The score adds up how far the candidate's inner points lie from the current curve. The two
    // end points are left out, as the frame takes them from that curve anyway.
    for (int k = 1; k + 1 < n; ++k) sum += NearestSegmentLineDistance(ex, candidate[k]);
    if (sum < best) {
      best = sum;
      std::memcpy(chosen, frame, sizeof chosen);
      found = true;
    }
  }
  if (!found) return 1;
  // The frame and points are first written here, so each return of 1 above leaves the edit as it
  // was.
  std::memcpy(e.frame, chosen, sizeof chosen);
  BezierBuild(e.frame, e.points, *e.count, *e.length);
  return 0;
}

int16_t BezierLengthSet(const CurveEdit& e) {
  float saved[12];
  std::memcpy(saved, e.frame, sizeof saved);
  // Taken before the loop because the final BezierBuild overwrites *e.length with the length
  // reached.
  const float target = *e.length;
  PointF scratch[kCurveSlotPoints];
  for (int i = 0; i < kArcIterationsMax; ++i) {
    int16_t n = 0;
    float l = 0;
    // Trials go into scratch; only a frame that meets the length is built into the caller's
    // points.
    BezierBuild(e.frame, scratch, n, l);
    const float err = l - target;
    if (std::fabs(err) < kLengthTolerance) {
      BezierBuild(e.frame, e.points, *e.count, *e.length);
      return 0;
    }
    const PointF c = At(e.frame, kCorner), s = At(e.frame, kStart), t = At(e.frame, kEnd);
    const float ls = Dist(c, s), lt = Dist(c, t);
    if (ls < kTiny || lt < kTiny) break;
    const PointF h1 = At(e.frame, kHandle1), h2 = At(e.frame, kHandle2);
    // A curve too long by err has each handle moved by err away from the corner, which flattens
    // the arcs; one too short has them moved towards it. With err 0.5, corner (0, 0) and start
    // (10, 0), the first handle goes from (4, 0) to (4.5, 0).
    Put(e.frame, kHandle1, PointF{h1.x + err * (s.x - c.x) / ls, h1.y + err * (s.y - c.y) / ls});
    Put(e.frame, kHandle2, PointF{h2.x + err * (t.x - c.x) / lt, h2.y + err * (t.y - c.y) / lt});
    ApexReplace(e.frame, h1, h2);
  }
  // On failure the old frame returns and the points are rebuilt from it, so *e.length ends as that
  // curve's length, not as the one asked for.
  std::memcpy(e.frame, saved, sizeof saved);
  BezierBuild(e.frame, e.points, *e.count, *e.length);
  LengthFailedTell();
  return 1;
}

int16_t LengthSet(const CurveEdit& e) {
  float savedFrame[12];
  std::memcpy(savedFrame, e.frame, sizeof savedFrame);
  PointF savedPoints[kCurveSlotPoints];
  std::memcpy(savedPoints, e.points, sizeof savedPoints);
  const int16_t savedCount = *e.count;
  for (int pushes = 0;; ++pushes) {
    const float err = CurveLengthOf(e.points, *e.count) - *e.length;
    if (std::fabs(err) < kLengthTolerance) break;
    // Each push is 0.4 of the remaining error: 2 too long moves the peak 0.8 towards the chord's
    // middle, while a negative error moves it away. The hundredth push is the last, and a push
    // that CurvePeakPush refuses ends the run as well.
    if (pushes >= kPushesMax || CurvePeakPush(e.points, *e.count, 0.4f * err) != 0) {
      std::memcpy(e.frame, savedFrame, sizeof savedFrame);
      std::memcpy(e.points, savedPoints, sizeof savedPoints);
      *e.count = savedCount;
      *e.length = CurveLengthOf(e.points, *e.count);
      LengthFailedTell();
      return 1;
    }
  }
  // Done once the points are final. If they give no corner, the frame keeps its former values.
  CurveFrameBuild(e.points, *e.count, e.frame);
  *e.length = CurveLengthOf(e.points, *e.count);
  return 0;
}

// Needs the drawing modes numbered in one run. CurveSketch tests both forms with it, so the Bezier
// drawing modes must fall in the same range or nothing is sketched for them.
bool DrawingMode(int16_t mode) { return mode >= kCurveDraw && mode <= kCurveDrawInner; }

}  // namespace

void CurveSketchDraw(const std::vector<CurveSketchItem>& items) {
  if (items.empty()) return;
  int16_t saved[6];
  store::DrawAttrsSave(saved);
  for (const CurveSketchItem& item : items) {
    display::DrawColourSet(item.colour);
    display::DrawAttrsCurrent().penKind = item.pen;
    // A style of 0 or less means the item has none of its own, and the current one stays.
    if (item.lineStyle > 0) display::DrawAttrsCurrent().lineStyle = item.lineStyle;
    store::ScreenPenWidthSet(item.width >= 0 ? item.width : 1);
    const size_t n = item.points.size();
    if (item.kind == CurveSketchItem::kMark) {
      // A mark uses only its first point, so a mark item must hold at least one.
      display::PointMarkDraw(item.points[0]);
    } else if (n == 2) {
      display::SegmentDraw(item.points.data());
    } else if (n > static_cast<size_t>(store::kCurveMaxPoints)) {
      // A curve's dense expansion: more points than a drawn curve takes,
      // so it is drawn as the polyline it already is.
      for (size_t i = 0; i + 1 < n; ++i) display::SegmentDraw(&item.points[i]);
    } else if (n > 2) {
      std::vector<PointF> curve = item.points;
      curve.push_back(PointF{});  // the trim pair: none
      curve.push_back(PointF{});
      const int16_t record[1] = {static_cast<int16_t>(n)};
      display::CurveDraw(curve.data(), record);
    }
  }
  store::DrawAttrsRestore(saved);
  // The width is set back to 1 whatever it was before the call.
  store::ScreenPenWidthSet(1);
}

std::vector<CurveSketchItem> CurveSketch(const CurveEdit& e, bool twoArcs) {
  std::vector<CurveSketchItem> items;
  if (!DrawingMode(e.mode) || *e.count < 2) return items;
  const int16_t colour = e.axis == kAxisFree ? kSketchEraseColour : kSketchColour;
  items.push_back(CurveSketchItem{CurveSketchItem::kCurve, colour, twoArcs ? kArcsPen : kCurvePen,
                                  std::vector<PointF>(e.points, e.points + *e.count)});
  if (e.mode == kCurveDraw) return items;
  const bool inner = e.mode == kCurveDrawInner;
  auto mark = [&](PointF p, int16_t pen) {
    items.push_back(CurveSketchItem{CurveSketchItem::kMark, colour, pen, {p}});
  };
  if (!twoArcs) {
    const int n = std::min<int>(*e.count, kMarkedPoints);
    for (int i = 0; i < n; ++i) {
      const bool end = i == 0 || i == kMarkedPoints - 1;
      if (end && inner) continue;
      mark(e.points[i], end ? kEndMarkPen : kInnerMarkPen);
    }
    return items;
  }
  for (int k = kCorner; k <= kHandle2; ++k) {
    const bool end = k == kStart || k == kEnd;
    if (end && inner) continue;
    mark(At(e.frame, k), end ? kEndMarkPen : kInnerMarkPen);
  }
  if (e.mode == kBezierDrawMarked) return items;
  const PointF apex = At(e.frame, kApex), corner = At(e.frame, kCorner);
  auto line = [&](PointF a, PointF b) {
    items.push_back(CurveSketchItem{CurveSketchItem::kLine, colour, kArcsPen, {a, b}});
  };
  // Each stroke covers the outer half of the way from the apex to a handle, leaving the
  // surroundings of the apex clear.
  for (int k : {kHandle1, kHandle2}) line(Mid(At(e.frame, k), apex), At(e.frame, k));
  for (int k : {kStart, kEnd}) {
    const PointF to = At(e.frame, k);
    // With the corner at (0, 0) and an end at (10, 5), the tick reaches (2, 1).
    line(corner, PointF{corner.x + kTickShare * (to.x - corner.x),
                        corner.y + kTickShare * (to.y - corner.y)});
  }
  return items;
}

// Carries r from the line p-q to the line x-y: its distance from p, scaled by the ratio of the two
// lengths, is laid off from x towards y. For p (0, 0), q (10, 0), r (4, 0), x (0, 0) and y (0, 5)
// the result is (0, 2). Only the distance of r counts, not its side, and a line of almost no
// length gives x.
PointF ControlPointRescale(PointF p, PointF q, PointF r, PointF x, PointF y) {
  const float xy = Dist(x, y), pq = Dist(p, q);
  if (xy < kTiny || pq < kTiny) return x;
  const float d = xy * Dist(p, r) / pq;
  return PointF{x.x + (y.x - x.x) / xy * d, x.y + (y.y - x.y) / xy * d};
}

float CurveLengthOf(const PointF* points, int16_t count) {
  if (count < 2) return 0;
  return PolylineLength(Expanded(points, count));
}

int16_t CurveFrameBuild(const PointF* points, int16_t count, float frame[12]) {
  if (count < 2) return 1;
  const std::vector<PointF> e = Expanded(points, count);
  const size_t m = e.size();
  if (m < 3) return 1;
  PointF corner{};
  // The last check that can fail; nothing has been written yet, so a caller that gets 1 still has
  // its old frame.
  if (!LinesMeet(e[0], e[1], e[m - 2], e[m - 1], corner)) return 1;
  size_t apex = 0;
  float best = 1000000.0f;
  // The apex is the expanded point nearest to the corner, and the first of several equally near
  // ones.
  for (size_t i = 0; i < m; ++i) {
    const float d = Dist(e[i], corner);
    if (d < best) {
      best = d;
      apex = i;
    }
  }
  // The apex tangent runs through the two points after the apex (the last
  // two points for an apex at the end).
  const size_t t1 = std::min(apex + 1, m - 2), t2 = t1 + 1;
  PointF h1{}, h2{};
  // An apex tangent parallel to an end tangent has no meeting point for a handle, so both handles
  // are put on the apex.
  if (!LinesMeet(e[t1], e[t2], corner, e[0], h1) || !LinesMeet(e[t1], e[t2], corner, e[m - 1], h2))
    h1 = h2 = e[apex];
  Put(frame, kCorner, corner);
  Put(frame, kStart, e[0]);
  Put(frame, kEnd, e[m - 1]);
  Put(frame, kApex, e[apex]);
  Put(frame, kHandle1, h1);
  Put(frame, kHandle2, h2);
  return 0;
}

int16_t CurvePeakPush(PointF* points, int16_t count, float step) {
  if (count < 3) return 1;
  const PointF a = points[0], b = points[count - 1];
  const double cx = b.x - a.x, cy = b.y - a.y, cl = std::hypot(cx, cy);
  if (cl < kTiny) return 1;
  int peak = 0;
  double far = -1;
  for (int i = 0; i < count; ++i) {
    // The cross product with the chord divided by its length gives the distance from the chord.
    // The strict comparison below keeps the first of several equally high points.
    const double d = std::fabs((points[i].x - a.x) * cy - (points[i].y - a.y) * cx) / cl;
    if (d > far) {
      far = d;
      peak = i;
    }
  }
  // The peak may not move further than its own height: at 2 from the chord a step of 2.5 is
  // refused in either direction. On a straight run each step other than zero is refused.
  if (std::fabs(step) > far) return 1;
  const PointF old = points[peak], m = Mid(a, b);
  const float toMid = Dist(old, m);
  if (toMid < kTiny) return 1;
  const PointF moved{old.x + step * (m.x - old.x) / toMid, old.y + step * (m.y - old.y) / toMid};
  // Points before the peak are scaled about the start and those after it about the end, so both
  // ends stay and the two sides follow the peak.
  for (int i = 1; i < peak; ++i) points[i] = AxisScale(points[i], a, old, moved);
  for (int i = peak + 1; i < count - 1; ++i) points[i] = AxisScale(points[i], b, old, moved);
  const PointF fromStart = AxisScale(old, a, old, moved), fromEnd = AxisScale(old, b, old, moved);
  // Both scalings normally carry the peak to moved. On an axis where the peak agrees with one end,
  // that end's scaling leaves it in place, and the mean gives half the step there.
  points[peak] = Mid(fromStart, fromEnd);
  return 0;
}

int16_t CapCurveEdit(const CurveEdit& e) {
  switch (e.mode) {
    case kCurveMeasure: *e.length = CurveLengthOf(e.points, *e.count); return 0;
    case kCurveEvenOut:
      // The points must be settled first, as the frame and the length are both derived from them.
      EvenOut(e.points, *e.count);
      CurveFrameBuild(e.points, *e.count, e.frame);
      *e.length = CurveLengthOf(e.points, *e.count);
      return 0;
    case kCurveLengthSet: return LengthSet(e);
    case kCurveDraw:
    case kCurveDrawMarked:
    case kCurveDrawMarkedToo:
    case kCurveDrawInner: CurveSketchDraw(CurveSketch(e, false)); return 0;
    case kCurveToTwoArcs: {
      // The copy changes only the mode; its pointers still reach the caller's frame, points and
      // length, so the result lands there.
      CurveEdit b = e;
      b.mode = kBezierHandlesReset;
      return BezierCurveEdit(b);
    }
    case kCurveCornerMove: {
      // The old positions are read before the frame is overwritten, because each rescale compares
      // the old line with the new one. This mode changes the frame only; points and length stay.
      const PointF oldCorner = At(e.frame, kCorner), oldH1 = At(e.frame, kHandle1),
                   oldH2 = At(e.frame, kHandle2);
      const PointF c = Constrained(e, oldCorner);
      Put(e.frame, kCorner, c);
      Put(e.frame, kHandle1,
          ControlPointRescale(oldCorner, At(e.frame, kStart), oldH1, c, At(e.frame, kStart)));
      Put(e.frame, kHandle2,
          ControlPointRescale(oldCorner, At(e.frame, kEnd), oldH2, c, At(e.frame, kEnd)));
      ApexReplace(e.frame, oldH1, oldH2);
      return 0;
    }
    case kCurveStartMove:
    case kCurveEndMove: {
      const int16_t n = *e.count;
      if (n < 2) return 1;
      const bool start = e.mode == kCurveStartMove;
      PointF& moving = start ? e.points[0] : e.points[n - 1];
      const PointF fixed = start ? e.points[n - 1] : e.points[0];
      // from is a copy because moving refers into the array that the loop rewrites; read directly,
      // it would change as soon as its own point was scaled and spoil the scaling of the rest.
      const PointF from = moving, to = Constrained(e, moving);
      for (int i = 0; i < n; ++i) e.points[i] = AxisScale(e.points[i], fixed, from, to);
      CurveFrameBuild(e.points, n, e.frame);
      *e.length = CurveLengthOf(e.points, n);
      return 0;
    }
    default:
      // The mode carries the point number, counted from 1: kCurvePointMove + 3 moves points[2].
      // Numbers 1 to 9 fit, and one above the count is refused with 1.
      if (e.mode > kCurvePointMove && e.mode < kCurvePointMove + 10) {
        const int k = e.mode - kCurvePointMove;
        if (k > *e.count) return 1;
        e.points[k - 1] = Constrained(e, e.points[k - 1]);
        CurveFrameBuild(e.points, *e.count, e.frame);
        *e.length = CurveLengthOf(e.points, *e.count);
      }
      return 0;
  }
}

// Cases that leave the switch by break have a new frame and share the BezierBuild at the end.
// Those that return have built the curve themselves, only drawn it, or refused the edit.
int16_t BezierCurveEdit(const CurveEdit& e) {
  const PointF oldC = At(e.frame, kCorner), oldS = At(e.frame, kStart), oldE = At(e.frame, kEnd),
               oldH1 = At(e.frame, kHandle1), oldH2 = At(e.frame, kHandle2);
  const float u = store::UnitScale();
  switch (e.mode) {
    case kBezierBuild: break;
    case kBezierFit: return BezierFit(e);
    case kBezierLengthSet: return BezierLengthSet(e);
    case kBezierDraw:
    case kBezierDrawMarked:
    case kBezierDrawFramed:
    case kBezierDrawInner: CurveSketchDraw(CurveSketch(e, true)); return 0;
    case kBezierHandlesReset: {
      // With the corner at (0, 0), the start at (0, 8) and the end at (6, 0), the handles come to
      // (0, 4) and (3, 0) and the apex to (1.5, 2).
      Put(e.frame, kHandle1, Mid(oldC, oldS));
      Put(e.frame, kHandle2, Mid(oldC, oldE));
      Put(e.frame, kApex, Mid(At(e.frame, kHandle1), At(e.frame, kHandle2)));
      break;
    }
    case kBezierCornerMove: {
      const PointF c = Constrained(e, oldC);
      Put(e.frame, kCorner, c);
      Put(e.frame, kHandle1, ControlPointRescale(oldC, oldS, oldH1, c, oldS));
      Put(e.frame, kHandle2, ControlPointRescale(oldC, oldE, oldH2, c, oldE));
      ApexReplace(e.frame, oldH1, oldH2);
      break;
    }
    case kBezierStartMove:
    case kBezierEndMove: {
      const bool start = e.mode == kBezierStartMove;
      const PointF old = start ? oldS : oldE, p = Constrained(e, old);
      Put(e.frame, start ? kStart : kEnd, p);
      // Only the handle on the moved side is rescaled along its new arm; the corner and the other
      // arm stay.
      Put(e.frame, start ? kHandle1 : kHandle2,
          ControlPointRescale(oldC, old, start ? oldH1 : oldH2, oldC, p));
      ApexReplace(e.frame, oldH1, oldH2);
      break;
    }
    case kBezierApexMove: {
      const PointF p = Constrained(e, At(e.frame, kApex));
      // Between the handles (within their span along the handle line), and
      // clear of the corner and the handles.
      const double hx = oldH2.x - oldH1.x, hy = oldH2.y - oldH1.y, hl2 = hx * hx + hy * hy;
      // t is 0 at the first handle and 1 at the second. Coincident handles give -1 and so are
      // refused below.
      const double t = hl2 > 0 ? ((p.x - oldH1.x) * hx + (p.y - oldH1.y) * hy) / hl2 : -1;
      if (t <= 0 || t >= 1 || Dist(p, oldC) < 0.25f * u || Dist(p, oldH1) < 0.25f * u ||
          Dist(p, oldH2) < 0.2f * u)
        return 1;
      // q lies one handle vector away from p, so the new handle line runs through the new apex
      // parallel to the old one and meets the two arms at the new handles.
      const PointF q{float(p.x + hx), float(p.y + hy)};
      PointF h1{}, h2{};
      if (!LinesMeet(p, q, oldC, oldS, h1) || !LinesMeet(p, q, oldC, oldE, h2)) return 1;
      Put(e.frame, kApex, p);
      Put(e.frame, kHandle1, h1);
      Put(e.frame, kHandle2, h2);
      break;
    }
    case kBezierFirstHandleMove:
    case kBezierSecondHandleMove: {
      const bool first = e.mode == kBezierFirstHandleMove;
      const PointF p = Constrained(e, first ? oldH1 : oldH2);
      // The foot on the line from the corner to the curve's end lets the handle slide only along
      // its arm, so the end tangent keeps its direction.
      Put(e.frame, first ? kHandle1 : kHandle2, Foot(p, oldC, first ? oldS : oldE));
      ApexReplace(e.frame, oldH1, oldH2);
      break;
    }
    default: return 0;
  }
  BezierBuild(e.frame, e.points, *e.count, *e.length);
  return 0;
}

}  // namespace sleeve
