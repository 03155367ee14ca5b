// The sleeve eye.
#include "sleeve/stage/sleeve_eye.h"

#include <algorithm>
#include <cmath>

#include "sleeve/armhole/armhole_place.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/sleeve_state.h"
#include "store/environment/environment_settings.h"

namespace sleeve {
namespace {

// Works out a sleeve cap over a placed armhole and the figures read from it, with everything
// passing through SleeveToolState. SleeveEyeCompute picks the steps by mode: measure the armhole,
// place the cap points, then either draw the cap curves anew or let the existing ones follow a
// moved point, and finally derive the figures. The points must be set before the curves, which end
// on them, and the curves before the figures, which measure them. New curves come from the armhole
// outline, or from fixed profiles when shoulder and armhole bottom lie almost above each other.
constexpr int kProfilePoints = 15;
// Below this spread CapCurvesBuild leaves the armhole outline and uses the standard profiles.
constexpr float kProfileMinSpread = 5.0f;  // shoulder to bottom, horizontally
constexpr int16_t kProfileCurvePoints = 7;
constexpr float kFarAway = 500.0f;
constexpr float kCrossExtension = 500.0f;
constexpr float kCentreSnap = 0.002f;
constexpr float kMirrorLineShortest = 0.0001f;
constexpr float kSeamStep = 5.0f;

// Standard cap profiles [side][upper, lower], from the cap top or bottom end.
constexpr float kStandardProfile[2][2][kProfilePoints] = {
    {{0, -0.01472f, -0.03015f, -0.03646f, -0.028f, 0.01402f, 0.04277f, 0.09326f, 0.14446f, 0.20336f,
      0.35504f, 0.48566f, 0.62573f, 0.81333f, 1},
     {0, 0.00307f, 0.00716f, 0.01911f, 0.0529f, 0.10546f, 0.17747f, 0.2546f, 0.33993f, 0.42935f,
      0.52013f, 0.61604f, 0.72696f, 0.8604f, 1}},
    {{0, -0.00225f, -0.0079f, -0.01694f, -0.03615f, -0.02711f, -0.02429f, -0.02937f, 0.02033f,
      0.11581f, 0.23672f, 0.39209f, 0.57401f, 0.79039f, 1},
     {0, 0.01634f, 0.03758f, 0.08034f, 0.12882f, 0.20097f, 0.2474f, 0.29505f, 0.36224f, 0.44868f,
      0.54398f, 0.6521f, 0.76756f, 0.883017f, 1}}};

// Widening of the upper cap curve drawn from the armhole, from the shoulder.
constexpr float kWideningProfile[2][kProfilePoints] = {
    {0, 0.01f, 0.041f, 0.102f, 0.2041f, 0.2857f, 0.3571f, 0.4285f, 0.5302f, 0.5914f, 0.673f,
     0.7746f, 0.8359f, 0.947f, 1},
    {0, 0.01f, 0.041f, 0.051f, 0.092f, 0.123f, 0.163f, 0.225f, 0.347f, 0.478f, 0.591f, 0.713f,
     0.836f, 0.96f, 1}};

PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }
void Put(float* xy, PointF p) {
  xy[0] = p.x;
  xy[1] = p.y;
}

Points ArmholeOf(const SleeveToolState& state, int side) {
  return side == 0 ? SlotPoints(state.frontEyeArmholeCurve, state.eyeArmholeCurveCount[0])
                   : SlotPoints(state.backEyeArmholeCurve, state.eyeArmholeCurveCount[1]);
}

// The points moved so that the first lands on `first` and the last on
// `last`, each axis scaled on its own (an axis the points do not span is
// only shifted).
Points AxisMap(const Points& p, PointF first, PointF last) {
  // front() and back() below need at least one point.
  if (p.empty()) return p;
  const PointF a = p.front(), b = p.back();
  // Points running from x 10 to x 30, mapped onto 100 to 140, get sx = 2, so x 15 lands on 110. A
  // target running the other way gives a negative scale and flips the axis.
  const double sx = std::fabs(b.x - a.x) > 1e-6f ? (double(last.x) - first.x) / (b.x - a.x) : 1;
  const double sy = std::fabs(b.y - a.y) > 1e-6f ? (double(last.y) - first.y) / (b.y - a.y) : 1;
  Points out;
  for (const PointF q : p)
    out.push_back(PointF{float(first.x + (q.x - a.x) * sx), float(first.y + (q.y - a.y) * sy)});
  // The ends are set outright, which removes rounding and also reaches `last` on an axis that was
  // only shifted. The front is written second, so a single point ends up on `first`.
  out.back() = last;
  out.front() = first;
  return out;
}

// The unit normal of the polyline at distance d, turned towards `toward`.
PointF NormalAt(const Points& poly, float d, PointF toward) {
  // The direction is taken between two points a thousandth of the length either side of d. At the
  // ends the clamps make this a one-sided difference, so d = 0 and d = len still give a normal.
  const float len = PolyLength(poly);
  const float h = std::max(len * 0.001f, 1e-4f);
  const PointF a = PolyPointAt(poly, std::max(0.0f, d - h));
  const PointF b = PolyPointAt(poly, std::min(len, d + h));
  const float l = Dist(a, b);
  // With no direction to be had the normal is zero, and a caller that shifts a point along it
  // leaves the point where it is.
  if (l < 1e-9f) return PointF{};
  // The direction turned a quarter left: (1, 0) gives (0, 1). The test below flips it if it points
  // away from `toward`.
  PointF n{-(b.y - a.y) / l, (b.x - a.x) / l};
  const PointF at = PolyPointAt(poly, d);
  if ((toward.x - at.x) * n.x + (toward.y - at.y) * n.y < 0) n = PointF{-n.x, -n.y};
  return n;
}

// Prepares an edit of a stored curve. Frame and length point straight into the state, so an edit
// changes them at once, while points and count live in the caller's `work` and `count` and reach
// the state only through SlotPut. Both must outlive the returned edit, and `work` must hold
// kCurveSlotPoints entries.
CurveEdit SlotEdit(SleeveToolState& state, int side, int slot, PointF* work, int16_t& count) {
  count = state.capCurveCount[side][slot];
  // The work array is longer than what is read from the state, so the tail is zeroed.
  for (int i = 0; i < kCurveSlotPoints; ++i)
    work[i] = i < kCurvePointsMax ? P(state.capCurvePoints[side][slot][i]) : PointF{};
  CurveEdit e;
  e.frame = state.capCurveFrame[side][slot];
  e.points = work;
  e.count = &count;
  e.length = &state.capCurveLength[side][slot];
  return e;
}

void SlotPut(SleeveToolState& state, int side, int slot, const PointF* work, int16_t count) {
  SlotStore(Points(work, work + count), state.capCurvePoints[side][slot],
            state.capCurveCount[side][slot]);
}

PointF SidePoint(const SleeveToolState& state, int side) { return P(state.capSidePoint[side]); }

// Where the line at height h crosses a side's two cap curves, near its
// side point: on the curves themselves when they reach it, else on their
// extension.
bool CapCrossAt(const SleeveToolState& state, int side, float h, PointF& out) {
  // Two points one unit apart are enough to give the level line its direction.
  const PointF a{state.sleeveBottomPoint[0], h}, b{state.sleeveBottomPoint[0] + 1, h};
  const PointF near = SidePoint(state, side);
  // The first pass accepts crossings on the curves only; the second allows the extension. A real
  // crossing on either curve therefore wins over an extended one, however near that is.
  for (const float ext : {0.0f, kCrossExtension * store::UnitScale()}) {
    bool found = false;
    float best = 0;
    for (int slot = 0; slot < 2; ++slot) {
      PointF x{};
      const Points dense =
          CurveDense(SlotPoints(state.capCurvePoints[side][slot], state.capCurveCount[side][slot]));
      if (!PolyLineCross(dense, a, b, near, x, ext)) continue;
      // Both slots are tried before returning, so the crossing nearest the side point is taken and
      // not simply the upper curve's.
      if (!found || Dist(x, near) < best) {
        best = Dist(x, near);
        out = x;
        found = true;
      }
    }
    if (found) return true;
  }
  return false;
}

void ArmholeLinesAndLengths(SleeveToolState& state) {
  const PointF sp = P(state.shoulderPoint), bottom = P(state.armholeBottomPoint);
  for (int side = 0; side < 2; ++side) {
    const Points armhole = ArmholeOf(state, side);
    // The upper line is measured down from the shoulder, the lower one up from the armhole bottom:
    // with the shoulder at 200, the bottom at 0 and notch lines of 60 and 40, the heights are 140
    // and 40.
    const float heights[2] = {sp.y - state.item.upperNotchLine[side],
                              bottom.y + state.item.lowerNotchLine[side]};
    PointF cross[2] = {};
    const float(*slot)[20][2] = reinterpret_cast<const float(*)[20][2]>(
        side == 0 ? state.frontEyeArmholeCurve : state.backEyeArmholeCurve);
    for (int k = 0; k < 2; ++k) {
      float* line = &state.armholeSideLines[side][4 + 4 * k];
      line[0] = bottom.x;
      line[1] = heights[k];
      if (ArmholePointAtHeight(heights[k], 1, slot, &state.eyeArmholeCurveCount[side], cross[k])) {
        line[2] = cross[k].x;
        line[3] = cross[k].y;
      }
    }
    if (armhole.size() < 2) continue;
    // The zones run from the shoulder end down.
    Points curve = armhole;
    // The end nearer to (0, kFarY) counts as the shoulder end. The bounds below rely on that
    // order.
    if (Dist(curve.back(), PointF{0, kFarY}) < Dist(curve.front(), PointF{0, kFarY}))
      std::reverse(curve.begin(), curve.end());
    // An armhole side is one curve where a cap side is two, so the second place stays empty for
    // the shared zone measuring.
    const Points curves[2] = {curve, Points{}};
    const PointF bounds[4] = {curve.front(), cross[0], cross[1], curve.back()};
    ZoneLengthsMeasure(kZonesOfArmhole, curves, bounds, state.armholeZoneLength[side]);
    state.eyeArmholeLength[side] = CurveLengthGet(armhole);
  }
  state.eyeArmholeTotalLength = state.eyeArmholeLength[0] + state.eyeArmholeLength[1];
}

void PointsSet(SleeveToolState& state, int16_t mode) {
  const ItemParameters& it = state.item;
  state.capTopPoint[0] = state.shoulderVertical[0];
  state.capTopPoint[1] = state.shoulderVertical[1] + it.capTopOffset;
  // Only a build resets the bottom's x. The other modes keep the x already in the state, while y
  // is always derived anew from the offset.
  if (mode == kEyeBuild) state.sleeveBottomPoint[0] = state.bottomVertical[0];
  state.sleeveBottomPoint[1] = state.bottomVertical[1] + it.sleeveBottomOffset;
  state.eyeCentreLevel = (state.capTopPoint[1] + state.sleeveBottomPoint[1]) / 2;
  const float x0 = state.armholeBasePoints[0], x1 = state.armholeBasePoints[2];
  // The orientation decides which side of the base the front lies on. With base x 0 and 100 and
  // offsets of 8 (front) and 6 (back), orientation 1 puts the front at 108 and the back at -6;
  // otherwise the front is at -8 and the back at 106.
  if (state.bodyOrientation == 1) {
    state.capSidePoint[0][0] = x1 + it.frontCapOffsetX;
    state.capSidePoint[1][0] = x0 - it.backCapOffsetX;
  } else {
    state.capSidePoint[0][0] = x0 - it.frontCapOffsetX;
    state.capSidePoint[1][0] = x1 + it.backCapOffsetX;
  }
  state.capSidePoint[0][1] = state.capBaseLevel + it.frontCapOffsetY;
  state.capSidePoint[1][1] = state.capBaseLevel + it.backCapOffsetY;
}

void CapCurvesBuild(SleeveToolState& state) {
  if (std::fabs(state.shoulderPoint[0] - state.armholeBottomPoint[0]) < kProfileMinSpread) {
    CapCurvesFromProfile(state);
    return;
  }
  const float offsets[2] = {state.item.frontCapOffsetX, state.item.backCapOffsetX};
  const float levels[2] = {state.capBaseLevel + state.item.frontCapOffsetY,
                           state.capBaseLevel + state.item.backCapOffsetY};
  for (int side = 0; side < 2; ++side) {
    // CapSideFromArmhole counts sides from 1, the arrays here from 0.
    const Points raw =
        CapSideFromArmhole(state, side + 1, ArmholeOf(state, side), offsets[side], levels[side]);
    // The widened outline ends only roughly where it should; AxisMap stretches it to run exactly
    // from the cap top to the side point.
    CapSlotEvenOut(state, side, kCapUpper,
                   AxisMap(raw, P(state.capTopPoint), SidePoint(state, side)));
  }
  // A second loop, because each lower curve takes its slope at the side point from the last
  // stretch of the finished upper curve, that is from its last point but one.
  for (int side = 0; side < 2; ++side) {
    const int n = state.capCurveCount[side][kCapUpper];
    const PointF tangent =
        n >= 2 ? P(state.capCurvePoints[side][kCapUpper][n - 2]) : P(state.capTopPoint);
    CapApexSet(SidePoint(state, side), tangent, P(state.sleeveBottomPoint),
               state.capCurveFrame[side][kCapLower], state.capCurvePoints[side][kCapLower],
               state.capCurveCount[side][kCapLower], state.capCurveLength[side][kCapLower]);
  }
}

void ResultsSet(SleeveToolState& state) {
  state.capHeight = state.capTopPoint[1] - state.sleeveBottomPoint[1];
  state.capWidth = std::fabs(state.capSidePoint[0][0] - state.capSidePoint[1][0]);
  // Set again here because the modes that compute only figures skip PointsSet, and the snap
  // further down may have altered the stored value. CapGuideHeights reads it next.
  state.eyeCentreLevel = (state.capTopPoint[1] + state.sleeveBottomPoint[1]) / 2;
  const float top[2] = {state.capTopPoint[0], state.capTopPoint[1]};
  const float bx = state.sleeveBottomPoint[0], by = state.sleeveBottomPoint[1];
  const float frame[4][2] = {{top[0], top[1]}, {top[0], by}, {bx, by}, {bx, top[1]}};
  std::copy(&frame[0][0], &frame[0][0] + 8, &state.eyeFrame[0][0]);
  for (int side = 0; side < 2; ++side) {
    float h[3];
    CapGuideHeights(state, side, h);
    PointF cross[3] = {};
    for (int k = 0; k < 3; ++k) {
      float* line = &state.eyeLines[side][4 * k];
      line[0] = bx;
      line[1] = h[k];
      if (CapCrossAt(state, side, h[k], cross[k])) {
        line[2] = cross[k].x;
        line[3] = cross[k].y;
      } else {
        // Without a crossing the line shrinks to a point on the centre, and the same point serves
        // as the zone bound, so the measuring below still gets defined input.
        line[2] = bx;
        line[3] = h[k];
        cross[k] = PointF{bx, h[k]};
      }
    }
    const Points curves[2] = {
        SlotPoints(state.capCurvePoints[side][kCapUpper], state.capCurveCount[side][kCapUpper]),
        SlotPoints(state.capCurvePoints[side][kCapLower], state.capCurveCount[side][kCapLower])};
    // cross[0] belongs to the centre line, which is drawn but bounds no zone.
    const PointF bounds[4] = {P(state.capTopPoint), cross[1], cross[2], P(state.sleeveBottomPoint)};
    ZoneLengthsMeasure(kZonesOfCap, curves, bounds, state.capZoneLength[side]);
  }
  // The spare slot is left out: it holds a mirrored lower curve, not a further part of the cap.
  state.capTotalLength = state.capCurveLength[0][0] + state.capCurveLength[0][1] +
                         state.capCurveLength[1][0] + state.capCurveLength[1][1];
  state.totalEase = state.capTotalLength - state.eyeArmholeTotalLength;
  for (int side = 0; side < 2; ++side)
    for (int z = 0; z < 3; ++z) {
      // Ease is cap length less armhole length. A cap zone of 120 over an armhole zone of 110 has
      // 10; if 12 is wanted, the value stored below is -2, so negative means too little ease. The
      // armhole lengths may date from an earlier call, as the move modes do not measure them.
      state.actualEase[side][z] = state.capZoneLength[side][z] - state.armholeZoneLength[side][z];
      state.item.easeShortfall[side][z] =
          state.actualEase[side][z] - state.item.easeAmount[side][z];
    }
  // Snapping comes before the differences, so a rounding remainder shows as exactly 0 in
  // centreLineDiff and the two centre offsets refer to the snapped level.
  if (std::fabs(state.eyeCentreLevel - state.capBaseLevel) < kCentreSnap)
    state.eyeCentreLevel = state.capBaseLevel;
  state.centreLineDiff = state.eyeCentreLevel - state.capBaseLevel;
  state.item.frontCapCentreOffsetY = state.capSidePoint[0][1] - state.eyeCentreLevel;
  state.item.backCapCentreOffsetY = state.capSidePoint[1][1] - state.eyeCentreLevel;
  state.capBuilt = 1;
}

}  // namespace

