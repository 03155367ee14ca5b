// The sleeve's construction on the sleeve eye.
#include "sleeve/stage/sleeve_build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "display/group_modes.h"
#include "display/value_codes.h"
#include "geometry/values/value_constructors.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/stage/sleeve_stage.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_tags.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

// Turns the cap outline and the sleeve's measures into a full construction and puts it out as a
// drawing or as tagged pattern elements. SleeveStageEnter makes the outline from the cap slots;
// SleeveBuild splits it at the hinges, has BodyFrameBuild lay the elbow, cuff and under-arm seams,
// then derives a two-piece or a one-piece sleeve by mirroring parts across those seams. Geometry
// collects in SleeveConstruction, while values needed by a later build go to SleeveToolState. The
// steps depend on each other in that order, and the built flags tell the output and notch steps
// whether their input exists.
constexpr float kFar = 1000000.0f;
constexpr float kMirrorStep = 5.0f;  // the second point of a side's fold line along its seam
constexpr float kRotationNone = 0.001f;
constexpr float kTouch = 0.001f;  // slot ends this close meet
constexpr int kOutlinePoints = 15;
constexpr int kCapSlotPoints = 7;
constexpr int kBackSeamPoints = 5;
constexpr int kDesignLinePoints = 7;
constexpr float kSquareStep = 10.0f;
constexpr int16_t kToggleOff = 2;
constexpr float kTurnBackLeast = 0.01f;  // a turn-back counts above this
constexpr float kVentLeast = 0.1f;       // a vent counts above this
constexpr int kCapOutPoints = 10;
constexpr int kVentSeamPoints = 6;
constexpr float kNotchLength = 1.5f;
constexpr float kNotchFarSide = 1.0f;
constexpr float kLabelOff = 2.0f, kLabelRaise = 0.5f;
constexpr int16_t kNotchMarkCode = 1;
constexpr int kCuffOutPoints = 10;
constexpr int16_t kEnterUpperColour = 1, kEnterLowerColour = 3, kEnterLineColour = 4,
                  kEnterOutlineColour = 5;
constexpr int16_t kColourFirst = 0, kColourSecondA = 7, kColourSecondB = 5;
// The one-piece sleeve.
constexpr int kArcJoinPoints = 12;
constexpr int kBackEdgePoints = 15;
constexpr int kNotchCurvePoints = 15;
constexpr float kFrontArc = 0.3f;
constexpr float kBackArcA = 0.7f, kBackArcB = 0.5f;
constexpr float kCuffArcA = 0.5f, kCuffArcB = 0.25f;
constexpr float kSagLeast = 0.01f;   // an arc's sag counts from this
constexpr float kDartLeast = 0.01f;  // a dart opens from this
constexpr float kDartLegStep = 0.2f;
constexpr float kCarryStep = 5.0f;    // the square's second auxiliary point
constexpr float kCarryReach = 50.0f;  // how far a seam is extended to meet a square

// Sideways fraction of the horizontal distance for each through-point.
constexpr float kRatio1[6] = {0, 0.0968f, 0.2798f, 0.50118f, 0.7314f, 1.0f};
constexpr float kRatio2[7] = {0, 0.0849f, 0.2037f, 0.3563f, 0.5439f, 0.7669f, 1.0f};
constexpr float kRatio3[7] = {0, 0.0474f, 0.1239f, 0.24f, 0.4654f, 0.7324f, 1.0f};

PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }
void Put(float* xy, PointF p) {
  xy[0] = p.x;
  xy[1] = p.y;
}
PointF Mid(PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The point at distance d from `from` along the line towards `to` (beyond
// `from` for d < 0).
PointF Along(PointF from, PointF to, float d) {
  const double l = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
  // Coinciding points give no direction, so the start is returned instead of dividing by zero.
  // Callers therefore get a usable point even for a line of no length.
  if (l < 1e-12) return from;
  return PointF{float(from.x + d * (to.x - from.x) / l), float(from.y + d * (to.y - from.y) / l)};
}

// The crossing of the infinite lines a1-a2 and b1-b2.
bool LinesCross(PointF a1, PointF a2, PointF b1, PointF b2, PointF& out) {
  const double dax = double(a2.x) - a1.x, day = double(a2.y) - a1.y;
  const double dbx = double(b2.x) - b1.x, dby = double(b2.y) - b1.y;
  // The cross product of the two directions, which is zero for parallel lines. In that case the
  // result is false and out keeps its old value.
  const double den = dax * dby - day * dbx;
  if (std::fabs(den) < 1e-12) return false;
  const double t = ((double(b1.x) - a1.x) * dby - (double(b1.y) - a1.y) * dbx) / den;
  out = PointF{float(a1.x + t * dax), float(a1.y + t * day)};
  return true;
}

// The line a-b moved by d square to it, towards `towards`.
void LineOffset(PointF a, PointF b, float d, PointF towards, PointF& oa, PointF& ob) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double l = std::hypot(dx, dy);
  double nx = -dy / l, ny = dx / l;
  // A negative dot product means the normal points away from the wanted side, so it is flipped.
  // For a = (0,0), b = (10,0), d = 3 and towards = (5,-4), the first normal is (0,1), the product
  // is -4, and the line moves to y = -3.
  if ((double(towards.x) - a.x) * nx + (double(towards.y) - a.y) * ny < 0) {
    nx = -nx;
    ny = -ny;
  }
  oa = PointF{float(a.x + d * nx), float(a.y + d * ny)};
  ob = PointF{float(b.x + d * nx), float(b.y + d * ny)};
}

// The crossing nearest `near` of the circle about c of radius r with the
// infinite line a-b.
bool CircleLineCross(PointF c, float r, PointF a, PointF b, PointF near, PointF& out) {
  // The foot of the centre on the line lies midway between the two crossings, so each is half a
  // chord away: for r = 5 and h = 3 that is 4. A line farther off than r gives false. On equal
  // distance from near, the crossing towards b is taken.
  const PointF f = FootOn(c, a, b);
  const double h = Dist(c, f);
  if (h > r) return false;
  const float half = float(std::sqrt(double(r) * r - h * h));
  const PointF p1 = Along(f, b, half), p2 = Along(f, b, -half);
  out = Dist(p1, near) <= Dist(p2, near) ? p1 : p2;
  return true;
}

// Moves, turns and scales the points so that p0 falls on q0 and p1 on q1.
Points FrameTransform(const Points& pts, PointF p0, PointF p1, PointF q0, PointF q1) {
  const double ax = double(p1.x) - p0.x, ay = double(p1.y) - p0.y;
  const double bx = double(q1.x) - q0.x, by = double(q1.y) - q0.y;
  const double l2 = ax * ax + ay * ay;
  // Two equal reference points fix neither angle nor scale, so the answer is an empty list, which
  // StoredSeam tests for by size.
  if (l2 < 1e-18) return {};
  // The complex factor (b / a).
  const double cr = (bx * ax + by * ay) / l2, ci = (by * ax - bx * ay) / l2;
  Points out;
  out.reserve(pts.size());
  for (const PointF p : pts) {
    const double x = double(p.x) - p0.x, y = double(p.y) - p0.y;
    out.push_back(PointF{float(q0.x + cr * x - ci * y), float(q0.y + ci * x + cr * y)});
  }
  return out;
}

// The list must not be empty, because the iterator found is dereferenced without a test. Of
// several equally high points the first one in the list is returned.
PointF Highest(const Points& p) {
  return *std::max_element(p.begin(), p.end(), [](PointF a, PointF b) { return a.y < b.y; });
}
PointF Lowest(const Points& p) {
  return *std::min_element(p.begin(), p.end(), [](PointF a, PointF b) { return a.y < b.y; });
}

// The through-points of a curve re-dividing the chain of polylines.
Points Redivide(const std::vector<Points>& chain, int n) {
  return PolyEqualDivide(PolyChain(chain), n);
}

const float* RatioTable(int table, int& size) {
  size = table == 1 ? 6 : 7;
  return table == 1 ? kRatio1 : table == 2 ? kRatio2 : kRatio3;
}

bool Front(int side) { return side == kSeamFront; }

// Line seams are left out, so the slot keeps the last curve seam while the user works with
// straight ones.
void SeamRecordStore(SleeveToolState& state, int index, const Seam& seam) {
  if (!seam.curve) return;
  SlotStore(seam.points, state.seamCurvePoints[index], state.seamCurveCounts[index]);
}

// Design-line seam kept from an earlier build or edit: the stored curve set
// onto the side's cap side point and cuff point, then bent through the
// stored elbow point (not during a seam edit).
Seam StoredSeam(SleeveToolState& state, SleeveConstruction& c, int index, bool seamEdit) {
  // The width line lies at the level of the sleeve bottom, so the stored point is brought to the
  // present level before the line is laid through it. The back end is found from the sleeve width
  // of the last build, since BodyFrameBuild renews that width after both seams are made.
  state.widthPoints[index][1] = c.bottom.y;
  const float sign = state.bodyOrientation == 1 ? -1.0f : 1.0f;
  const PointF frontW = P(state.widthPoints[0]);
  const PointF backW{frontW.x + sign * state.sleeveWidth, state.widthPoints[1][1]};
  Points stored = SlotPoints(state.seamCurvePoints[index], state.seamCurveCounts[index]);
  if (stored.size() < 2) return {};
  // The order is made top to cuff, because the next transform puts the first point on the cap side
  // point and the last on the cuff. A list stored the other way would come out upside down.
  if (stored.front().y < stored.back().y) std::reverse(stored.begin(), stored.end());
  const PointF top = P(state.capSidePoint[index]);
  const PointF cuff = c.cuff[index];
  Points moved = FrameTransform(stored, stored.front(), stored.back(), top, cuff);
  if (moved.size() < 2) return {};
  const Points dense = CurveDense(moved);
  PointF w{}, e{};
  const PointF elbowA = index == 0 ? c.centreElbow : c.elbow[0];
  const PointF elbowB = index == 0 ? c.elbowCrossing[0] : c.elbow[1];
  // The seam must meet both the width line and the elbow line, or the empty seam makes the whole
  // build fail. The width crossing w serves just as this test; the elbow crossing e is where the
  // curve is split below.
  if (!PolyLineCross(dense, frontW, backW, index == 0 ? frontW : backW, w, 0) ||
      !PolyLineCross(dense, elbowA, elbowB, P(state.elbowPoints[index]), e, 0))
    return {};
  Seam out;
  out.curve = true;
  if (seamEdit) {
    out.points = moved;
    return out;
  }
  // The curve is cut at its own elbow crossing and each half is turned and scaled about its outer
  // end, so that both halves meet at the stored elbow point. Top and cuff stay where they are.
  const float at = PolyPosition(dense, e);
  const PointF stElbow = P(state.elbowPoints[index]);
  const Points upper = FrameTransform(PolyPart(dense, 0, at), top, e, top, stElbow);
  const Points lower =
      FrameTransform(PolyPart(dense, at, PolyLength(dense)), e, cuff, stElbow, cuff);
  // The same number of through-points as before is kept, so storing the seam again does not change
  // its count. Two is the least that still makes a curve.
  out.points = Redivide({upper, lower}, std::max<int>(2, state.seamCurveCounts[index]));
  return out;
}

// The side of the line a-b that p lies on (+1 or -1).
float SideOf(PointF a, PointF b, PointF p) {
  return (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x) >= 0
             ? 1.0f
             : -1.0f;
}

// The polyline offset square to itself towards `side` (+1 left of its run),
// by a distance changing linearly from `from` at its start to `to` at its
// end.
Points OffsetVarying(const Points& poly, float from, float to, float side) {
  // The direction at a point comes from its two neighbours, at the ends from the single one. The
  // distance grows with the length run so far: from 1 to 3 over a length of 10, the point at 5 is
  // moved by 2. A point whose neighbours coincide stays in place.
  const float length = PolyLength(poly);
  Points out;
  float run = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    if (i > 0) run += Dist(poly[i - 1], poly[i]);
    const PointF a = poly[i == 0 ? 0 : i - 1], b = poly[i + 1 < poly.size() ? i + 1 : i];
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l = std::hypot(dx, dy);
    const float d = side * (from + (to - from) * (length > 0 ? run / length : 0));
    out.push_back(l < 1e-12 ? poly[i]
                            : PointF{float(poly[i].x - d * dy / l), float(poly[i].y + d * dx / l)});
  }
  return out;
}

