// Ease per zone.
#include "sleeve/cap/ease_adjust.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "geometry/curves/curve.h"
#include "platform/ui/dialogs.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"

namespace sleeve {
namespace {

// Reshapes each side of the cap until its three zones have the lengths of the armhole zones plus
// their ease. Both adjusters unfold the two stored curves into one, let a pass cut and measure the
// zones, push the zones towards their targets, join them again and repeat; the kept shape is then
// split and folded back into the slots. A pass also moves the side point, its offsets and the fold
// line in the state, so the shape finally stored must go with the side point of its own pass. The
// free form lets the side point wander, while the fixed-width form holds the zones to its old
// place and restores the x offsets.
constexpr float kExtension = 500.0f;  // x unit, both ends
constexpr float kSamePosition = 0.00001f;
// The most points two slots may have together, the shared joint counted once, to be joined without
// redividing.
constexpr int kWorkingPointsMax = 19;
constexpr int16_t kJoinedPoints = 15;
constexpr int16_t kPassPoints = 12;
constexpr int16_t kStoredPoints = 7;
constexpr int16_t kBulgePoints = 7;
constexpr int kResampleCapacity = 64;
// Pass goals are compared with the sum of the three zones' misses, not with each zone's own miss.
constexpr float kFreeGoal = 0.002f;
constexpr int kFreePassesMax = 50;
constexpr float kFixedGoal = 0.05f;
constexpr int kFixedPassesMax = 60;
constexpr float kStartError = 1000000.0f;
constexpr int kStretchIterationsMax = 100;
constexpr float kLengthGoal = 0.001f;
constexpr float kShiftLeast = 0.001f;
// A bulged zone whose length is within this of its chord counts as straight and is no longer
// changed.
constexpr float kStraightEnough = 0.3f;
constexpr float kStretchGain = 1.5f;
constexpr float kFoldTolerance = 0.001f;
// The full gain halved ten times; the next halving falls below it and ends that kind of push.
constexpr float kGainLeast = kStretchGain / 1024;
// Where the next pass's cap passes through its zones (share of each zone).
constexpr float kJoinShares[2] = {0.45f, 0.82f};
constexpr float kJoinMiddleShare = 0.6f;
constexpr float kJoinLowerShares[2] = {0.287f, 0.622f};
constexpr double kPi = 3.14159265358979323846;

PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }
float Unit() { return store::UnitScale(); }
// A push can produce infinite or undefined coordinates, and such a shape must not go on to be
// measured or stored.
bool Finite(const Points& p) {
  for (const PointF q : p)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  return true;
}

// Two points that stand for the infinite line through them.
struct Line {
  PointF a, b;
};

// One pass over a side's joined cap.
struct Pass {
  // The lower boundary of each zone. Only the first two are crossed with the cap; the third zone
  // ends at the cap's last point, and its line merely gives the push direction.
  Line lines[3];
  // Zone z runs from ends[z] to ends[z + 1], from the cap top to the cap's end.
  PointF ends[4];
  // The fold that brings the cap's end onto the sleeve bottom; CapStore must use the one from the
  // same pass as the shape it stores.
  PointF bisector[2];
  Points zones[3];
  float lengths[3] = {};
  float error = 0;
};

// The zone of the curve between two of its points, as untrimmed
// through-points.
Points ZoneCurve(const Points& cap, PointF a, PointF b) {
  const PointF trim = CurveTrimBetween(a, b, cap);
  std::array<PointF, kResampleCapacity> work{};
  // Two entries stay free behind the points, the first of them for the trim pair that must follow
  // the last point.
  int16_t n = static_cast<int16_t>(std::min<size_t>(cap.size(), kResampleCapacity - 2));
  std::copy(cap.begin(), cap.begin() + n, work.begin());
  work[static_cast<size_t>(n)] = trim;
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurvePointsResample(work.data(), n, kResampleCapacity);
  geometry::CurveSmoothLevelSet(level);
  Points out(work.begin(), work.begin() + n);
  // A zone runs from a to b.
  if (!out.empty() && Dist(out.front(), a) > Dist(out.back(), a))
    std::reverse(out.begin(), out.end());
  return out;
}

PointF Unit(PointF from, PointF to) {
  const float l = Dist(from, to);
  // Points that coincide give a zero direction, so a push along it moves nothing.
  return l < 1e-9f ? PointF{} : PointF{(to.x - from.x) / l, (to.y - from.y) / l};
}

// The push direction of a zone: from the foot of r on its boundary line
// towards the zone's old moving end.
PointF PushDirection(const Line& boundary, PointF r, PointF end, PointF& foot) {
  // The foot is handed back because, together with the direction, it fixes the line along which
  // the zone's moving end slides.
  foot = FootOn(r, boundary.a, boundary.b);
  return Unit(foot, end);
}

// Fraction of the way of p from s towards the push line, measured on the
// line s-f (f the foot of s on the push line).
float Fraction(PointF p, PointF s, PointF f, float h) { return Dist(FootOn(p, f, s), s) / h; }

bool Cross(const Points& cap, const Line& l, PointF near, PointF& out) {
  return PolyLineCross(CurveDense(cap), l.a, l.b, near, out, kExtension * Unit());
}

// Side offsets of the record from the side point.
void OffsetsFromSidePoint(SleeveToolState& state, int side) {
  const PointF p = P(state.capSidePoint[side]);
  const float x0 = state.armholeBasePoints[0], x1 = state.armholeBasePoints[2];
  float& ox = side == 0 ? state.item.frontCapOffsetX : state.item.backCapOffsetX;
  float& oy = side == 0 ? state.item.frontCapOffsetY : state.item.backCapOffsetY;
  if (state.bodyOrientation == 1)
    ox = side == 0 ? p.x - x1 : x0 - p.x;
  else
    ox = side == 0 ? x0 - p.x : p.x - x1;
  oy = p.y - state.capBaseLevel;
}

bool PassRun(SleeveToolState& state, int side, const Points& cap, const float targets[3],
             Pass& pass) {
  const PointF top = P(state.capTopPoint), bottom = P(state.sleeveBottomPoint);
  PointF ma, mb;
  CapMirrorLineGet(state, side, ma, mb);
  // The first two levels come from the eye's lines and the third is the sleeve bottom.
  const float heights[3] = {state.eyeLines[side][5], state.eyeLines[side][9], bottom.y};
  for (int k = 0; k < 3; ++k) {
    Line& l = pass.lines[k];
    l.a = PointF{top.x, heights[k]};
    PointF cross{};
    const Points mirror{ma, mb};
    // Each boundary starts as a horizontal from below the cap top to the mirror line; a mirror
    // line parallel to it gives no crossing and fails the pass.
    if (!PolyLineCross(mirror, l.a, PointF{l.a.x + 1, l.a.y}, top, cross, kExtension * Unit()))
      return false;
    l.b = cross;
    // Below the side point the cap is folded open, so the boundary has to be unfolded as well. Its
    // other end lies on the mirror line and stays put, which makes the line the mirror image of
    // the horizontal. The side point used is the one left by the pass before.
    if (l.a.y < state.capSidePoint[side][1]) l.a = MirrorPoint(l.a, ma, mb);
  }
  if (cap.size() < 2 || !Finite(cap)) return false;
  pass.ends[0] = top;
  pass.ends[3] = cap.back();
  // Where the cap meets a boundary more than once, the first is taken nearest the top and the
  // second nearest the cap's end.
  if (!Cross(cap, pass.lines[0], top, pass.ends[1]) ||
      !Cross(cap, pass.lines[1], cap.back(), pass.ends[2]))
    return false;
  const PointF p3 = pass.ends[3];
  const PointF mid{(p3.x + bottom.x) / 2, (p3.y + bottom.y) / 2};
  // The segment from the midpoint to the sleeve bottom turned a right angle.
  pass.bisector[0] = mid;
  pass.bisector[1] = PointF{mid.x - (bottom.y - mid.y), mid.y + (bottom.x - mid.x)};
  PointF side_{};
  // A cap ending on the sleeve bottom leaves the bisector without a direction. This is the last
  // test, and the state is written only after it, so a failed pass changes nothing in it.
  if (Dist(pass.bisector[0], pass.bisector[1]) < 1e-6f ||
      !Cross(cap, Line{pass.bisector[0], pass.bisector[1]}, P(state.capSidePoint[side]), side_))
    return false;
  state.capSidePoint[side][0] = side_.x;
  state.capSidePoint[side][1] = side_.y;
  OffsetsFromSidePoint(state, side);
  pass.error = 0;
  for (int z = 0; z < 3; ++z) {
    pass.zones[z] = ZoneCurve(cap, pass.ends[z], pass.ends[z + 1]);
    pass.lengths[z] = CurveLengthGet(pass.zones[z]);
    // Absolute misses are added so that they cannot cancel: +0.3 and -0.3 make 0.6.
    pass.error += std::fabs(targets[z] - pass.lengths[z]);
  }
  // The fold follows the side point.
  const float d[2] = {side_.x - state.capMirrorLine[side][0],
                      side_.y - state.capMirrorLine[side][1]};
  // Both points of the stored line move by the same amount, so it keeps its direction and its
  // first point lands on the side point. A line whose two points coincide is left alone.
  if (Dist(P(state.capMirrorLine[side]), P(state.capMirrorLine[side] + 2)) >= 0.0001f)
    for (int k = 0; k < 2; ++k) {
      state.capMirrorLine[side][2 * k] += d[0];
      state.capMirrorLine[side][2 * k + 1] += d[1];
    }
  return true;
}

// Pass n of a side, reported; false (the side point as it was, the side
// marked lost) when a boundary or the side point was not found.
bool PassCounted(SleeveToolState& state, int side, const Points& cap, const float targets[3],
                 Pass& pass, int n, EaseAdjustReport& report) {
  const float keep[2] = {state.capSidePoint[side][0], state.capSidePoint[side][1]};
  if (!PassRun(state, side, cap, targets, pass)) {
    state.capSidePoint[side][0] = keep[0];
    state.capSidePoint[side][1] = keep[1];
    report.lost[side] = true;
    return false;
  }
  // The lengths before any reshaping are those of the first pass, so they are reported once.
  if (n == 1) std::copy(pass.lengths, pass.lengths + 3, report.firstLengths[side]);
  report.passes[side] = n;
  report.error[side] = pass.error;
  return true;
}

// Whether the points turn back along the push direction somewhere: a zone
// pushed that far has folded onto itself, and no later push along that
// direction can shorten it again.
bool FoldsAlong(const Points& zone, PointF u) {
  if (zone.size() < 3) return false;
  auto along = [&](PointF p) { return p.x * u.x + p.y * u.y; };
  // The signed advance of the whole zone; a step of the opposite sign is a turn back. The run
  // cancels out of the comparison, so the tolerance is a plain distance: a step back of 0.002
  // counts as a fold, one of 0.0005 does not.
  const float run = along(zone.back()) - along(zone.front());
  for (size_t i = 1; i < zone.size(); ++i)
    if ((along(zone[i]) - along(zone[i - 1])) * run < -kFoldTolerance * std::fabs(run)) return true;
  return false;
}

// Changes a zone's length by sliding its end along the push line while its start is held at the
// given point. The return value is the new end, which the caller hands to the next zone as its
// start so that the zones stay connected.
PointF ZoneCurveStretch(int shape, float target, Points& zone, const Line& boundary, PointF r,
                        PointF a, PointF b, PointF start) {
  if (zone.size() < 2) return start;
  if (shape == 0) {
    const PointF f = zone.front(), l = zone.back();
    // Shape 0 drops the zone's old form: only its ends and the middle between them remain, and the
    // even push keeps these nearly straight.
    zone = {f, PointF{(f.x + l.x) / 2, (f.y + l.y) / 2}, l};
  }
  PointF footR;
  const PointF u = PushDirection(boundary, r, b, footR);
  float d = Dist(a, start);
  if (d > kShiftLeast) {
    // u points away from the foot of r, so a start that has come nearer to r needs a negative
    // shift.
    if (Dist(a, r) > Dist(start, r)) d = -d;
  } else {
    d = 0;
  }
  for (PointF& p : zone) p = PointF{p.x + d * u.x, p.y + d * u.y};
  // The shift runs along u only and may miss the new start, so the first point is set exactly.
  zone.front() = start;
  const PointF f = FootOn(start, footR, PointF{footR.x + u.x, footR.y + u.y});
  const float h = Dist(start, f);
  // The end can only slide along the push line, so h is the shortest distance from the start to
  // it. A smaller target cannot be reached, and the zone is returned merely shifted.
  if (target < h || h < 1e-9f) return zone.back();
  // The push of a zone that runs nearly along its push direction changes
  // its length by about the end's move: a full step of 1.5 x the miss then
  // overshoots, and the weighted middle folds the curve onto itself, so the
  // miss grows from step to step. A step that does not shrink the miss, or
  // folds the zone, is taken again at half the gain.
  // A shaped push that cannot shrink the miss at any gain without folding
  // the zone (the points above a nearly horizontal tail move farther than
  // its end) gives way to the even push.
  float gain = kStretchGain;
  bool shaped = shape == 1;
  // A zone that comes in already folded is exempt from the fold test, since otherwise every step
  // could be refused.
  const bool folded = FoldsAlong(zone, u);
  float e = target - CurveLengthGet(zone);
  for (int it = 0; it < kStretchIterationsMax && std::fabs(e) >= kLengthGoal; ++it) {
    Points next = zone;
    for (PointF& p : next) {
      const float fr = Fraction(p, start, f, h);
      float w = 1;
      // The weight is 1 at both ends and differs most in the middle: 0.5 when lengthening, 1.5
      // when shortening. With a miss of 0.2, gain 1.5 and a point halfway, the shaped push is 1.5
      // x 0.2 x 0.5 x 0.5 = 0.075, against 0.15 for the even push.
      if (shaped) w = float(e >= 0 ? 1 - 0.5 * std::sin(kPi * fr) : 1 + 0.5 * std::sin(kPi * fr));
      const float m = gain * e * fr * w;
      p = PointF{p.x + m * u.x, p.y + m * u.y};
    }
    // A shape with undefined coordinates counts as infinitely long and is refused by the test
    // below.
    const float l = Finite(next) ? CurveLengthGet(next) : HUGE_VALF;
    if (!std::isfinite(l) || std::fabs(target - l) >= std::fabs(e) ||
        (!folded && FoldsAlong(next, u))) {
      // The zone itself has not been touched, so the next round repeats the step from the same
      // shape. Refused steps count towards the iteration limit too.
      gain /= 2;
      if (gain >= kGainLeast) continue;
      if (!shaped) break;
      shaped = false;
      gain = kStretchGain;
      continue;
    }
    // An accepted step keeps the current gain; it is not raised again for the following steps.
    zone = std::move(next);
    e = target - l;
  }
  return zone.back();
}

// Fits a zone between a fixed end and a moved one by making it more or less curved. Direction 1
// means that the last point moves, direction 2 the first; the anchor is the other end. When the
// target is shorter than the distance from the anchor to the push line, the zone is left
// untouched.
void ZoneCurveBulge(int direction, float target, Points& zone, const Line& boundary, PointF r,
                    PointF anchor, PointF otherOld, PointF otherNew) {
  Points p = PolyEqualDivide(CurveDense(zone), kBulgePoints);
  if (p.size() < 2) return;
  float q = Dist(otherOld, otherNew);
  if (q > kShiftLeast) {
    // Negative when the end has moved towards r, because u points away from it.
    if (Dist(otherOld, r) > Dist(otherNew, r)) q = -q;
  } else {
    q = 0;
  }
  PointF footR;
  const PointF u = PushDirection(boundary, r, otherOld, footR);
  const PointF g = FootOn(anchor, footR, PointF{footR.x + u.x, footR.y + u.y});
  const float h = Dist(anchor, g);
  if (target < h || h < 1e-9f) return;
  for (PointF& pt : p) {
    // The shift grows evenly from nothing at the anchor to the full move at the other end, so the
    // zone is slanted rather than broken.
    const float m = q * Fraction(pt, anchor, g, h);
    pt = PointF{pt.x + m * u.x, pt.y + m * u.y};
  }
  PointF& moving = direction == 1 ? p.back() : p.front();
  moving = otherNew;
  const PointF c0 = anchor, c1 = otherNew;
  const float c = Dist(c0, c1);
  // With both ends in one place there is no chord to bulge from, so the shifted points are stored
  // as they are.
  if (c < 1e-9f) {
    zone = p;
    return;
  }
  auto sideOf = [&](PointF x) {
    return (c1.x - c0.x) * (x.y - c0.y) - (c1.y - c0.y) * (x.x - c0.x);
  };
  // The sign tells on which side of the chord the anchor's foot on the push line lies; the zone
  // may not bulge to that side.
  const float gSide = sideOf(g);
  Points previous = p;
  float lastMiss = HUGE_VALF;
  for (int it = 0; it < kStretchIterationsMax; ++it) {
    const float l = CurveLengthGet(p);
    const float e = target - l;
    if (std::fabs(e) < kLengthGoal || std::fabs(l - c) < kStraightEnough) break;
    // A miss larger than the one before means the last step did harm, and the shape before it is
    // taken back.
    if (std::fabs(e) > lastMiss) {
      p = previous;
      break;
    }
    lastMiss = std::fabs(e);
    previous = p;
    const Points before = p;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const float t = Dist(FootOn(p[i], c0, c1), c0) / c;
      // The sine leaves both ends in place and moves the middle of the chord most, by 1.5 times
      // the miss. For direction 2 the sign is turned.
      float m = float(kStretchGain * e * std::sin(kPi * t));
      if (direction == 2) m = -m;
      p[i] = PointF{p[i].x + m * u.x, p[i].y + m * u.y};
      if (sideOf(p[i]) * gSide > 0 && std::fabs(c1.y - c0.y) > 1e-9f) {
        // The point returns to the chord at its own height: for a chord from (0,0) to (4,8) and y
        // = 2, k is 0.25 and x becomes 1. A level chord has no such point and was excluded.
        const float k = (p[i].y - c0.y) / (c1.y - c0.y);
        p[i] = PointF{c0.x + k * (c1.x - c0.x), p[i].y};
      }
    }
    if (!Finite(p)) {
      p = before;
      break;
    }
  }
  zone = p;
}