void CapSlotEvenOut(SleeveToolState& state, int side, int slot, const Points& p) {
  PointF work[kCurveSlotPoints] = {};
  // Points beyond kCurvePointsMax are dropped, which keeps the copy within the work array.
  int16_t count = static_cast<int16_t>(std::min<size_t>(p.size(), kCurvePointsMax));
  std::copy(p.begin(), p.begin() + count, work);
  CurveEdit e;
  e.mode = kCurveEvenOut;
  // Frame and length are written straight into the state by the edit; the points go through `work`
  // and are stored afterwards.
  e.frame = state.capCurveFrame[side][slot];
  e.points = work;
  e.count = &count;
  e.length = &state.capCurveLength[side][slot];
  CapCurveEdit(e);
  SlotStore(Points(work, work + count), state.capCurvePoints[side][slot],
            state.capCurveCount[side][slot]);
}

void CapGuideHeights(const SleeveToolState& state, int side, float heights[3]) {
  heights[0] = state.eyeCentreLevel;
  // The same height as the armhole's upper line, shifted by upperLineDiff: 200 - 60 + 5 = 145
  // against 140 on the armhole. A positive difference raises either guide.
  heights[1] = state.shoulderPoint[1] - state.item.upperNotchLine[side] + state.item.upperLineDiff;
  heights[2] =
      state.armholeBottomPoint[1] + state.item.lowerNotchLine[side] + state.item.lowerLineDiff;
}