// Where the line through `end` and the point 5 along the seam from it,
// moved by `amount` towards the far end of `edge`, meets `edge` (nearest
// `end`); `end` itself when the amount does not count.
PointF TurnBackPoint(PointF end, PointF along, float amount, const Points& edge) {
  // An amount of 0.01 or less counts as no turn-back. Otherwise the seam's end direction is
  // shifted towards the far end of the edge and cut with that edge; without a crossing the
  // original end is kept, so the piece stays closed.
  if (amount <= kTurnBackLeast || edge.size() < 2) return end;
  const PointF far = Dist(edge.front(), end) > Dist(edge.back(), end) ? edge.front() : edge.back();
  PointF oa, ob, out;
  LineOffset(end, along, amount, far, oa, ob);
  return PolyLineCross(edge, oa, ob, end, out, 0) ? out : end;
}

PointF FootOnPoly(const Points& poly, PointF p) { return PolyPointAt(poly, PolyPosition(poly, p)); }

CurveSketchItem Item(CurveSketchItem::Kind kind, Points points) {
  CurveSketchItem it;
  it.kind = kind;
  it.points = std::move(points);
  return it;
}
CurveSketchItem LineItem(PointF a, PointF b) { return Item(CurveSketchItem::kLine, {a, b}); }

// The line a-b cut between its crossings with two polylines (nearest a and
// b); empty when either is missing.
Points LineBetween(PointF a, PointF b, const Points& first, const Points& second) {
  PointF p, q;
  if (!PolyLineCross(first, a, b, a, p, 0) || !PolyLineCross(second, a, b, b, q, 0)) return {};
  return {p, q};
}

// A piece's seam as elements: the curve, and the vent line apart; a line
// seam as its two lines, or with the vent as the one curve to the cuff.
void SeamItems(const TwoPieceSide& side, int piece, std::vector<CurveSketchItem>& items) {
  // For a curve seam with a vent the through-points stop at the vent point, so the last stretch to
  // the cuff is added as a line of its own. For a line seam with a vent the through-points already
  // run to the cuff, and nothing is added.
  const Points& through = side.seamThrough[piece];
  if (side.lineSeam) {
    if (side.vent) {
      items.push_back(Item(CurveSketchItem::kCurve, through));
    } else if (through.size() == 3) {
      items.push_back(LineItem(through[0], through[1]));
      items.push_back(LineItem(through[1], through[2]));
    }
    return;
  }
  items.push_back(Item(CurveSketchItem::kCurve, through));
  if (side.vent && !through.empty())
    items.push_back(LineItem(through.back(), side.seam[piece].back()));
}

// The list stored as one new element group and tagged as list n of the
// sleeve's kind (kTagsTwoPiece or kTagsOnePiece).
void ListWrite(SleeveToolState& state, int16_t type, int16_t n,
               std::vector<CurveSketchItem> items) {
  // The pieces take the colour of the marks written with them (colour 0
  // would draw them in the background's colour).
  for (CurveSketchItem& it : items)
    if (it.colour == 0) it.colour = kColourSecondA;
  const store::ValueHandle refs = CurveSketchStore(items);
  // When no element was stored there is nothing to group, so neither a group nor a tag is made.
  if (store::ValueCount(refs) == 0) return;
  int16_t group = 0;
  display::ElementGroupControl(display::kGroupPutNew, group, refs);
  SleeveElementTags(state, type, n, refs);
}

// The direction of the polyline at distance d along it.
PointF DirectionAt(const Points& poly, float d) {
  // The direction is taken between points 0.05 before and after d, clamped to the ends, so it
  // works at a corner and at either end. A polyline of no length gives (1,0), which keeps the
  // normals built on it finite.
  const float l = PolyLength(poly);
  const float a = std::max(0.0f, d - 0.05f), b = std::min(l, d + 0.05f);
  const PointF p = PolyPointAt(poly, a), q = PolyPointAt(poly, b);
  const float n = Dist(p, q);
  return n < 1e-9f ? PointF{1, 0} : PointF{(q.x - p.x) / n, (q.y - p.y) / n};
}

// The unit normal of the element at p, on the aim point's side.
PointF NormalTowards(const Points& element, PointF p, PointF aim) {
  // The direction turned a quarter turn gives one of two normals; the dot product with the way to
  // the aim point decides whether it is flipped. An aim exactly on the tangent keeps the first
  // one.
  const PointF t = DirectionAt(element, PolyPosition(element, p));
  PointF u{-t.y, t.x};
  if ((aim.x - p.x) * u.x + (aim.y - p.y) * u.y < 0) u = PointF{-u.x, -u.y};
  return u;
}

// The first crossing, from a's start, of the polylines a and b (segments
// only, ends included); false when they do not cross.
bool PolysCross(const Points& a, const Points& b, PointF& out) {
  for (size_t i = 0; i + 1 < a.size(); ++i)
    for (size_t k = 0; k + 1 < b.size(); ++k) {
      // Each pair of segments is solved for t along a and u along b. Parallel pairs are skipped,
      // and a margin of one millionth of the segment lets curves that merely touch at an end count
      // as crossing despite rounding.
      const double rx = double(a[i + 1].x) - a[i].x, ry = double(a[i + 1].y) - a[i].y;
      const double sx = double(b[k + 1].x) - b[k].x, sy = double(b[k + 1].y) - b[k].y;
      const double den = rx * sy - ry * sx;
      if (std::fabs(den) < 1e-12) continue;
      const double qx = double(b[k].x) - a[i].x, qy = double(b[k].y) - a[i].y;
      const double t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
      constexpr double kEdge = 1e-6;
      if (t < -kEdge || t > 1 + kEdge || u < -kEdge || u > 1 + kEdge) continue;
      out = PointF{float(a[i].x + t * rx), float(a[i].y + t * ry)};
      return true;
    }
  return false;
}

// The circular arc from s through m to t as a polyline; the chord s-t
// when the three points lie on a line.
Points ArcThrough(PointF s, PointF m, PointF t) {
  const double ax = s.x, ay = s.y, bx = m.x, by = m.y, cx = t.x, cy = t.y;
  // This determinant is zero when the three points lie on a line and no circle exists, so the
  // chord is returned. Otherwise ux and uy are the centre of the circle through all three.
  const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  if (std::fabs(d) < 1e-12) return {s, t};
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
  const double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
  const double r = std::hypot(ax - ux, ay - uy);
  const double as = std::atan2(ay - uy, ax - ux);
  double am = std::atan2(by - uy, bx - ux), at = std::atan2(cy - uy, cx - ux);
  // The sweep from s to t that passes m.
  constexpr double kTurn = 6.283185307179586;
  auto norm = [&](double v) {
    while (v < 0) v += kTurn;
    while (v >= kTurn) v -= kTurn;
    return v;
  };
  // Measured from s, the middle point tells which way round to go. With s at 0, m at 90 and t at
  // 180 degrees the sweep is +180; with m at 270 it is past t, so the sweep becomes 180 - 360 =
  // -180.
  am = norm(am - as);
  at = norm(at - as);
  const double sweep = am <= at ? at : at - kTurn;
  constexpr int kArcSteps = 24;
  Points out;
  for (int k = 0; k <= kArcSteps; ++k) {
    const double v = as + sweep * k / kArcSteps;
    out.push_back(PointF{float(ux + r * std::cos(v)), float(uy + r * std::sin(v))});
  }
  // The ends are set back to the given points, since the sine and cosine round them slightly and
  // the arc must join its neighbours without a gap.
  out.front() = s;
  out.back() = t;
  return out;
}

// The points turned by the angle (radians, anticlockwise) about c.
Points Turned(const Points& pts, PointF c, double angle) {
  const double co = std::cos(angle), si = std::sin(angle);
  Points out;
  for (const PointF p : pts) {
    const double x = double(p.x) - c.x, y = double(p.y) - c.y;
    out.push_back(PointF{float(c.x + co * x - si * y), float(c.y + si * x + co * y)});
  }
  return out;
}