// Draws the next cap through seven points: the two outer ends, two points within the first zone,
// one within the second and two within the third. The zone boundaries themselves are not among
// them, so the curve runs smoothly across the joints and the next pass has to find the boundaries
// anew.
Points CapZonesJoin(const Points zones[3]) {
  Points out;
  const Points dense[3] = {CurveDense(zones[0]), CurveDense(zones[1]), CurveDense(zones[2])};
  const float l[3] = {PolyLength(dense[0]), PolyLength(dense[1]), PolyLength(dense[2])};
  out.push_back(dense[0].empty() ? PointF{} : dense[0].front());
  // Shares of the zone's own length: a first zone of 10 is passed at 4.5 and 8.2.
  for (const float share : kJoinShares) out.push_back(PolyPointAt(dense[0], share * l[0]));
  out.push_back(PolyPointAt(dense[1], kJoinMiddleShare * l[1]));
  for (const float share : kJoinLowerShares) out.push_back(PolyPointAt(dense[2], share * l[2]));
  out.push_back(dense[2].empty() ? PointF{} : dense[2].back());
  return out;
}

// The side's slots folded open into one curve.
Points JoinedCap(const SleeveToolState& state, int side) {
  PointF ma, mb;
  CapMirrorLineGet(state, side, ma, mb);
  const Points upper =
      SlotPoints(state.capCurvePoints[side][kCapUpper], state.capCurveCount[side][kCapUpper]);
  // The lower curve is stored folded; mirroring opens it out below the side point.
  const Points lower = MirrorPoints(
      SlotPoints(state.capCurvePoints[side][kCapLower], state.capCurveCount[side][kCapLower]), ma,
      mb);
  return CapChainJoin(upper, lower, kJoinedPoints);
}