int16_t SleeveEyeCompute(SleeveToolState& state, int16_t mode) {
  // Must run before ResultsSet, which subtracts these armhole lengths from the cap's.
  if (mode == kEyeBuild || mode == kEyeArmholeAndResults) ArmholeLinesAndLengths(state);
  // Modes above kEyeBottomMoved leave points and curves as they are and go straight to the
  // figures.
  if (mode >= kEyeBuild && mode <= kEyeBottomMoved) {
    PointsSet(state, mode);
    if (mode == kEyeBuild)
      CapCurvesBuild(state);
    else
      CapFramesFollow(state, mode);
  }
  ResultsSet(state);
  return 0;
}

Points CapSideFromArmhole(const SleeveToolState& state, int side, const Points& armhole,
                          float offsetX, float level) {
  Points dense = CurveDense(armhole);
  // Too few points to follow: the result still has its full number of points, all in one place.
  if (dense.size() < 2) return Points(kProfilePoints, dense.empty() ? PointF{} : dense[0]);
  // Side 1 is on the right when the orientation is 1, side 2 when it is 2, which agrees with
  // PointsSet.
  const bool right = side == state.bodyOrientation;
  // A distant point up and out on this side; the normals are turned towards it, so a positive
  // offset widens the cap.
  const PointF far{right ? kFarY : -kFarY, kFarY};
  // The shoulder end first.
  if (Dist(dense.back(), PointF{0, kFarY}) < Dist(dense.front(), PointF{0, kFarY}))
    std::reverse(dense.begin(), dense.end());
  // The part from the shoulder to the outermost point is kept. On equal x the later point wins,
  // which is the one farther along from the shoulder.
  size_t outer = 0;
  for (size_t i = 0; i < dense.size(); ++i)
    if (right ? dense[i].x >= dense[outer].x : dense[i].x <= dense[outer].x) outer = i;
  Points chain(dense.begin(), dense.begin() + static_cast<long>(outer) + 1);
  const PointF o = dense[outer];
  // An outermost point above the side level is continued straight down to it. Otherwise the
  // outline is cut where it crosses the level, and if it never does, the part up to the outermost
  // point stays.
  if (o.y > level) {
    chain.push_back(PointF{o.x, level});
  } else {
    PointF cut{};
    if (PolyLineCross(dense, PointF{0, level}, PointF{1, level}, o, cut, 0)) {
      const float at = PolyPosition(dense, cut);
      chain = PolyPart(dense, 0, at);
    }
  }
  // When the outermost point is the shoulder end itself, one point may be left; doubling it gives
  // a chain of length 0 whose normals are zero.
  if (chain.size() < 2) chain.push_back(chain.back());
  const float length = PolyLength(chain);
  // 15 points leave 14 gaps, so a chain of 140 is sampled every 10.
  const float step = length / (kProfilePoints - 1);
  const float* profile = kWideningProfile[side == 1 ? 0 : 1];
  Points out;
  for (int k = 0; k < kProfilePoints; ++k) {
    const float d = k * step;
    const PointF at = PolyPointAt(chain, d);
    const PointF n = NormalAt(chain, d, far);
    // The profile runs from 0 at the shoulder to 1 at the far end, where the full offset applies.
    // For the front with an offset of 8, point 5 moves by 8 * 0.2857, about 2.29.
    const float move = offsetX * profile[k];
    out.push_back(PointF{at.x + n.x * move, at.y + n.y * move});
  }
  return out;
}