// The angle that turns the direction c->from onto c->to.
double AngleBetween(PointF c, PointF from, PointF to) {
  // The difference can exceed half a turn, because each angle lies between -pi and pi. That does
  // no harm in Turned, which takes the sine and cosine, where a full turn more or less is the
  // same.
  return std::atan2(double(to.y) - c.y, double(to.x) - c.x) -
         std::atan2(double(from.y) - c.y, double(from.x) - c.x);
}

Points Reversed(Points p) {
  std::reverse(p.begin(), p.end());
  return p;
}
}  // namespace

NotchMark NotchMarkMake(int16_t kind, const Points& element, PointF point, PointF aim,
                        float length) {
  // The mark crosses the element at the point, the given length towards the aim and 1 on the other
  // side. Kind 0 stands square to the element; other kinds lie level. For a level mark at (10,20)
  // with the aim to the right and length 1.5, it runs from (9,20) to (11.5,20).
  NotchMark m;
  m.onElement = point;
  const PointF u =
      kind == 0 ? NormalTowards(element, point, aim) : PointF{aim.x >= point.x ? 1.0f : -1.0f, 0};
  m.atLength = PointF{point.x + length * u.x, point.y + length * u.y};
  m.atOne = PointF{point.x - kNotchFarSide * u.x, point.y - kNotchFarSide * u.y};
  return m;
}

store::ValueHandle NotchMarkValue(const NotchMark& m) {
  // The three points, then angle 0.0, head shape 0, head size 0, mark code
  // 1, block 0 and ease 0.0, laid out as the mark's 40 bytes.
  float raw[10] = {
      m.atLength.x, m.atLength.y, m.atOne.x, m.atOne.y, m.onElement.x, m.onElement.y, 0, 0, 0, 0};
  // The four 16-bit numbers are copied as bytes over raw[7] and raw[8], leaving raw[6] for the
  // angle and raw[9] for the ease. The five point records then merely carry these 40 bytes, so the
  // middle ones must not be read as coordinates.
  const int16_t shorts[4] = {0, 0, kNotchMarkCode, 0};
  std::memcpy(&raw[7], shorts, sizeof shorts);
  PointF recs[5];
  for (int k = 0; k < 5; ++k) recs[k] = PointF{raw[2 * k], raw[2 * k + 1]};
  return geometry::ValueFromArrays(store::kValueNotchMark, 5, recs);
}

store::ValueHandle NumberLabelMake(float number, const Points& element, PointF point, PointF aim) {
  char text[48];
  // The number is left-aligned with three decimals in at least six places, so 1.25 becomes "1.250"
  // with one space after it. The label stands 2 off the element on the aim's side and is raised by
  // 0.5.
  std::snprintf(text, sizeof text, "%-6.3f", static_cast<double>(number));
  const PointF u = NormalTowards(element, point, aim);
  const PointF at{point.x + kLabelOff * u.x, point.y + kLabelOff * u.y + kLabelRaise};
  return geometry::TextValueMake(store::ValueStringMake(text, static_cast<int>(std::strlen(text))),
                                 geometry::PointValueMake(at.x, at.y), store::ValueEmpty());
}

// The stored list made a new element group and tagged as list n of the
// sleeve's kind.
void TaggedGroupStore(const SleeveToolState& state, int16_t type, int16_t n,
                      store::ValueHandle list) {
  const store::ValueHandle refs = store::Input().ElementsStore(list);
  if (store::ValueCount(refs) == 0) return;
  int16_t group = 0;
  display::ElementGroupControl(display::kGroupPutNew, group, refs);
  SleeveElementTags(state, type, n, refs);
}

int16_t CapEaseLabels(const SleeveToolState& state, SleeveConstruction& c, int16_t mode) {
  // The aim lies on the cap top's vertical, half the sleeve length down, so marks and labels turn
  // towards the inside of the sleeve. TwoPieceNotches and OnePieceNotches use the same point.
  const PointF aim{c.capTop.x, c.capTop.y - state.item.sleeveLength / 2};
  const bool one = state.item.sleeveKind == 2;
  if (one && !c.onePiece.built) return 1;
  // The one-piece sleeve writes both sides' marks as one list.
  store::ValueHandle both = store::ValueEmpty();
  for (int i = 0; i < 2; ++i) {
    const TwoPieceSide& side = c.twoPiece[i];
    if (!one && !side.built) return 1;
    Points cap;
    if (one) {
      cap = c.onePiece.cap[i];
    } else {
      // The side's cap from the top over the upper sleeve to the hinge,
      // then the under sleeve's piece down to the sleeve bottom.
      const Points upper = Redivide({c.capUpper[i], side.upperCap}, kCapOutPoints);
      // The under sleeve's lower cap is used from its turned-back top, not from the hinge, so the
      // chained cap follows the edges of the pieces as they are cut.
      const float at = PolyPosition(c.capLower[i], side.top[0]);
      const Points lower = PolyPart(c.capLower[i], at, PolyLength(c.capLower[i]));
      cap = PolyChain({CurveDense(upper), lower});
    }
    // Cleared on every call, so a repeated build does not pile up marks from the last one. For the
    // back side the mark list stays empty, since the cap top belongs to the front.
    c.capMarks[i].clear();
    c.capLabels[i].clear();
    // The cap top; the two-piece front cap also ends at the sleeve bottom.
    if (i == 0) {
      c.capMarks[i].push_back(NotchMarkMake(kNotchSquare, cap, Highest(cap),
                                            PointF{Highest(cap).x, Highest(cap).y - 10},
                                            kNotchLength));
      if (!one)
        c.capMarks[i].push_back(NotchMarkMake(kNotchSquare, cap, Lowest(cap),
                                              PointF{Lowest(cap).x, Lowest(cap).y - 10},
                                              kNotchLength));
    }
    const float length = PolyLength(cap);
    // The first and last zone lengths are laid off from the two ends, and the middle zone takes
    // what is left. For a cap of 40 with zones 12 and 11 the borders are 0, 12, 29 and 40, which
    // puts the labels at 6, 20.5 and 34.5.
    const float ends[4] = {0, state.capZoneLength[i][0], length - state.capZoneLength[i][2],
                           length};
    for (int z = 0; z < 3; ++z)
      c.capLabels[i].push_back(PolyPointAt(cap, (ends[z] + ends[z + 1]) / 2));
    // Marks and label places are renewed in the construction for every mode; pattern elements are
    // made just when storing. The two-piece sleeve then writes list 4 for the front and 5 for the
    // back.
    if (mode != kNotchesStore) continue;
    store::ValueHandle list = store::ValueEmpty();
    for (const NotchMark& m : c.capMarks[i]) list = store::ValueListAppend(list, NotchMarkValue(m));
    for (int z = 0; z < 3; ++z)
      list = store::ValueListCombine(
          list, NumberLabelMake(state.actualEase[i][z], cap, c.capLabels[i][size_t(z)], aim));
    if (one)
      both = store::ValueListCombine(both, list);
    else
      TaggedGroupStore(state, kTagsTwoPiece, static_cast<int16_t>(4 + i), list);
  }
  if (one && mode == kNotchesStore) TaggedGroupStore(state, kTagsOnePiece, 2, both);
  return 0;
}

int16_t TwoPieceNotches(SleeveToolState& state, SleeveConstruction& c, int16_t mode) {
  const PointF aim{c.capTop.x, c.capTop.y - state.item.sleeveLength / 2};
  const int16_t kind = static_cast<int16_t>(state.item.notchPlacement - 1);
  float stretch[2] = {};
  for (int i = 0; i < 2; ++i) {
    const TwoPieceSide& side = c.twoPiece[i];
    if (!side.built) return 1;
    const float* at = i == 0 ? state.item.frontNotches : state.item.backNotches;
    float lengths[2];
    for (int piece = 0; piece < 2; ++piece) {
      const Points& seam = side.seam[piece];
      // The first distance counts from the seam's top and the second from its cuff end, on both
      // pieces alike. So the stretches between the notches differ exactly as the seams do: lengths
      // of 40 and 41 with distances 10 and 8 give 22 and 23, a measure of 1.
      const float upper = at[0], lower = PolyLength(seam) - at[1];
      c.notches[piece][i][0] =
          NotchMarkMake(kind, seam, PolyPointAt(seam, upper), aim, kNotchLength);
      c.notches[piece][i][1] =
          NotchMarkMake(kind, seam, PolyPointAt(seam, lower), aim, kNotchLength);
      lengths[piece] = lower - upper;
    }
    stretch[i] = std::fabs(lengths[1] - lengths[0]);
  }
  // Written for every mode, so a mere drawing renews the figures too. The front's difference is
  // kept as stretch and the back's as ease, both without a sign, so the longer piece cannot be
  // told from them.
  state.frontSeamStretch = stretch[0];
  state.backSeamEase = stretch[1];
  if (mode == kNotchesDraw) {
    std::vector<CurveSketchItem> items;
    for (const auto& pieces : c.notches)
      for (const auto& sides : pieces)
        for (const NotchMark& m : sides) {
          items.push_back(LineItem(m.atLength, m.atOne));
          items.back().colour = kColourSecondB;  // with the pieces' outlines
        }
    CurveSketchDraw(items);
  }
  if (mode != kNotchesStore) return 0;
  // The upper sleeve's notches, each side's two followed by its measure
  // (list 6), then the under sleeve's (list 7).
  for (int piece = 1; piece >= 0; --piece) {
    store::ValueHandle list = store::ValueEmpty();
    for (int i = 0; i < 2; ++i) {
      for (const NotchMark& m : c.notches[piece][i])
        list = store::ValueListAppend(list, NotchMarkValue(m));
      // The measure is set beside the under-arm seam's middle and goes with the upper sleeve's
      // list alone, so each number appears once in the pattern.
      if (piece == 1) {
        const Points seam = c.seam[i].Dense();
        const PointF middle = PolyPointAt(seam, PolyLength(seam) / 2);
        list = store::ValueListCombine(list, NumberLabelMake(stretch[i], seam, middle, aim));
      }
    }
    TaggedGroupStore(state, kTagsTwoPiece, piece == 1 ? 6 : 7, list);
  }
  return 0;
}