// The cap split at the side point into the upper and the folded lower slot.
void CapStore(SleeveToolState& state, int side, const Points& cap, const Pass& pass) {
  // The reverse of JoinedCap. The side point in the state must already be the one found on this
  // cap, since it decides where the cap is cut.
  const Points dense = CurveDense(cap);
  const float at = PolyPosition(dense, P(state.capSidePoint[side]));
  const float length = PolyLength(dense);
  const Points upper = PolyEqualDivide(PolyPart(dense, 0, at), kStoredPoints);
  // Folding about the bisector brings the cap's end to the sleeve bottom; the reversal below then
  // makes the slot end at the side point, the order JoinedCap expects.
  Points lower = MirrorPoints(PolyEqualDivide(PolyPart(dense, at, length), kStoredPoints),
                              pass.bisector[0], pass.bisector[1]);
  std::reverse(lower.begin(), lower.end());
  CapSlotEvenOut(state, side, kCapUpper, upper);
  CapSlotEvenOut(state, side, kCapLower, lower);
}

// An armhole zone of 12 with an ease of 0.4 gives a target of 12.4; a negative ease makes the zone
// shorter than the armhole's.
void Targets(const SleeveToolState& state, int side, float t[3]) {
  for (int z = 0; z < 3; ++z)
    t[z] = state.armholeZoneLength[side][z] + state.item.easeAmount[side][z];
}