void CapCurvesFromProfile(SleeveToolState& state) {
  const PointF sp = P(state.shoulderPoint), bottom = P(state.armholeBottomPoint);
  const PointF m{sp.x, (sp.y + bottom.y) / 2};
  for (int p = 0; p < 2; ++p) {
    const Points armhole = CurveDense(ArmholeOf(state, p));
    const PointF side = SidePoint(state, p);
    // Halfway down the armhole is the fallback if the level line through the side point meets no
    // armhole.
    PointF x = m;
    PolyLineCross(armhole, side, PointF{side.x + 1, side.y}, m, x,
                  kCrossExtension * store::UnitScale());
    const float d = Dist(x, side);
    for (int sl = 0; sl < 2; ++sl) {
      const PointF e = sl == 0 ? sp : bottom;
      const PointF t = sl == 0 ? P(state.capTopPoint) : P(state.sleeveBottomPoint);
      const float xa = PolyPosition(armhole, x), ea = PolyPosition(armhole, e);
      // PolyPart is given its positions in rising order whichever way the armhole runs; the next
      // step then makes the part start at the shoulder or bottom end.
      Points part = PolyPart(armhole, std::min(xa, ea), std::max(xa, ea));
      if (ea > xa) std::reverse(part.begin(), part.end());  // from the end nearest e
      // The gap between the armhole's end and the cap's, counted positive outwards: a cap top at
      // 210 over a shoulder at 200 gives 10, and a sleeve bottom at -5 under an armhole bottom at
      // 0 gives 5.
      float l = t.y - e.y;
      if (sl == 1) l = -l;
      // The shift grows from l at the top or bottom end to d at the side point. With l = 10 and d
      // = 30, j is 20, and point 9 of the front upper profile moves by 20 * 0.20336 + 10, about
      // 14.07. Negative profile entries bring the curve closer than l.
      const float j = d - l;
      const PointF mid = PolyPointAt(part, PolyLength(part) / 2);
      const float toMid = Dist(m, mid);
      // The normals are turned towards a point far out from the centre through the middle of this
      // part. If that middle coincides with the centre there is no direction to divide out, and
      // straight up is used.
      const PointF far = toMid < 1e-6f ? PointF{m.x, m.y + kFarAway}
                                       : PointF{m.x + (mid.x - m.x) / toMid * kFarAway,
                                                m.y + (mid.y - m.y) / toMid * kFarAway};
      const float step = PolyLength(part) / (kProfilePoints - 1);
      Points pts;
      for (int k = 0; k < kProfilePoints; ++k) {
        const PointF at = PolyPointAt(part, k * step);
        const PointF n = NormalAt(part, k * step, far);
        const float move = j * kStandardProfile[p][sl][k] + l;
        pts.push_back(PointF{at.x + n.x * move, at.y + n.y * move});
      }
      // Shifting along normals does not land exactly on the cap points, so the ends are pinned to
      // them.
      const Points mapped = AxisMap(pts, t, side);
      CapSlotEvenOut(state, p, sl, PolyEqualDivide(CurveDense(mapped), kProfileCurvePoints));
    }
  }
}