int16_t TwoPieceOutput(SleeveToolState& state, SleeveConstruction& c) {
  const TwoPieceSide& f = c.twoPiece[0];
  const TwoPieceSide& b = c.twoPiece[1];
  // Tested before anything is written, so a half-made sleeve leaves no elements in the pattern. In
  // the seams below, index 0 is the under sleeve and 1 the upper sleeve.
  if (!c.built || !f.built || !b.built) return 1;
  const Points upperSeams[2] = {f.seam[1], b.seam[1]};
  const Points underSeams[2] = {f.seam[0], b.seam[0]};
  std::vector<CurveSketchItem> upper;
  for (int i = 0; i < 2; ++i)
    upper.push_back(Item(CurveSketchItem::kCurve,
                         Redivide({c.capUpper[i], c.twoPiece[i].upperCap}, kCapOutPoints)));
  SeamItems(f, 1, upper);
  SeamItems(b, 1, upper);
  // The upper sleeve's cuff is wider than the construction's cuff line: the strip turned over at
  // each seam is chained to either side, and the whole is divided again into one curve of ten
  // points.
  const Points cuff =
      Redivide({f.upperCuff, Points{c.cuff[0], c.cuff[1]}, b.upperCuff}, kCuffOutPoints);
  upper.push_back(Item(CurveSketchItem::kCurve, cuff));
  const Points elbowUpper = LineBetween(c.elbow[0], c.elbow[1], upperSeams[0], upperSeams[1]);
  if (!elbowUpper.empty()) upper.push_back(Item(CurveSketchItem::kLine, elbowUpper));
  PointF centreEnd;
  // The centre line is cut where it meets the finished cuff curve, not at the hem level, because a
  // sloped cuff does not lie there. If they do not meet, the line is left out.
  if (PolyLineCross(CurveDense(cuff), c.centreLine[0], c.centreLine[1], c.centreLine[1], centreEnd,
                    0))
    upper.push_back(LineItem(c.capTop, centreEnd));
  const Points widthUpper =
      LineBetween(c.widthPoint[0], c.widthPoint[1], upperSeams[0], upperSeams[1]);
  if (!widthUpper.empty()) upper.push_back(Item(CurveSketchItem::kLine, widthUpper));
  ListWrite(state, kTagsTwoPiece, 1, upper);

  std::vector<CurveSketchItem> under;
  for (int i = 0; i < 2; ++i) {
    const Points& low = c.capLower[i];
    // The under sleeve's cap begins at its own top point, which lies off the hinge when the seam
    // has a turn-back.
    const float at = PolyPosition(low, c.twoPiece[i].top[0]);
    under.push_back(Item(CurveSketchItem::kCurve,
                         PolyEqualDivide(PolyPart(low, at, PolyLength(low)), kCapOutPoints)));
  }
  SeamItems(f, 0, under);
  SeamItems(b, 0, under);
  under.push_back(LineItem(underSeams[0].back(), underSeams[1].back()));
  const Points elbowUnder = LineBetween(c.elbow[0], c.elbow[1], underSeams[0], underSeams[1]);
  if (!elbowUnder.empty()) under.push_back(Item(CurveSketchItem::kLine, elbowUnder));
  under.push_back(LineItem(c.bottom, c.underarmElbow));
  under.push_back(LineItem(c.underarmElbow, c.underarmHem));
  const Points widthUnder =
      LineBetween(c.widthPoint[0], c.widthPoint[1], underSeams[0], underSeams[1]);
  if (!widthUnder.empty()) under.push_back(Item(CurveSketchItem::kLine, widthUnder));
  ListWrite(state, kTagsTwoPiece, 2, under);

  std::vector<CurveSketchItem> editable;
  for (const Seam& seam : c.seam) {
    if (seam.curve) {
      editable.push_back(Item(CurveSketchItem::kCurve, seam.points));
      continue;
    }
    // A line seam: its straight lines.
    for (size_t k = 0; k + 1 < seam.points.size(); ++k)
      editable.push_back(LineItem(seam.points[k], seam.points[k + 1]));
  }
  // List 3 holds the under-arm seams themselves, apart from the cut pieces of lists 1 and 2. The
  // two calls after it add the cap lists 4 and 5 and the notch lists 6 and 7.
  ListWrite(state, kTagsTwoPiece, 3, editable);
  CapEaseLabels(state, c, kNotchesStore);
  return TwoPieceNotches(state, c, kNotchesStore);
}

Points CornerArcJoin(const Points& aIn, float fa, const Points& bIn, float fb, int n) {
  if (aIn.size() < 2 || bIn.size() < 2) return {};
  // The corner: halfway between the points of A and B nearest each
  // other's middle; A is made to run into it and B out of it.
  const PointF nearA = FootOnPoly(aIn, PolyPointAt(bIn, PolyLength(bIn) / 2));
  const PointF nearB = FootOnPoly(bIn, PolyPointAt(aIn, PolyLength(aIn) / 2));
  const PointF corner = Mid(nearA, nearB);
  const Points a = Dist(aIn.front(), corner) < Dist(aIn.back(), corner) ? Reversed(aIn) : aIn;
  const Points b = Dist(bIn.back(), corner) < Dist(bIn.front(), corner) ? Reversed(bIn) : bIn;
  const float la = PolyLength(a), lb = PolyLength(b);
  PointF x;
  // Lines that cross are simply cut at the crossing and joined there, with no rounding.
  if (PolysCross(a, b, x))
    return PolyEqualDivide(
        PolyChain({PolyPart(a, 0, PolyPosition(a, x)), PolyPart(b, PolyPosition(b, x), lb)}), n);
  // The arc starts a share of the first line's length before the corner and ends a share of the
  // second's after it. With a length of 30, the corner at its end and a share of 0.3, it starts at
  // 21. Clamping keeps both places on their lines.
  const float atS = std::clamp(PolyPosition(a, corner) - fa * la, 0.0f, la);
  const float atT = std::clamp(PolyPosition(b, corner) + fb * lb, 0.0f, lb);
  const PointF s = PolyPointAt(a, atS), e = PolyPointAt(b, atT);
  const PointF chordMid = Mid(s, e);
  // The arc passes halfway between the chord's middle and the corner, so it rounds the corner
  // without reaching it. When the corner lies within 0.01 of the chord, a straight line serves.
  const Points arc =
      Dist(chordMid, corner) >= kSagLeast ? ArcThrough(s, Mid(chordMid, corner), e) : Points{s, e};
  return PolyEqualDivide(PolyChain({PolyPart(a, 0, atS), arc, PolyPart(b, atT, lb)}), n);
}

std::vector<Points> DartFold(const Points& legA, const Points& pieceA, const Points& legB,
                             const Points& pieceB) {
  if (legA.size() < 2 || legB.size() < 2 || pieceA.size() < 2 || pieceB.size() < 2) return {};
  // The mouth of the dart is where each leg comes nearest the middle of its seam piece. An opening
  // under 0.01 gives an empty list, and the callers then add no fold lines for that dart.
  const PointF oA = FootOnPoly(legA, PolyPointAt(pieceA, PolyLength(pieceA) / 2));
  const PointF oB = FootOnPoly(legB, PolyPointAt(pieceB, PolyLength(pieceB) / 2));
  const float opening = Dist(oA, oB);
  if (opening < kDartLeast) return {};
  const PointF farA = Dist(legA.front(), oA) > Dist(legA.back(), oA) ? legA.front() : legA.back();
  const PointF farB = Dist(legB.front(), oB) > Dist(legB.back(), oB) ? legB.front() : legB.back();
  PointF apex;
  // Legs that do not cross have no apex of their own, so the middle of their far ends stands in.
  // It merely decides which way the fold axis points.
  if (!PolysCross(legA, legB, apex)) apex = Mid(farA, farB);
  // The fold axis: square to the opening at its middle, towards the apex.
  const PointF m = Mid(oA, oB);
  PointF u{(oA.y - oB.y) / opening, (oB.x - oA.x) / opening};
  if ((apex.x - m.x) * u.x + (apex.y - m.y) * u.y < 0) u = PointF{-u.x, -u.y};
  const PointF axis{m.x + u.x, m.y + u.y};
  // Seam piece A folded over leg A into the dart, up to the axis.
  const Points folded = MirrorPoints(pieceA, oA, Along(oA, farA, kDartLegStep));
  PointF meet;
  if (!PolyLineCross(folded, m, axis, m, meet, opening)) return {};
  // The meeting point may lie on the piece's extension, outside its length, so both bounds are
  // clamped before cutting. The ends are then set exactly to the mouth and the meeting point,
  // which makes the mirrored half join without a gap.
  const float atO = PolyPosition(folded, oA), atMeet = PolyPosition(folded, meet, opening);
  Points piece = PolyPart(folded, std::min(atO, std::max(atMeet, 0.0f)),
                          std::max(atO, std::min(atMeet, PolyLength(folded))));
  if (Dist(piece.front(), oA) > Dist(piece.back(), oA)) piece = Reversed(piece);
  piece.front() = oA;
  piece.back() = meet;
  return {piece, MirrorPoints(piece, m, axis), Points{meet, Mid(farA, farB)}};
}

namespace {

// The top is simply the end with the larger y. Notch distances are counted from the start of these
// lines, so their order matters.
Points TopFirst(Points p) {
  if (!p.empty() && p.front().y < p.back().y) std::reverse(p.begin(), p.end());
  return p;
}

CurveSketchItem PolyItem(const Points& p) {
  return p.size() == 2 ? LineItem(p[0], p[1]) : Item(CurveSketchItem::kCurve, p);
}

void LinesPut(const Points& chain, std::vector<CurveSketchItem>& items) {
  for (size_t k = 0; k + 1 < chain.size(); ++k) items.push_back(LineItem(chain[k], chain[k + 1]));
}

}  // namespace