// The reference point of all pushes: its foot on a boundary fixes their direction, and the
// distance from it their sign.
PointF BoxCentre(SleeveToolState& state) {
  const float* b = state.armholeBasePoints;
  return PointF{(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
}

void Busy(bool on) {
  store::PromptTextShow(on ? SleeveTextGet(SleeveText::kEaseAdjusting) : nullptr);
}

void LostTell(const EaseAdjustReport& r) {
  if (!r.lost[0] && !r.lost[1]) return;
  const std::string sides = r.lost[0] && r.lost[1] ? SleeveTextGet(SleeveText::kBothSides)
                            : r.lost[0]            ? SleeveTextGet(SleeveText::kFrontColumn)
                                                   : SleeveTextGet(SleeveText::kBackColumn);
  store::Input().MessageBoxShow(SleeveTextWith(SleeveText::kEaseSideLost, sides).c_str(),
                                SleeveTextGet(SleeveText::kEaseAdjustTitle), platform::ui::MB_OK);
}

}  // namespace

float CurveLengthGet(const Points& through, PointF trim) {
  return PolyLength(CurveDense(through.data(), static_cast<int>(through.size()), trim));
}

PointF CurveTrimBetween(PointF a, PointF b, const Points& through) {
  const float u = Unit();
  const Points dense = CurveDense(through);
  const float length = PolyLength(dense);
  // With the extension, points beyond the curve's ends measure below 0 or above its length instead
  // of all falling on the end.
  const float pa = PolyPosition(dense, a, kExtension * u);
  const float pb = PolyPosition(dense, b, kExtension * u);
  // Sorted, so a and b may be given in either order.
  PointF trim{std::min(pa, pb), std::max(pa, pb)};
  if (std::fabs(pa - pb) < kSamePosition * u) return trim;
  // A stretch from the start to the last through-point is returned as (0, 0), which stands for the
  // whole curve.
  if (!through.empty() &&
      Dist(PolyPointAt(dense, trim.y), through.back()) < 10 * kSamePosition * u &&
      std::fabs(trim.x) < kSamePosition * u)
    return PointF{};
  (void)length;
  return trim;
}

void ZoneLengthsMeasure(int16_t mode, const Points curves[2], const PointF b[4], float lengths[3]) {
  if (mode == kZonesOfArmhole) {
    for (int z = 0; z < 3; ++z)
      lengths[z] = CurveLengthGet(curves[0], CurveTrimBetween(b[z], b[z + 1], curves[0]));
    return;
  }
  const Points& up = curves[0];
  const Points& low = curves[1];
  const float l1 = CurveLengthGet(up), l2 = CurveLengthGet(low);
  auto on = [](const Points& c, PointF x, PointF y) {
    return CurveLengthGet(c, CurveTrimBetween(x, y, c));
  };
  // The height at which the upper curve ends decides which zone contains the joint. That zone is
  // got by subtraction, so the three lengths add up to both curves together.
  const float j = up.empty() ? 0 : up.back().y;
  if (j <= b[1].y && j >= b[2].y) {
    lengths[0] = on(up, b[0], b[1]);
    lengths[2] = on(low, b[2], b[3]);
    // The joint lies in the middle zone, which takes the rest of both curves: 20 and 10 long with
    // outer zones of 12 and 7, it is 8 + 3 = 11.
    lengths[1] = (l1 - lengths[0]) + (l2 - lengths[2]);
  } else if (j > b[1].y) {
    // The joint lies above the first boundary: the whole upper curve belongs to zone 0, and the
    // other two are measured on the lower one.
    lengths[2] = on(low, b[3], b[2]);
    lengths[1] = on(low, b[2], b[1]);
    lengths[0] = l1 + l2 - lengths[2] - lengths[1];
  } else {
    // The joint lies below the second boundary: the whole lower curve belongs to zone 2.
    lengths[0] = on(up, b[0], b[1]);
    lengths[1] = on(up, b[1], b[2]);
    lengths[2] = l1 + l2 - lengths[0] - lengths[1];
  }
}

Points CapChainJoin(const Points& upper, const Points& lower, int n) {
  // The sum is tested first because an unsigned 0 - 1 would wrap round to a huge number.
  if (upper.size() + lower.size() > 0 && upper.size() + lower.size() - 1 <= kWorkingPointsMax &&
      !upper.empty() && !lower.empty()) {
    Points out = upper;
    // The lower curve is read backwards without its last point, which is the joint already in the
    // list: A B C and D E C give A B C E D.
    for (size_t i = lower.size() - 1; i-- > 0;) out.push_back(lower[i]);
    return out;
  }
  // Too many points for one working curve: the two joined and divided.
  Points rev(lower.rbegin(), lower.rend());
  return PolyEqualDivide(PolyChain({CurveDense(upper), CurveDense(rev)}), n);
}

int16_t EaseAdjustFree(SleeveToolState& state, EaseAdjustReport& report) {
  report = EaseAdjustReport{};
  Busy(true);
  const PointF r = BoxCentre(state);
  for (int side = 0; side < 2; ++side) {
    float t[3];
    Targets(state, side, t);
    Points cap = JoinedCap(state, side);
    Pass pass, good;
    Points goodCap;
    bool any = false;
    for (int n = 1;; ++n) {
      if (!PassCounted(state, side, cap, t, pass, n, report)) break;
      // Recorded before the cap is reshaped, so that a later pass that loses a boundary still
      // leaves a complete shape to store.
      good = pass;
      goodCap = cap;
      any = true;
      if (pass.error < kFreeGoal || n >= kFreePassesMax) break;
      PointF start = pass.ends[0];
      for (int z = 0; z < 3; ++z)
        start = ZoneCurveStretch(z == 1 ? 0 : 1, t[z], pass.zones[z], pass.lines[z], r,
                                 pass.ends[z], pass.ends[z + 1], start);
      std::vector<Points> chain;
      for (const Points& z : pass.zones) chain.push_back(CurveDense(z));
      // Twelve evenly spaced points smooth the joints, which also shifts the zone lengths a
      // little; hence the next pass measures again.
      cap = PolyEqualDivide(PolyChain(chain), kPassPoints);
    }
    // The last shape whose zones were all found is the one kept.
    if (any) {
      // The state's side point still belongs to this shape, because a failed pass puts it back.
      CapStore(state, side, goodCap, good);
      OffsetsFromSidePoint(state, side);
    }
  }
  Busy(false);
  LostTell(report);
  return 0;
}

int16_t EaseAdjustFixedWidth(SleeveToolState& state, EaseAdjustReport& report) {
  report = EaseAdjustReport{};
  Busy(true);
  // Each pass overwrites the x offsets, and these two are what keeps the width.
  const float savedX[2] = {state.item.frontCapOffsetX, state.item.backCapOffsetX};
  const PointF r = BoxCentre(state);
  for (int side = 0; side < 2; ++side) {
    float t[3];
    Targets(state, side, t);
    Points cap = JoinedCap(state, side);
    const PointF remembered = P(state.capSidePoint[side]);
    float best = kStartError;
    Pass pass, bestPass;
    Points bestCap;
    PointF bestSide = remembered;
    bool any = false;
    for (int n = 1;; ++n) {
      if (!PassCounted(state, side, cap, t, pass, n, report)) break;
      // Passes are not bound to improve. The first one worse than the best ends the search, and
      // its side point in the state is replaced by the best one below.
      if (pass.error > best) break;
      best = pass.error;
      bestPass = pass;
      bestSide = P(state.capSidePoint[side]);
      bestCap = cap;
      any = true;
      if (pass.error < kFixedGoal || n >= kFixedPassesMax) break;
      Points middle = pass.zones[1];
      // The middle zone's start is both its old and its new one, so it is not shifted, only
      // straightened and stretched at its end.
      ZoneCurveStretch(0, t[1], middle, pass.lines[1], r, pass.ends[1], pass.ends[2], pass.ends[1]);
      PointF at{};
      if (!PolyLineCross(CurveDense(middle), remembered, PointF{remembered.x + 1, remembered.y},
                         remembered, at, kExtension * Unit())) {
        report.lost[side] = true;
        break;
      }
      // Moves the middle zone sideways until it runs through the remembered side point: a crossing
      // at x = 46.3 against 46 shifts it by -0.3.
      for (PointF& p : middle) p = PointF{p.x + remembered.x - at.x, p.y + remembered.y - at.y};
      PointF lowEnd = middle.back();
      // The shift has taken the zone's end off the second boundary, so the place where it now
      // meets that line becomes the start of the lower zone.
      if (!Cross(middle, pass.lines[1], middle.back(), lowEnd)) {
        report.lost[side] = true;
        break;
      }
      Points upper = pass.zones[0], lower = pass.zones[2];
      // The outer zones keep their far ends, the cap top and the cap's end, and follow the middle
      // zone with their near ends, so their lengths are met by curvature alone.
      ZoneCurveBulge(1, t[0], upper, pass.lines[0], r, pass.ends[0], pass.ends[1], middle.front());
      ZoneCurveBulge(2, t[2], lower, pass.lines[1], r, pass.ends[3], pass.ends[2], lowEnd);
      const Points zones[3] = {upper, middle, lower};
      cap = CapZonesJoin(zones);
    }
    if (any) {
      // The best shape found is the one kept.
      state.capSidePoint[side][0] = bestSide.x;
      state.capSidePoint[side][1] = bestSide.y;
      CapStore(state, side, bestCap, bestPass);
      OffsetsFromSidePoint(state, side);
    }
  }
  // The x offsets go back before the eye is computed, leaving the y offsets as the only ones
  // changed by the adjustment.
  state.item.frontCapOffsetX = savedX[0];
  state.item.backCapOffsetX = savedX[1];
  SleeveEyeCompute(state, kEyeBackSideMoved);
  SleeveEyeCompute(state, kEyeBottomMoved);
  Busy(false);
  LostTell(report);
  return 0;
}

// For callers that do not need the figures; the box about a lost side still appears.
int16_t EaseAdjustFree(SleeveToolState& state) {
  EaseAdjustReport report;
  return EaseAdjustFree(state, report);
}

int16_t EaseAdjustFixedWidth(SleeveToolState& state) {
  EaseAdjustReport report;
  return EaseAdjustFixedWidth(state, report);
}

}  // namespace sleeve