void CapApexSet(PointF a, PointF b, PointF c, float frame[12], float (*points)[2], int16_t& count,
                float& length) {
  PointF x = b;
  // The tangent line through a and b is met with the level line through c. For a = (100, 50), b =
  // (96, 60) and c = (40, 0), t is -5 and they meet at (120, 0).
  const PointF h1 = c, h2{c.x + 1, c.y};
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double det = dx * (h2.y - h1.y) - dy * (h2.x - h1.x);
  if (std::fabs(det) > 1e-12) {
    const double t =
        ((double(h1.x) - a.x) * (h2.y - h1.y) - (double(h1.y) - a.y) * (h2.x - h1.x)) / det;
    x = PointF{float(a.x + t * dx), float(a.y + t * dy)};
  } else {
    x = PointF{a.x, c.y};  // a level tangent: the corner below the side point
  }
  // The meeting point is reflected in the vertical through a, so the lower curve turns back
  // inwards as steeply as the upper one came out: 120 becomes 80 in the example above.
  const float corner[2] = {2 * a.x - x.x, x.y};
  // Corner, start, end: the order CapFramesFollow reads. A lower curve starts at the sleeve bottom
  // and ends at the side point. The other six floats are not set here.
  frame[0] = corner[0];
  frame[1] = corner[1];
  frame[2] = c.x;
  frame[3] = c.y;
  frame[4] = a.x;
  frame[5] = a.y;
  PointF work[kCurveSlotPoints] = {};
  // No points go in; the edit makes them from the frame alone.
  int16_t n = 0;
  CurveEdit e;
  e.mode = kCurveToTwoArcs;
  e.frame = frame;
  e.points = work;
  e.count = &n;
  e.length = &length;
  CapCurveEdit(e);
  SlotStore(Points(work, work + n), points, count);
}