int16_t OnePieceBuild(const SleeveToolState& state, SleeveConstruction& c) {
  OnePieceSleeve& o = c.onePiece;
  // Emptied first, so each early return below leaves built false and no outline from an earlier
  // build behind.
  o = OnePieceSleeve{};
  const int16_t darts = state.item.onePieceDarts;
  if (darts < 0 || darts > 3) return 1;
  const PointF bottom = c.bottom, ue = c.underarmElbow, uh = c.underarmHem;
  const Points cuffLine{c.cuff[0], c.cuff[1]};
  // The front: the under part mirrored across the seam's two lines.
  const PointF fs = P(state.capSidePoint[0]), fe = c.elbow[0], fk = c.cuff[0];
  // The front half of the under sleeve is folded out across the front seam: its cap across the
  // side-to-elbow line, the under-arm line across the same line above the elbow and across
  // elbow-to-cuff below it. The two mirrored parts no longer run straight on at the elbow, so
  // CornerArcJoin rounds them together.
  const Points frontCap =
      Redivide({c.capUpper[0], MirrorPoints(c.capLower[0], fs, fe)}, kCapOutPoints);
  const Points frontEdge = CornerArcJoin(MirrorPoints({bottom, ue}, fs, fe), kFrontArc,
                                         MirrorPoints({ue, uh}, fe, fk), kFrontArc, kArcJoinPoints);
  const Points frontCuffHem = MirrorPoints({fk, uh}, fe, fk);
  // The back, its seam from the hinge.
  const PointF h = c.capHinge[1], be = c.elbow[1], bk = c.cuff[1];
  Points backSeam, backCapLower, backCuffHem;
  std::vector<Points> edges, legs, folds;
  Points backEdgeCurve;
  std::vector<CurveSketchItem> cuffDart;  // layout 3: its cuff pieces and dart
  // With one dart the back seam is straight in two parts. Mirroring the elbow line across each
  // part gives two different legs from the back elbow, and the gap between them is the dart.
  if (darts == 1) {
    backSeam = {h, be, bk};
    backCapLower = MirrorPoints(c.capLower[1], h, be);
    const Points upper = MirrorPoints({bottom, ue}, h, be), legA = MirrorPoints({be, ue}, h, be);
    const Points legB = MirrorPoints({be, ue}, be, bk), lower = MirrorPoints({ue, uh}, be, bk);
    backCuffHem = MirrorPoints({bk, uh}, be, bk);
    edges = {upper, lower};
    legs = {legA, legB};
    const std::vector<Points> dart = DartFold(legA, upper, legB, lower);
    folds.insert(folds.end(), dart.begin(), dart.end());
  } else {
    const Points ratio = CurveDense(Redivide(
        {CurveDense(RatioCurveBetween(h, be, 1, 6)), CurveDense(RatioCurveBetween(be, bk, 2, 7))},
        kBackSeamPoints));
    // The extra dart's level is measured down from the cap top. It must meet both the back seam
    // and the upper under-arm line, or the build stops with built still false.
    const float y = c.capTop.y - state.item.elbowDartPosition;
    PointF pd, qd;
    if (!PolyLineCross(ratio, PointF{0, y}, PointF{1, y}, be, pd, 0) ||
        !LinesCross(bottom, ue, PointF{0, y}, PointF{1, y}, qd))
      return 1;
    backSeam = {h, pd, be, bk};
    backCapLower = MirrorPoints(c.capLower[1], h, pd);
    // The under sleeve is folded out in three strips, across hinge to dart point, dart point to
    // elbow, and elbow to cuff. Each border line is mirrored once with either neighbour, and the
    // gap between the two copies is the opening there.
    const Points l5a = MirrorPoints({bottom, qd}, h, pd), l4a = MirrorPoints({pd, qd}, h, pd);
    const Points l4b = MirrorPoints({pd, qd}, pd, be), l6b = MirrorPoints({qd, ue}, pd, be);
    const Points l7b = MirrorPoints({be, ue}, pd, be), l7c = MirrorPoints({be, ue}, be, bk);
    const Points lowc = MirrorPoints({ue, uh}, be, bk);
    backCuffHem = MirrorPoints({bk, uh}, be, bk);
    // Without darts the gaps are smoothed away instead of shown: the strips' outer edges are
    // joined into one curve of fifteen points, rounded where the last two meet.
    if (darts == 0) {
      backEdgeCurve = Redivide(
          {l5a, CornerArcJoin(l6b, kBackArcA, lowc, kBackArcB, kArcJoinPoints)}, kBackEdgePoints);
      edges = {backEdgeCurve};
    } else if (darts == 2) {
      edges = {l5a, l6b, lowc};
      legs = {l4a, l4b, l7b, l7c};
      for (const std::vector<Points>& dart :
           {DartFold(l4a, l5a, l4b, l6b), DartFold(l7b, l6b, l7c, lowc)})
        folds.insert(folds.end(), dart.begin(), dart.end());
    } else {
      // The dart line's opening closed about Pd, the elbow's about the
      // turned elbow: the whole dart opens at the cuff.
      const double first = AngleBetween(pd, l4b.back(), l4a.back());
      const Points l6r = Turned(l6b, pd, first), l7r = Turned(l7b, pd, first);
      const Points l7cr = Turned(l7c, pd, first);
      const PointF elbowTurned = Turned({be}, pd, first)[0];
      const double second = AngleBetween(elbowTurned, l7cr.back(), l7r.back());
      // The order matters: the second angle was measured about the elbow after the first turn, so
      // each lower part must be turned about the dart point before it is turned about the moved
      // elbow.
      auto both = [&](const Points& p) {
        return Turned(Turned(p, pd, first), elbowTurned, second);
      };
      const Points lowr = both(lowc), cuffr = both(backCuffHem), legr = both({be, bk});
      edges = {l5a, l6r, lowr};
      cuffDart.push_back(LineItem(c.cuff[0], c.cuff[1]));  // the middle of the cuff
      cuffDart.push_back(PolyItem(frontCuffHem));
      cuffDart.push_back(LineItem(c.elbow[0], c.elbow[1]));
      // The space between the elbow-to-cuff seam line and its turned copy is the cuff dart; this
      // line runs through the middles of its two ends.
      cuffDart.push_back(LineItem(Mid(bk, legr.back()), Mid(be, legr.front())));
      cuffDart.push_back(LineItem(be, bk));
      cuffDart.push_back(PolyItem(legr));
      cuffDart.push_back(PolyItem(cuffr));
    }
  }
  const Points backCap = Redivide({c.capUpper[1], backCapLower}, kCapOutPoints);
  o.cap[0] = CurveDense(frontCap);
  o.cap[1] = CurveDense(backCap);
  o.edge[0] = TopFirst(CurveDense(frontEdge));
  // The number of back edge pieces changes with the darts: one without, two with one dart, three
  // otherwise. The count tells how many items after the third in the outline belong to the back
  // edge.
  o.backEdgePieces = edges.size();
  o.edge[1] = TopFirst(darts == 0 ? CurveDense(backEdgeCurve) : PolyChain(edges));
  o.seam[0] = {fs, fe, fk};
  o.seam[1] = backSeam;
  // The cuff: the front's mirrored hem end, the cuff line and the back's
  // mirrored hem end rounded into it.
  const Points cuff =
      Redivide({Reversed(frontCuffHem),
                CornerArcJoin(backCuffHem, kCuffArcA, cuffLine, kCuffArcB, kArcJoinPoints)},
               kCuffOutPoints);
  PointF centreEnd = c.centreLine[1];
  PolyLineCross(CurveDense(cuff), c.centreLine[0], c.centreLine[1], c.centreLine[1], centreEnd, 0);
  // List 1 in the order its tags follow.
  std::vector<CurveSketchItem>& out = o.outline;
  out.push_back(Item(CurveSketchItem::kCurve, frontCap));
  out.push_back(Item(CurveSketchItem::kCurve, backCap));
  out.push_back(Item(CurveSketchItem::kCurve, frontEdge));
  for (const Points& e : edges) out.push_back(PolyItem(e));
  for (const Points& f : folds) out.push_back(PolyItem(f));
  for (const Points& l : legs) out.push_back(PolyItem(l));
  out.push_back(LineItem(c.capTop, centreEnd));
  out.push_back(LineItem(c.widthPoint[0], c.widthPoint[1]));
  // With the cuff dart the hem is broken, so its separate pieces and the dart lines take the place
  // of the single cuff curve and the elbow line.
  if (darts == 3) {
    out.insert(out.end(), cuffDart.begin(), cuffDart.end());
  } else {
    out.push_back(Item(CurveSketchItem::kCurve, cuff));
    out.push_back(LineItem(c.elbow[0], c.elbow[1]));
  }
  // The seams inside the sleeve, untagged.
  LinesPut(o.seam[0], out);
  LinesPut(o.seam[1], out);
  o.built = true;
  return 0;
}

int16_t OnePieceNotches(SleeveToolState& state, SleeveConstruction& c, int16_t mode) {
  OnePieceSleeve& o = c.onePiece;
  if (!o.built) return 1;
  const PointF aim{c.capTop.x, c.capTop.y - state.item.sleeveLength / 2};
  const int16_t kind = static_cast<int16_t>(state.item.notchPlacement - 1);
  const bool darts = state.item.onePieceDarts != 0;
  auto fifteen = [](const Points& p) {
    return TopFirst(CurveDense(PolyEqualDivide(p, kNotchCurvePoints)));
  };
  o.notches.clear();
  float measure[2] = {};
  for (int i = 0; i < 2; ++i) {
    const float* at = i == 0 ? state.item.frontNotches : state.item.backNotches;
    if (i == 1 && darts) {
      // Along the back edge's pieces from its top.
      for (const float d : {at[0], at[1]})
        o.notches.push_back(
            NotchMarkMake(kind, o.edge[1], PolyPointAt(o.edge[1], d), aim, kNotchLength));
      continue;
    }
    const Points edge = fifteen(o.edge[i]), seam = fifteen(o.seam[i]);
    const PointF seamMiddle = PolyPointAt(seam, PolyLength(seam) / 2);
    const float on[2] = {at[0], PolyLength(edge) - at[1]};
    PointF p[2], q[2];
    for (int k = 0; k < 2; ++k) {
      p[k] = PolyPointAt(edge, on[k]);
      // Carried square to the edge onto the seam.
      const PointF u = NormalTowards(edge, p[k], seamMiddle);
      const PointF one{p[k].x + u.x, p[k].y + u.y};
      const PointF five{p[k].x + kCarryStep * u.x, p[k].y + kCarryStep * u.y};
      if (!PolyLineCross(seam, one, five, p[k], q[k], kCarryReach)) q[k] = FootOnPoly(seam, p[k]);
    }
    for (int k = 0; k < 2; ++k)
      o.notches.push_back(NotchMarkMake(kind, edge, p[k], q[k], kNotchLength));
    for (int k = 0; k < 2; ++k)
      o.notches.push_back(NotchMarkMake(kind, seam, q[k], p[k], kNotchLength));
    // The measure compares the stretch between the marks on the edge with that on the seam. Marks
    // at 10 and 30 on the edge that fall at 8 and 29.5 on the seam give |20 - 21.5| = 1.5.
    const float along =
        std::fabs(PolyPosition(seam, q[1], kCarryReach) - PolyPosition(seam, q[0], kCarryReach));
    measure[i] = std::fabs((on[1] - on[0]) - along);
  }
  state.frontSeamStretch = measure[0];
  state.backSeamEase = darts ? 0 : measure[1];
  if (mode == kNotchesDraw) {
    std::vector<CurveSketchItem> items;
    for (const NotchMark& m : o.notches) {
      items.push_back(LineItem(m.atLength, m.atOne));
      items.back().colour = kColourSecondB;
    }
    CurveSketchDraw(items);
  }
  if (mode != kNotchesStore) return 0;
  store::ValueHandle list = store::ValueEmpty();
  for (const NotchMark& m : o.notches) list = store::ValueListAppend(list, NotchMarkValue(m));
  TaggedGroupStore(state, kTagsOnePiece, 3, list);
  return 0;
}