void CapFramesFollow(SleeveToolState& state, int16_t mode) {
  auto follow = [&](int side, int slot, PointF moved, bool startEnd) {
    float* f = state.capCurveFrame[side][slot];
    // Copied by value, since the edits below change the frame these come from.
    const PointF corner{f[0], f[1]}, start{f[2], f[3]}, end{f[4], f[5]};
    // The edge from the corner to the moved end, moved parallel through the
    // new point, meets the other edge in the new corner.
    const PointF movedEnd = startEnd ? start : end, other = startEnd ? end : start;
    const PointF d{movedEnd.x - corner.x, movedEnd.y - corner.y};
    const PointF o{other.x - corner.x, other.y - corner.y};
    // Zero when the two edges are parallel or one has no length; the corner then stays where it
    // was.
    const double det = double(d.x) * o.y - double(d.y) * o.x;
    PointF newCorner = corner;
    if (std::fabs(det) > 1e-12) {
      // Both edges keep their direction, and with it the curve its end tangents. With the corner
      // at (0, 0), start (0, 10) and end (10, 0), moving the start to (2, 12) gives t = -1.2 and
      // the new corner (2, 0).
      const double t =
          ((double(corner.x) - moved.x) * o.y - (double(corner.y) - moved.y) * o.x) / det;
      newCorner = PointF{float(moved.x + t * d.x), float(moved.y + t * d.y)};
    }
    PointF work[kCurveSlotPoints];
    int16_t count = 0;
    CurveEdit e = SlotEdit(state, side, slot, work, count);
    // The three edits run on the same work points, each building on the one before: corner, then
    // end, then the length of the final shape. SlotPut must come last, or the stored points would
    // not match the frame and length already changed in the state.
    e.mode = kCurveCornerMove;
    e.x = newCorner.x;
    e.y = newCorner.y;
    CapCurveEdit(e);
    e.mode = startEnd ? kCurveStartMove : kCurveEndMove;
    e.x = moved.x;
    e.y = moved.y;
    CapCurveEdit(e);
    e.mode = kCurveMeasure;
    CapCurveEdit(e);
    SlotPut(state, side, slot, work, count);
  };
  switch (mode) {
    case kEyeTopMoved:
      for (int side = 0; side < 2; ++side) follow(side, kCapUpper, P(state.capTopPoint), true);
      break;
    case kEyeBottomMoved:
      for (int side = 0; side < 2; ++side)
        follow(side, kCapLower, P(state.sleeveBottomPoint), true);
      break;
    case kEyeFrontSideMoved:
    case kEyeBackSideMoved: {
      const int side = mode == kEyeFrontSideMoved ? 0 : 1;
      // The side point is the end of both the upper and the lower curve, so both must follow or
      // the cap would come apart there.
      for (int slot = 0; slot < 2; ++slot) follow(side, slot, SidePoint(state, side), false);
      break;
    }
    default: break;
  }
}