int16_t OnePieceOutput(SleeveToolState& state, SleeveConstruction& c) {
  // The outline has to exist before anything is stored. The labels and notches that follow read
  // the cap and edge curves that OnePieceBuild kept beside the outline.
  if (!c.built || !c.onePiece.built) return 1;
  ListWrite(state, kTagsOnePiece, 1, c.onePiece.outline);
  CapEaseLabels(state, c, kNotchesStore);
  return OnePieceNotches(state, c, kNotchesStore);
}

Points Seam::Dense() const { return curve ? CurveDense(points) : points; }

PointF SideFarPoint(SleeveToolState& state, int side) {
  // The front lies to the right for orientation 1 and the back for the other. The point is so far
  // out that, used as the near point of a crossing search, it selects the outermost crossing on
  // that side.
  const bool right = (side == kSeamFront) == (state.bodyOrientation == 1);
  return PointF{right ? kFar : -kFar, 0};
}

Points RatioCurveBetween(PointF first, PointF second, int table, int n) {
  int size = 0;
  const float* t = RatioTable(table, size);
  n = std::min(n, size);  // a table holds one fraction a through-point
  Points out;
  // The levels step down evenly from the first point, so the first must be the higher one. From
  // (0,60) to (10,10) with table 1 and six points the step is 10, and the second point is
  // (0.968,50).
  const float step = n > 1 ? std::fabs(first.y - second.y) / float(n - 1) : 0;
  for (int i = 0; i < n; ++i)
    out.push_back(PointF{first.x + t[i] * (second.x - first.x), first.y - float(i) * step});
  return out;
}

Seam UnderArmSeamBuild(SleeveToolState& state, SleeveConstruction& c, int side, int16_t widthFlag,
                       bool seamEdit) {
  const int index = side - 1;
  const int16_t kind = Front(side) ? state.item.frontSeamKind : state.item.backSeamKind;
  const bool onePiece = state.item.sleeveKind == 2;
  const PointF top = P(state.capSidePoint[index]);
  const PointF elbow = c.elbow[index], cuff = c.cuff[index];
  Seam seam;
  // Straight lines are used for kind 2, for the front of a one-piece sleeve and for its back with
  // one dart. Its back is otherwise a curve through the elbow, made from two ratio tables and
  // divided again into five points.
  if (kind == 2 || onePiece) {
    if (Front(side) || kind == 2 || (onePiece && state.item.onePieceDarts == 1)) {
      seam.points = {top, elbow, cuff};
    } else {
      seam.curve = true;
      seam.points = Redivide({CurveDense(RatioCurveBetween(top, elbow, 1, 6)),
                              CurveDense(RatioCurveBetween(elbow, cuff, 2, 7))},
                             kBackSeamPoints);
    }
  } else if (state.seamStored[index] == 0) {
    // The first shape of a design-line seam: the front follows the two straight lines through the
    // elbow, the back a ratio curve straight from top to cuff that does not use the elbow. Later
    // builds take the stored curve instead.
    seam.curve = true;
    seam.points = Front(side) ? Redivide({Points{top, elbow, cuff}}, kDesignLinePoints)
                              : RatioCurveBetween(top, cuff, 3, kDesignLinePoints);
  } else {
    seam = StoredSeam(state, c, index, seamEdit);
    if (seam.Empty()) return {};
  }
  SeamRecordStore(state, index, seam);
  const Points dense = seam.Dense();
  const PointF b = c.bottom;
  PointF w{};
  // The front's width point is renewed every time, the back's just when the caller asks; otherwise
  // the back keeps the point already in the state. A seam that does not meet the bottom's level
  // counts as failed.
  if (Front(side) || widthFlag != 0) {
    if (!PolyLineCross(dense, b, PointF{b.x + 1, b.y}, SideFarPoint(state, side), w, 0)) return {};
    Put(state.widthPoints[index], w);
  }
  c.widthPoint[index] = P(state.widthPoints[index]);
  Put(state.elbowPoints[index], elbow);
  // Set after the crossing was found, so a failed first build leaves the flag as it was.
  state.seamStored[index] = 1;
  return seam;
}

int16_t TwoPieceSideBuild(const SleeveToolState& state, SleeveConstruction& c, int side) {
  const int i = side - 1;
  TwoPieceSide& out = c.twoPiece[i];
  out = TwoPieceSide{};
  const int16_t kind = Front(side) ? state.item.frontSeamKind : state.item.backSeamKind;
  // Other seam kinds have no pieces here: the answer is 0 but built stays false, which the output
  // and notch steps take as nothing to write.
  if (kind != 1 && kind != 2) return 0;
  out.lineSeam = kind == 2;
  const float a = state.item.turnBacks[2 * i], bIn = state.item.turnBacks[2 * i + 1];
  const Points seam = c.seam[i].Dense();
  if (seam.size() < 2) return 1;
  const Points back(seam.rbegin(), seam.rend());
  const PointF hinge = c.capHinge[i], cuff = c.cuff[i];
  // The hinge and the cuff each get a second point 5 along the seam. Together they give the fold
  // line at that end, even when the seam is curved.
  const PointF topAlong = PolyPointAt(seam, kMirrorStep),
               cuffAlong = PolyPointAt(back, kMirrorStep);
  out.vent = !Front(side) && state.item.ventLength > kVentLeast;
  // A vent takes the place of the cuff turn-back, so that amount is set to 0 and both pieces end
  // at the cuff point. The vent point is measured up from the cuff along the reversed seam.
  const float b = out.vent ? 0 : bIn;
  const float length = PolyLength(seam);
  if (out.vent) out.ventPoint = PolyPointAt(back, state.item.ventLength);
  const Points cuffLine{cuff, c.cuff[1 - i]};
  for (int piece = 0; piece < 2; ++piece) {
    // The upper sleeve's cap and cuff edges lie across the seam.
    const Points capEdge =
        piece == 0 ? c.capLower[i] : MirrorPoints(c.capLower[i], hinge, topAlong);
    const Points cuffEdge = piece == 0 ? cuffLine : MirrorPoints(cuffLine, cuff, cuffAlong);
    out.top[piece] = TurnBackPoint(hinge, topAlong, a, capEdge);
    out.bottom[piece] = out.vent ? cuff : TurnBackPoint(cuff, cuffAlong, b, cuffEdge);
    const float atTop =
        a > kTurnBackLeast ? PolyPosition(seam, FootOnPoly(seam, out.top[piece])) : 0;
    const float atBottom = out.vent ? PolyPosition(seam, out.ventPoint)
                           : b > kTurnBackLeast
                               ? PolyPosition(seam, FootOnPoly(seam, out.bottom[piece]))
                               : length;
    // Turn-backs or a vent that use up the whole seam leave nothing to cut, and the side stays
    // unbuilt.
    if (atBottom - atTop < 1e-4f) return 1;
    const Points between = PolyPart(seam, atTop, atBottom);
    const PointF farEnd = Dist(capEdge.front(), hinge) > Dist(capEdge.back(), hinge)
                              ? capEdge.front()
                              : capEdge.back();
    // The far end of the cap edge shows on which side of the seam this piece lies. The upper
    // sleeve's edge was mirrored, so its offset goes the other way from the under sleeve's.
    const float toward = SideOf(seam.front(), seam.back(), farEnd);
    const PointF end = out.vent ? out.ventPoint : out.bottom[piece];
    if (out.lineSeam) {
      // The piece's elbow on the bisector of the seam's bend between its
      // cuts, half the two turn-backs out, on the piece's side.
      const PointF e = c.seam[i].points[1];
      const PointF topCut = PolyPointAt(seam, atTop), bottomCut = PolyPointAt(seam, atBottom);
      // One unit towards each cut from the elbow, added up, gives the bisector of the bend. In a
      // straight seam the two cancel out, so a direction square to the seam is used instead.
      const PointF t = Along(e, topCut, 1), u = Along(e, bottomCut, 1);
      PointF d{t.x + u.x - 2 * e.x, t.y + u.y - 2 * e.y};
      if (std::hypot(d.x, d.y) < 1e-6f) d = PointF{e.y - u.y, u.x - e.x};
      const PointF towards{e.x + d.x, e.y + d.y};
      // The elbow moves out by the mean of the two turn-backs, so 2 at the top and 1 at the cuff
      // give 1.5. If that lands on the wrong side, the same distance is laid off the other way.
      const float half = (a + b) / 2;
      PointF elbow = Along(e, towards, half);
      // The side is taken against the seam's chord laid through the elbow.
      const PointF chordAtE{e.x + seam.back().x - seam.front().x,
                            e.y + seam.back().y - seam.front().y};
      if (SideOf(e, chordAtE, elbow) != toward) elbow = Along(e, towards, -half);
      out.seam[piece] = {out.top[piece], elbow, end};
      // Written as the two lines, or with the vent as one curve to the cuff.
      out.seamThrough[piece] = out.seam[piece];
      if (out.vent) {
        out.seam[piece].push_back(cuff);
        out.seamThrough[piece] = PolyEqualDivide(out.seam[piece], kVentSeamPoints);
        out.seamThrough[piece].back() = cuff;
        out.seam[piece] = CurveDense(out.seamThrough[piece]);
        out.seam[piece].back() = cuff;
      }
    } else {
      // The offset runs from the top's amount to the cuff's. The result is then fitted onto the
      // exact end points, since offsetting alone does not put the ends on the mirrored edges. With
      // a vent that fitting is the whole change.
      const Points shaped = out.vent ? between : OffsetVarying(between, a, b, toward);
      // The seam as it is written: a curve through as many points as the
      // under-arm seam has, the vent line after it.
      const int n = std::max<int>(2, static_cast<int>(c.seam[i].points.size()));
      out.seamThrough[piece] = PolyEqualDivide(
          FrameTransform(shaped, shaped.front(), shaped.back(), out.top[piece], end), n);
      out.seam[piece] = CurveDense(out.seamThrough[piece]);
      if (out.vent) out.seam[piece].push_back(cuff);
    }
    if (piece == 1) {
      // The strips of cap and cuff between the seam and the turned-back ends belong to the upper
      // sleeve alone. The positions are put in order because the edge may run either way.
      const float atCap = PolyPosition(capEdge, out.top[piece]),
                  atHinge = PolyPosition(capEdge, hinge);
      out.upperCap = PolyPart(capEdge, std::min(atCap, atHinge), std::max(atCap, atHinge));
      const float atCuff = PolyPosition(cuffEdge, cuff),
                  atEnd = PolyPosition(cuffEdge, out.bottom[piece]);
      out.upperCuff = PolyPart(cuffEdge, std::min(atCuff, atEnd), std::max(atCuff, atEnd));
    }
  }
  out.built = true;
  return 0;
}

int16_t BodyFrameBuild(SleeveToolState& state, SleeveConstruction& c, int16_t draw,
                       int16_t backWidth, int16_t hold, bool seamEdit) {
  (void)hold;  // the construction values are kept in the construction record
  // The eye's cap top and sleeve bottom: the sleeve stage has just turned
  // the bottom by the rotation, the eye stage works on them as they are.
  c.capTop = P(state.capTopPoint);
  c.bottom = P(state.sleeveBottomPoint);
  const PointF top = c.capTop, b = c.bottom;
  const PointF frontSide = P(state.capSidePoint[0]), backSide = P(state.capSidePoint[1]);
  const bool o1 = state.bodyOrientation == 1;
  const float length = state.item.sleeveLength, cuffWidth = state.item.cuffWidth;
  // Heights grow upwards, so the levels are taken off the cap top. A top at 100 with length 60 and
  // elbow drop 2 puts the hem at 40 and the elbow line at 68.
  c.hemY = top.y - length;
  c.elbowY = top.y - length / 2 - state.item.elbowDrop;
  c.centreLine[0] = top;
  c.centreLine[1] = PointF{top.x, c.hemY};
  c.centreElbow = PointF{top.x, c.elbowY};
  c.underarmElbow = PointF{b.x, c.elbowY};
  c.underarmHem = PointF{b.x, c.hemY};
  // The cuff's first placement, swung off the side point or off the middle.
  float cx;
  if (state.item.cuffShape == 1) {
    cx = frontSide.x + (o1 ? state.item.cuffSwing : -state.item.cuffSwing);
  } else {
    const float m = (frontSide.x + backSide.x) / 2;
    const float half = cuffWidth / 2 + state.item.cuffSwing;
    cx = o1 ? m + half : m - half;
  }
  PointF cuff{cx, c.hemY};
  const PointF elbowH{top.x + 1, c.elbowY};
  // The straight line from the side point to the cuff is cut at the elbow level, and the front
  // elbow is then drawn in towards the centre line by its shape amount. Without a crossing there
  // is no frame.
  if (!LinesCross(frontSide, cuff, c.centreElbow, elbowH, c.elbowCrossing[0])) return 1;
  c.elbow[0] = Along(c.elbowCrossing[0], c.centreElbow, state.item.elbowShape[0]);
  const bool seamMoves = state.item.seamLineMode == 1;
  if (seamMoves) {
    PointF oa, ob, moved;
    // The lower under-arm line is swung to end half a cuff width from the front seam. The circle
    // about the under-arm elbow keeps its length; if the circle does not reach that parallel line,
    // the hem point stays.
    LineOffset(c.elbow[0], cuff, cuffWidth / 2, c.centreLine[1], oa, ob);
    if (CircleLineCross(c.underarmElbow, std::fabs(c.underarmHem.y - c.underarmElbow.y), oa, ob,
                        cuff, moved))
      c.underarmHem = moved;
  }
  // The cuff slope.
  const int16_t slope = state.item.cuffSlopeMode;
  // Mode 2 takes the foot of the hem point on the front seam line, and mode 1 a line square to the
  // swung under-arm line, so it acts just when that line moves. Mode 3 uses the stored amount as
  // it is.
  if (slope == 1 || slope == 2) {
    PointF candidate{};
    bool found = false;
    if (slope == 2) {
      candidate = FootOn(c.underarmHem, c.elbow[0], cuff);
      found = true;
    } else if (seamMoves) {
      // Square to the lower underarm line at the hem point.
      const PointF u = c.underarmHem, e = c.underarmElbow;
      const double l = Dist(u, e);
      const PointF sq{float(u.x - kSquareStep * (e.y - u.y) / l),
                      float(u.y + kSquareStep * (e.x - u.x) / l)};
      found = LinesCross(u, sq, c.elbow[0], cuff, candidate);
    }
    // A slope counts here only when it raises the front cuff above the hem point; otherwise the
    // cuff stays level and the stored amount is left alone.
    if (found && candidate.y > c.underarmHem.y) {
      cuff = candidate;
      state.cuffSlopeAmount = cuff.y - (seamMoves ? c.underarmHem.y : c.hemY);
    }
  } else if (slope == 3) {
    const float y = c.underarmHem.y + state.cuffSlopeAmount;
    PointF at;
    if (LinesCross(c.elbow[0], cuff, PointF{0, y}, PointF{1, y}, at)) cuff = at;
  }
  c.cuff[0] = cuff;
  // The cuff runs from the front through the under-arm hem point for its full width, so the slope
  // and the moved hem point must be settled before this.
  c.cuff[1] = Along(cuff, c.underarmHem, cuffWidth);
  c.seam[0] = UnderArmSeamBuild(state, c, kSeamFront, 1, seamEdit);
  if (c.seam[0].Empty()) return 1;
  {
    const Points dense = c.seam[0].Dense();
    // The seam's top end and a point 5 further along it are kept as the fold line of this side,
    // and the run is turned round first if the seam was given from below.
    const PointF high = dense.front().y >= dense.back().y ? dense.front() : dense.back();
    const Points run = high.y == dense.front().y ? dense : Points(dense.rbegin(), dense.rend());
    Put(state.capMirrorLine[0], high);
    Put(state.capMirrorLine[0] + 2, PolyPointAt(run, kMirrorStep));
  }
  // The back elbow on the elbow line, shaped outwards.
  if (!LinesCross(backSide, c.cuff[1], c.centreElbow, c.elbowCrossing[0], c.elbowCrossing[1]))
    return 1;
  // A negative distance moves away from the front elbow, so the back elbow is shaped outwards.
  // That is why the front elbow has to be found first.
  c.elbow[1] = Along(c.elbowCrossing[1], c.elbow[0], -state.item.elbowShape[1]);
  c.seam[1] = UnderArmSeamBuild(state, c, kSeamBack, backWidth, seamEdit);
  if (c.seam[1].Empty()) return 1;
  state.elbowWidth = Dist(c.elbow[0], c.elbow[1]);
  // Kept in the state because the next build needs it before its own width is known, when
  // StoredSeam lays the width line.
  state.sleeveWidth = Dist(c.widthPoint[0], c.widthPoint[1]);
  {
    const Points dense = c.seam[1].Dense();
    const Points run =
        dense.front().y >= dense.back().y ? dense : Points(dense.rbegin(), dense.rend());
    Put(state.capMirrorLine[1], run.front());
    Put(state.capMirrorLine[1] + 2, PolyPointAt(run, kMirrorStep));
  }
  if (draw != 0) {
    // In the caller's colour.
    const int16_t colour = store::DrawAttrsCurrent().colour;
    std::vector<CurveSketchItem> items;
    auto line = [&](PointF a, PointF z) {
      CurveSketchItem it;
      it.kind = CurveSketchItem::kLine;
      it.colour = colour;
      it.points = {a, z};
      items.push_back(it);
    };
    line(c.elbow[0], c.elbow[1]);
    line(c.widthPoint[0], c.widthPoint[1]);
    line(c.cuff[0], c.cuff[1]);
    line(b, c.underarmElbow);
    line(c.underarmElbow, c.underarmHem);
    for (const Seam& seam : c.seam) {
      CurveSketchItem it;
      it.colour = colour;
      it.points = seam.Dense();
      items.push_back(it);
    }
    CurveSketchDraw(items);
  }
  return 0;
}