void CapMirrorLineGet(const SleeveToolState& state, int side, PointF& a, PointF& b) {
  a = PointF{state.capMirrorLine[side][0], state.capMirrorLine[side][1]};
  b = PointF{state.capMirrorLine[side][2], state.capMirrorLine[side][3]};
  if (Dist(a, b) >= kMirrorLineShortest) return;
  a = SidePoint(state, side);
  // Only the direction of the line matters for mirroring; the step just keeps the two points
  // apart.
  b = PointF{a.x, a.y - kSeamStep};
}

// Copies the lower curve, reflected, into the spare slot or back. Both directions use the same
// line, so going there and back restores the curve up to rounding, provided the line has not
// changed in between. The figures are not refreshed here.
void CapLowerCurveMirror(SleeveToolState& state, int16_t direction) {
  const int from = direction == kLowerToSpare ? kCapLower : kCapSpare;
  const int to = direction == kLowerToSpare ? kCapSpare : kCapLower;
  for (int side = 0; side < 2; ++side) {
    PointF a, b;
    CapMirrorLineGet(state, side, a, b);
    float* fromFrame = state.capCurveFrame[side][from];
    float* toFrame = state.capCurveFrame[side][to];
    // All six pairs of the frame are reflected along with the points, so that later frame edits
    // fit the mirrored curve.
    for (int k = 0; k < 6; ++k) Put(toFrame + 2 * k, MirrorPoint(P(fromFrame + 2 * k), a, b));
    const Points mirrored = MirrorPoints(
        SlotPoints(state.capCurvePoints[side][from], state.capCurveCount[side][from]), a, b);
    SlotStore(mirrored, state.capCurvePoints[side][to], state.capCurveCount[side][to]);
    // A reflection keeps lengths, so there is nothing to measure again.
    state.capCurveLength[side][to] = state.capCurveLength[side][from];
  }
}

}  // namespace sleeve