int16_t SleeveBuild(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                    int16_t mode, bool seamEdit) {
  if (mode == kBuildDraw || mode == kBuildDrawTwo) {
    // The seams of a laid-over setting first; mode 0 also puts out the
    // last build's editable seams.
    int16_t index = 0;
    PointF none{};
    const int16_t seams = mode == kBuildDraw ? kSeamDrawOverlay : kSeamOverlayOnly;
    for (const int side : {kSeamFront, kSeamBack})
      SleeveSeamCurveEdit(state, c, overlay, side, seams, index, none);
  }
  // Cleared before the first possible failure and set again after the frame and pieces, so an
  // early return leaves the construction marked as unfinished.
  c.built = false;
  const int16_t first = mode == kBuildDraw ? kColourFirst : kColourSecondA;
  const int16_t second = mode == kBuildDraw ? kColourFirst : kColourSecondB;
  const float rotation = state.item.eyeRotation;
  // Worked out from the base position each time, so repeated builds do not add up the rotation. A
  // base of 50 with rotation 1.5 gives 51.5 for orientation 1 and 48.5 for the other.
  state.sleeveBottomPoint[0] = state.bodyOrientation == 1 ? state.sleeveBottomBaseX + rotation
                                                          : state.sleeveBottomBaseX - rotation;
  c.capTop = P(state.capTopPoint);
  c.bottom = P(state.sleeveBottomPoint);
  for (int side = 0; side < 2; ++side) {
    const Points dense = CurveDense(c.outline[side]);
    if (dense.size() < 2) return 1;
    const PointF high = Highest(dense), low = Lowest(dense);
    const PointF mid = Mid(c.bottom, low);
    // The line bottom-lowest turned a right angle about its middle.
    const PointF turned{mid.x - (low.y - mid.y), mid.y + (low.x - mid.x)};
    c.bisector[side][0] = mid;
    c.bisector[side][1] = turned;
    PointF hinge{};
    // If the two points coincide there is no such line, and the build stops just as it does when
    // the outline is not met.
    if (Dist(mid, turned) < 1e-6f || !PolyLineCross(dense, mid, turned, high, hinge, 0)) return 1;
    c.capHinge[side] = hinge;
    const float atHigh = PolyPosition(dense, high), atHinge = PolyPosition(dense, hinge);
    const float atLow = PolyPosition(dense, low);
    c.capUpper[side] = PolyPart(dense, std::min(atHigh, atHinge), std::max(atHigh, atHinge));
    if (Dist(c.capUpper[side].front(), high) > Dist(c.capUpper[side].back(), high))
      std::reverse(c.capUpper[side].begin(), c.capUpper[side].end());
    Points lower = PolyPart(dense, std::min(atHinge, atLow), std::max(atHinge, atLow));
    if (Dist(lower.front(), hinge) > Dist(lower.back(), hinge))
      std::reverse(lower.begin(), lower.end());
    // Mirroring across that line carries the outline's lowest end onto the sleeve bottom, while
    // the hinge stays in place. That makes the under sleeve's cap fit both ends.
    c.capLower[side] = MirrorPoints(lower, mid, turned);
    CapSlotEvenOut(state, side, kCapUpper, PolyEqualDivide(c.capUpper[side], kCapSlotPoints));
    Points reversed = PolyEqualDivide(c.capLower[side], kCapSlotPoints);
    // The lower slot runs from the sleeve bottom up to the hinge, opposite to capLower.
    // SleeveStageEnter relies on this when it compares the last points of both slots.
    std::reverse(reversed.begin(), reversed.end());
    CapSlotEvenOut(state, side, kCapLower, reversed);
  }
  SleeveEyeCompute(state, kEyeArmholeAndResults);
  // The side offsets as the eye reads them.
  const float x0 = state.armholeBasePoints[0], x1 = state.armholeBasePoints[2];
  // The signs follow the orientation, so an offset is positive when the side point lies outside
  // the armhole's base point, whichever way the body faces.
  if (state.bodyOrientation == 1) {
    state.item.frontCapOffsetX = state.capSidePoint[0][0] - x1;
    state.item.backCapOffsetX = x0 - state.capSidePoint[1][0];
  } else {
    state.item.frontCapOffsetX = x0 - state.capSidePoint[0][0];
    state.item.backCapOffsetX = state.capSidePoint[1][0] - x1;
  }
  state.item.frontCapOffsetY = state.capSidePoint[0][1] - state.capBaseLevel;
  state.item.backCapOffsetY = state.capSidePoint[1][1] - state.capBaseLevel;
  // Saved just while the eye is not rotated, so these four keep the unrotated offsets when a
  // rotation changes the current ones.
  if (std::fabs(rotation) < kRotationNone) {
    state.item.capOffsetsSaved[0] = state.item.frontCapOffsetX;
    state.item.capOffsetsSaved[1] = state.item.frontCapOffsetY;
    state.item.capOffsetsSaved[2] = state.item.backCapOffsetX;
    state.item.capOffsetsSaved[3] = state.item.backCapOffsetY;
  }
  if (BodyFrameBuild(state, c, 0, 1, 0, seamEdit) != 0) return 1;
  // The other kind's result is emptied, so a change of kind leaves no old pieces to be drawn. A
  // side or one-piece sleeve that cannot be made shows in its built flag, not in this method's
  // answer.
  if (state.item.sleeveKind == 1) {
    TwoPieceSideBuild(state, c, kSeamBack);
    TwoPieceSideBuild(state, c, kSeamFront);
    c.onePiece = OnePieceSleeve{};
  } else {
    c.twoPiece[0] = c.twoPiece[1] = TwoPieceSide{};
    OnePieceBuild(state, c);
  }
  state.sleeveBuilt = 1;
  c.built = true;
  if (mode == kBuildOutput)
    return state.item.sleeveKind == 1 ? TwoPieceOutput(state, c) : OnePieceOutput(state, c);
  if (mode == kBuildNoDraw) return 0;
  std::vector<CurveSketchItem> items;
  auto add = [&](CurveSketchItem::Kind kind, Points pts, int16_t colour) {
    CurveSketchItem it;
    it.kind = kind;
    it.colour = colour;
    it.points = std::move(pts);
    items.push_back(std::move(it));
  };
  for (int side = 0; side < 2; ++side) {
    add(CurveSketchItem::kCurve, c.capUpper[side], first);
    add(CurveSketchItem::kCurve, c.capLower[side], first);
  }
  add(CurveSketchItem::kLine, {c.centreLine[0], c.centreLine[1]}, first);
  add(CurveSketchItem::kLine, {c.elbow[0], c.elbow[1]}, first);
  add(CurveSketchItem::kLine, {c.cuff[0], c.cuff[1]}, first);
  add(CurveSketchItem::kLine, {c.widthPoint[0], c.widthPoint[1]}, first);
  add(CurveSketchItem::kMark, {c.capTop}, first);
  add(CurveSketchItem::kMark, {c.bottom}, first);
  add(CurveSketchItem::kLine, {c.bottom, c.underarmElbow}, second);
  add(CurveSketchItem::kLine, {c.underarmElbow, c.underarmHem}, second);
  for (const Seam& seam : c.seam) add(CurveSketchItem::kCurve, seam.Dense(), second);
  for (const TwoPieceSide& side : c.twoPiece) {
    if (!side.built) continue;
    for (const Points& seam : side.seam) add(CurveSketchItem::kCurve, seam, second);
    add(CurveSketchItem::kCurve, side.upperCap, second);
    add(CurveSketchItem::kCurve, side.upperCuff, second);
  }
  for (const CurveSketchItem& it : c.onePiece.outline) add(it.kind, it.points, second);
  CurveSketchDraw(items);
  // The notch marks drawn, and the seam measures the screen shows.
  if (state.item.sleeveKind == 1)
    TwoPieceNotches(state, c, kNotchesDraw);
  else
    OnePieceNotches(state, c, kNotchesDraw);
  return 0;
}

int16_t SleeveStageEnter(SleeveToolState& state, SleeveConstruction& c, int16_t mode) {
  // A fresh entry drops the rotation and the display choices; a return to a built sleeve keeps
  // them.
  if (mode == kEnterFresh || state.sleeveBuilt == 0) {
    state.item.eyeRotation = 0;
    state.showArmholeEye = state.showPhAh = state.showSleeveEye = state.showReversed = kToggleOff;
    state.cuffSlopeAmount = state.item.cuffSlopeAmountCopy;
    state.overlayShow = 1;
  }
  const float bx = state.sleeveBottomPoint[0];
  // Distances from the sleeve bottom to the side points, signed so that both are positive when the
  // bottom lies between them.
  if (state.bodyOrientation == 1) {
    state.capSideOffsets[0] = state.capSidePoint[0][0] - bx;
    state.capSideOffsets[1] = bx - state.capSidePoint[1][0];
  } else {
    state.capSideOffsets[0] = bx - state.capSidePoint[0][0];
    state.capSideOffsets[1] = state.capSidePoint[1][0] - bx;
  }
  for (int side = 0; side < 2; ++side) {
    PointF a, b;
    CapMirrorLineGet(state, side, a, b);
    const Points upper =
        SlotPoints(state.capCurvePoints[side][kCapUpper], state.capCurveCount[side][kCapUpper]);
    const Points lower = MirrorPoints(
        SlotPoints(state.capCurvePoints[side][kCapLower], state.capCurveCount[side][kCapLower]), a,
        b);
    // One curve where the two slots meet end to end, otherwise the chain
    // divided into equal steps.
    const bool meet = !upper.empty() && !lower.empty() &&
                      std::fabs(upper.back().x - lower.back().x) < kTouch &&
                      std::fabs(upper.back().y - lower.back().y) < kTouch;
    c.outline[side] =
        meet ? CapChainJoin(upper, lower, kOutlinePoints)
             : PolyEqualDivide(
                   PolyChain({CurveDense(upper), CurveDense(Points(lower.rbegin(), lower.rend()))}),
                   kOutlinePoints);
    // Shown while it is made: the two slots, the fold line and the outline.
    std::vector<CurveSketchItem> shown;
    const std::pair<Points, int16_t> parts[] = {{CurveDense(upper), kEnterUpperColour},
                                                {CurveDense(lower), kEnterLowerColour},
                                                {Points{a, b}, kEnterLineColour},
                                                {CurveDense(c.outline[side]), kEnterOutlineColour}};
    for (const auto& [points, colour] : parts) {
      CurveSketchItem it;
      it.kind = points.size() == 2 ? CurveSketchItem::kLine : CurveSketchItem::kCurve;
      it.colour = colour;
      it.points = points;
      shown.push_back(it);
    }
    CurveSketchDraw(shown);
  }
  std::copy(state.armholeBasePoints, state.armholeBasePoints + 4, state.sleeveBox);
  // The box takes the armhole's base points and gets its lower edge one sleeve length beneath the
  // second point: 100 with a length of 60 gives 40.
  state.sleeveBox[1] = state.sleeveBox[3] - state.item.sleeveLength;
  return 0;
}

}  // namespace sleeve
