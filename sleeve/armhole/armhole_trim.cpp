// Each armhole split at its trim height into an upper curve, shaped freely from the provisional
// apex through a control frame, and the lower part as it lies on the pattern.
#include "sleeve/armhole/armhole_trim.h"

#include <algorithm>
#include <cmath>

#include "geometry/outlines/chain.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Both trim heights must be at least this; their upper limit is not fixed but is the depth of the
// side concerned.
constexpr float kTrimHeightMin = 1.0f;
constexpr float kPercentMin = 1.0f;
constexpr float kPercentMax = 99.0f;
constexpr float kApexDrop = 3.0f;  // the provisional apex below the upper ends
// The tangent at the trim point runs through the lower part's point this
// far back from it, so that the upper curve leaves the lower part smoothly.
constexpr float kTangentReach = 0.5f;
// Indexed by side, front then back: how far the upper curve's handle slides from the tangent
// corner towards the point above the trim point.
constexpr float kHandleShare[2] = {0.4f, 0.25f};
constexpr float kHandleMinDistance = 0.1f;
// Gaps below this count as equal when distances, shoulder alignment and side lengths are compared.
constexpr float kSame = 0.0001f;
// Coarser than kSame: a typed value has to shift a frame point by about this much before a curve
// is reshaped for it.
constexpr float kMoved = 0.001f;
constexpr int kLengthPasses = 100;
constexpr int16_t kLowerPoints = 6;
constexpr int16_t kCurveKind = 7;
constexpr int16_t kPointOne = 1;

PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }
void Put(float* xy, PointF p) {
  xy[0] = p.x;
  xy[1] = p.y;
}
float Dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

void TrimBox(SleeveText text) {
  store::Input().MessageBoxShow(SleeveTextGet(text), SleeveTextGet(SleeveText::kArmholeSetTitle),
                                platform::ui::MB_OK);
}

// Where the line through a1, a2 meets the line through b1, b2 (both taken
// as unbounded); false when they are parallel.
bool LinesMeet(PointF a1, PointF a2, PointF b1, PointF b2, PointF& out) {
  // Worked in double because the difference of products below loses digits when the lines are
  // nearly parallel.
  const double dx1 = a2.x - a1.x, dy1 = a2.y - a1.y, dx2 = b2.x - b1.x, dy2 = b2.y - b1.y;
  // The cross product of the two directions. It is also zero when either line is given by two
  // equal points, and out is then left alone, so callers fill it with a fallback beforehand.
  const double den = dx1 * dy2 - dy1 * dx2;
  if (std::fabs(den) < 1e-12) return false;
  // The fraction of the way from a1 to a2. For a through (0,0) and (1,0) and b through (3,-1) and
  // (3,1), den is 2 and t is 6 / 2 = 3, which gives (3,0).
  const double t = ((b1.x - a1.x) * dy2 - (b1.y - a1.y) * dx2) / den;
  out = PointF{float(a1.x + t * dx1), float(a1.y + t * dy1)};
  return true;
}

// Copies the points only. The frame and the length of the curve still belong to the former points
// until the curve is edited or measured.
void SideCurvePointsSet(SleeveToolState& state, int side, int c, const geometry::ValueGeom& g) {
  const int n = std::min(g.count(), kCurvePointsMax);
  for (int i = 0; i < kCurvePointsMax; ++i)
    Put(state.armholeSideCurves[side][c][i], i < n ? g.point(i) : PointF{});
  // The clamped count is stored, so points past kCurvePointsMax are dropped from the end of the
  // curve.
  state.armholeSideCurveCount[side][c] = static_cast<int16_t>(n);
}

PointF First(SleeveToolState& state, int side, int c) {
  return P(state.armholeSideCurves[side][c][0]);
}
// An empty curve is read as if it had one point, which keeps the index at 0 instead of -1.
PointF Last(const SleeveToolState& state, int side, int c) {
  const int n = std::max<int>(1, state.armholeSideCurveCount[side][c]);
  return P(state.armholeSideCurves[side][c][n - 1]);
}

// The box is ordered min x, min y, max x, max y. It starts inside out so that the first curve
// found sets all four values; if no curve has a box it stays inside out.
void BoxOfSideCurves(const SleeveToolState& state, float box[4]) {
  box[0] = box[1] = 1e30f;
  box[2] = box[3] = -1e30f;
  for (int side = 0; side < 2; ++side)
    for (int c = 0; c < 2; ++c) {
      float b[4];
      if (!ValueBox(
              CurveOfPoints(state.armholeSideCurves[side][c], state.armholeSideCurveCount[side][c]),
              b))
        continue;
      box[0] = std::min(box[0], b[0]);
      box[1] = std::min(box[1], b[1]);
      box[2] = std::max(box[2], b[2]);
      box[3] = std::max(box[3], b[3]);
    }
}

// Targets, ends, widths, lengths, box, offsets and guides from the four
// curves.
// Each side's target: its specified length and its adjustment total.
void TargetsSet(SleeveToolState& state) {
  ItemParameters& item = state.item;
  // These are the same totals that the spread dialogs edit. They are added to the copied length,
  // not to the previous target, so repeated calls do not pile up.
  const float totals[2] = {item.frontAdjustTotal, item.backAdjustTotal};
  for (int side = 0; side < 2; ++side)
    item.armholeLengthSet[side] = item.armholeLengthCopy[side] + totals[side];
  state.targetTotalLength = item.armholeLengthSet[0] + item.armholeLengthSet[1];
}

// Needs the curves, frames and side lengths to be up to date. It overwrites the bottom widths,
// heights and shoulder offsets in the item with measured ones, so typed values must be applied to
// the curves before it runs.
void DerivedValues(SleeveToolState& state) {
  ItemParameters& item = state.item;
  TargetsSet(state);
  // The front's upper curve alone supplies the shoulder point, and its lower curve the bottom
  // point; the back is taken to share both.
  Put(state.shoulderPoint, First(state, 0, kUpperCurve));
  Put(state.armholeBottomPoint, First(state, 0, kLowerCurve));
  for (int side = 0; side < 2; ++side) Put(state.trimEnds[side], Last(state, side, kUpperCurve));
  const PointF bottom = P(state.armholeBottomPoint), sp = P(state.shoulderPoint);
  // Makes the widths positive on either orientation. With orientation 1, bottom x 50, front end x
  // 62 and back end x 40, the front width is 12 and the back width 10.
  const float sign = state.bodyOrientation == 1 ? 1.0f : -1.0f;
  item.frontBottomWidth = sign * (state.trimEnds[0][0] - bottom.x);
  item.frontBottomHeight = state.trimEnds[0][1] - bottom.y;
  item.backBottomWidth = sign * (bottom.x - state.trimEnds[1][0]);
  item.backBottomHeight = state.trimEnds[1][1] - bottom.y;
  for (int side = 0; side < 2; ++side) {
    state.eyeArmholeLength[side] =
        state.armholeSideLength[side][0] + state.armholeSideLength[side][1];
    // Positive when the side is longer than its target, negative when it is shorter.
    state.armholeLengthDiff[side] = state.eyeArmholeLength[side] - item.armholeLengthSet[side];
  }
  state.eyeArmholeTotalLength = state.eyeArmholeLength[0] + state.eyeArmholeLength[1];
  state.lengthDiffTotal = state.armholeLengthDiff[0] + state.armholeLengthDiff[1];
  float box[4];
  BoxOfSideCurves(state, box);
  std::copy(box, box + 4, state.armholeBasePoints);
  state.armholeWidth = box[2] - box[0];
  state.armholeHeight = box[3] - box[1];
  item.provisionalToSp[0] = sp.x - state.provisionalSp[0];
  item.provisionalToSp[1] = sp.y - state.provisionalSp[1];
  item.bottomToSp[0] = sp.x - bottom.x;
  item.bottomToSp[1] = sp.y - bottom.y;
  // Guides at half the height of the box, from the shoulder point's x to the left edge for side 0
  // and to the right edge for side 1.
  const float mid = (box[1] + box[3]) / 2;
  const float horizontal[2][4] = {{sp.x, mid, box[0], mid}, {sp.x, mid, box[2], mid}};
  for (int side = 0; side < 2; ++side)
    std::copy(horizontal[side], horizontal[side] + 4, state.armholeSideLines[side]);
  // A frame holds x, y pairs in the order corner, start, end, so index 3 is the height of the
  // curve's start.
  const float* lowerFrame = state.armholeSideFrame[0][kLowerCurve];
  const float* upperFrame = state.armholeSideFrame[0][kUpperCurve];
  // The shoulder vertical drops to the level where the lower curve starts, and the bottom vertical
  // rises to the level where the upper curve starts.
  const float vertical[2][4] = {{sp.x, sp.y, sp.x, lowerFrame[3]},
                                {bottom.x, bottom.y, bottom.x, upperFrame[3]}};
  std::copy(vertical[0], vertical[0] + 4, state.shoulderVertical);
  std::copy(vertical[1], vertical[1] + 4, state.bottomVertical);
  state.armholeDone = 1;
}

// The upper curve of a side (its joined curve given) from the apex to the trim point and its lower
// part; false when the trim line misses the armhole (the side as it was).
bool SideTrim(SleeveToolState& state, int side, ValueHandle curve, PointF apex, PointF bottom,
              float height, ValueHandle& lower) {
  // Both sides measure their height from the front's low point, so equal heights give trim points
  // on one level.
  const float y = state.frontArmholeLow[1] + height;
  // The level line reaches beyond the armhole box on both sides, so it can cross the curve
  // anywhere within the box.
  const float margin = 1.0f + state.armholeBoxWidth;
  const ValueHandle level = geometry::LineValueFromCoords(state.armholeBox[0] - margin, y,
                                                          state.armholeBox[2] + margin, y);
  const ValueHandle b = geometry::PointValueMake(bottom.x, bottom.y);
  PointF trim{};
  // This return and the one after the cut come before anything is written to the state, which is
  // why a side that misses keeps its former curves.
  if (!geometry::ValuePointGet(geometry::ElementIntersection(curve, level, b), trim)) return false;
  const ValueHandle t = geometry::PointValueMake(trim.x, trim.y);
  lower = ValuePartAlong(curve, b, t);
  PointF reach{};
  if (store::ValueIsEmpty(lower) ||
      !geometry::ValuePointGet(geometry::ElementPointAlong(lower, kTangentReach, t), reach))
    return false;
  // The fallback corner, straight above the trim point, stands when the tangent runs level and so
  // does not meet the apex level at one point.
  PointF corner{trim.x, apex.y};
  // The corner is where the tangent at the trim point crosses the horizontal through the apex.
  LinesMeet(PointF{0, apex.y}, PointF{1, apex.y}, trim, reach, corner);
  const PointF toward{trim.x, corner.y};
  // Both points lie at apex height, so this is a purely horizontal distance.
  const float d = Dist(corner, toward);
  // With the corner at x 10 and the trim point at x 20, the front handle goes to 10 + 10 * 0.4 =
  // 14 and the back handle to 12.5. Below the minimum distance the corner itself serves.
  PointF handle = corner;
  if (d >= kHandleMinDistance)
    handle = PointF{corner.x + (toward.x - corner.x) * kHandleShare[side],
                    corner.y + (toward.y - corner.y) * kHandleShare[side]};
  float* frame = state.armholeSideFrame[side][kUpperCurve];
  std::fill(frame, frame + kFrameFloats, 0.0f);
  // The frame has to be complete before the edit below, because the curve service is handed this
  // same frame.
  Put(frame, handle);
  Put(frame + 2, apex);
  Put(frame + 4, trim);
  SideCurveEdit(state, side, kUpperCurve, kCurveToTwoArcs);
  state.lowerPartLength[side] = geometry::ValueLength(lower);
  Put(state.trimPoints[side], trim);
  return true;
}

// If the division fails or does not yield a curve, the stored lower curve stays as it was. The
// upward direction matters because the first point is later read as the armhole bottom and the
// last as the joint with the upper curve.
void LowerCurveSet(SleeveToolState& state, int side, ValueHandle lower) {
  ValueHandle even;
  if (geometry::ChainEqualDivide(store::ValueListCombine(lower), kLowerPoints, even) != 0) return;
  geometry::ValueGeom g = geometry::ValueGeomGet(even);
  if (g.kind != store::kValueCurve) return;
  // The lower curve runs upwards from the bottom.
  if (g.point(0).y > g.point(g.count() - 1).y) std::reverse(g.points(), g.points() + g.count());
  // The points go into the record first, since SideCurveEdit loads its buffer from there;
  // measuring comes last so that it sees the evened points.
  SideCurvePointsSet(state, side, kLowerCurve, g);
  SideCurveEdit(state, side, kLowerCurve, kCurveEvenOut);
  SideCurveEdit(state, side, kLowerCurve, kCurveMeasure);
}

float DepthOf(const SleeveToolState& state, int side) {
  return side == 0 ? state.frontArmholeDepth : state.backArmholeDepth;
}

}  // namespace

// One curve of a side run through the cap curve service in a buffer that
// has room for the trim pair, so that the record's 20-point slot is never
// written past.
int16_t SideCurveEdit(SleeveToolState& state, int side, int c, int16_t mode, int16_t axis,
                      PointF to) {
  PointF buffer[kCurveSlotPoints] = {};
  int16_t& count = state.armholeSideCurveCount[side][c];
  // Clamped before the copy, so a count out of range cannot index past the record's slot.
  count = std::clamp<int16_t>(count, 0, kCurvePointsMax);
  for (int i = 0; i < count; ++i) buffer[i] = P(state.armholeSideCurves[side][c][i]);
  CurveEdit e;
  e.mode = mode;
  e.axis = axis;
  // Frame, count and length are passed as pointers into the state, so the service changes them
  // directly; only the points go through the buffer.
  e.frame = state.armholeSideFrame[side][c];
  e.points = buffer;
  e.count = &count;
  e.length = &state.armholeSideLength[side][c];
  e.x = to.x;
  e.y = to.y;
  const int16_t result = CapCurveEdit(e);
  // The service may leave more points than the record holds. The count is cut back before copying,
  // and unused slots are zeroed.
  count = std::clamp<int16_t>(count, 0, kCurvePointsMax);
  for (int i = 0; i < kCurvePointsMax; ++i)
    Put(state.armholeSideCurves[side][c][i], i < count ? buffer[i] : PointF{});
  return result;
}

void SideCurveStretch(SleeveToolState& state, int side, int c, PointF p1, PointF p2, PointF q1,
                      PointF q2) {
  const int n = state.armholeSideCurveCount[side][c];
  PointF buffer[kCurveSlotPoints] = {};
  for (int i = 0; i < n; ++i) buffer[i] = P(state.armholeSideCurves[side][c][i]);
  // A refused transform leaves points, frame and length as they were, so the three still agree
  // with one another.
  if (geometry::ElementPointsTransform(geometry::kTransformStretch, geometry::kStretchOntoBox, p1,
                                       p2, q1, q2, kCurveKind, buffer, n) != 0)
    return;
  for (int i = 0; i < n; ++i) Put(state.armholeSideCurves[side][c][i], buffer[i]);
  // Frame and length are derived from the moved points, not stretched themselves.
  CurveFrameBuild(buffer, static_cast<int16_t>(n), state.armholeSideFrame[side][c]);
  state.armholeSideLength[side][c] = CurveLengthOf(buffer, static_cast<int16_t>(n));
}

// In height mode the percentages are ignored. In percentage mode the heights are results,
// overwritten once both percentages have passed.
int16_t TrimSettingCheck(SleeveToolState& state) {
  ItemParameters& item = state.item;
  float* heights[2] = {&item.frontTrimHeight, &item.backTrimHeight};
  const float percent[2] = {item.frontTrimPercent, item.backTrimPercent};
  if (item.trimMode == kTrimByHeight) {
    // The range is tested as a negated condition, so a value that is not a number is refused as
    // well.
    for (int side = 0; side < 2; ++side)
      if (!(*heights[side] >= kTrimHeightMin && *heights[side] <= DepthOf(state, side))) {
        TrimBox(SleeveText::kTrimHeightRefused);
        return 1;
      }
    return 0;
  }
  for (int side = 0; side < 2; ++side)
    if (!(percent[side] >= kPercentMin && percent[side] <= kPercentMax)) {
      TrimBox(SleeveText::kTrimPercentRefused);
      return 1;
    }
  // A depth of 20 at 30 percent gives a height of 6. Both sides were checked first, so a refusal
  // leaves both heights untouched.
  for (int side = 0; side < 2; ++side) *heights[side] = DepthOf(state, side) * percent[side] / 100;
  return 0;
}

int16_t ArmholeTrim(SleeveToolState& state, int16_t mode, const ArmholeValues& armhole) {
  ItemParameters& item = state.item;
  float* heights[2] = {&item.frontTrimHeight, &item.backTrimHeight};
  // Heights, guides and curves are set only inside this block; the derived values after it are
  // refreshed in all modes.
  if (mode != kTrimDerivedOnly) {
    if (item.trimMode == kTrimByPercent) {
      *heights[0] = state.frontArmholeDepth * item.frontTrimPercent / 100;
      *heights[1] = state.backArmholeDepth * item.backTrimPercent / 100;
    }
    if (mode == kTrimDigitised) {
      const ValueHandle answer =
          store::Input().Point(SleeveTextGet(SleeveText::kTrimPointPrompt), kPointOne);
      PointF q{};
      // Abandoning the point leaves curves and derived values alone, though in percentage mode
      // both heights have already been recomputed.
      if (!geometry::ValuePointGet(store::ValueListItems(answer, 1, 1), q)) return 1;
      const ValueHandle pv = geometry::PointValueMake(q.x, q.y);
      PointF feet[2] = {};
      // A side on which no foot point is found keeps this huge distance and so loses to one where
      // it is.
      float d[2] = {1e30f, 1e30f};
      for (int side = 0; side < 2; ++side)
        if (geometry::ValuePointGet(geometry::ElementFootPoint(armhole.curve[side], pv, pv),
                                    feet[side]))
          d[side] = Dist(q, feet[side]);
      // The back on a tie (mirrored armholes measure alike to rounding).
      const int side = d[0] < d[1] - kSame ? 0 : 1;
      *heights[side] = feet[side].y - state.frontArmholeLow[1];
      // Without the switch to heights, the next trim would recompute the digitised height from the
      // old percentage. The other side keeps the height it has.
      item.trimMode = kTrimByHeight;
    }
    // The end nearest to a point far above is the upper end, whichever way the curve runs.
    PointF upper[2] = {};
    for (int side = 0; side < 2; ++side)
      ValueEndNearest(armhole.curve[side], PointF{0, kFarAbove}, upper[side]);
    // With upper ends at (10,50) and (14,52) the midpoint is (12,51) and the provisional apex
    // (12,48).
    const PointF m{(upper[0].x + upper[1].x) / 2, (upper[0].y + upper[1].y) / 2};
    const PointF apex{m.x, m.y - kApexDrop};
    Put(state.provisionalSp, apex);
    const float outer = state.bodyOrientation == 1 ? state.armholeBox[2] : state.armholeBox[0];
    // Three segments as pairs of points: between the upper ends, from their midpoint down to the
    // apex, and from the apex level out to the box edge.
    const PointF guides[6] = {upper[0], upper[1], m, apex, apex, PointF{outer, apex.y}};
    for (int k = 0; k < 6; ++k) Put(state.apexGuides[k], guides[k]);
    // The bottom is taken from the front curve alone and used as the starting point of both lower
    // parts.
    PointF bottom{};
    ValueEndNearest(armhole.curve[0], PointF{0, -kFarAbove}, bottom);
    ValueHandle lower[2];
    bool trimmed[2] = {};
    for (int side = 0; side < 2; ++side)
      trimmed[side] =
          SideTrim(state, side, armhole.curve[side], apex, bottom, *heights[side], lower[side]);
    // A side that was not trimmed has no valid lower part, so its stored curves are kept and enter
    // the derived values as they stand.
    for (int side = 0; side < 2; ++side)
      if (trimmed[side]) LowerCurveSet(state, side, lower[side]);
  }
  DerivedValues(state);
  return 0;
}

int16_t ArmholeFrameAdjust(SleeveToolState& state, int16_t mode, float sizeDifference,
                           float* ratio) {
  ItemParameters& item = state.item;
  float w0 = 0;
  // The state before an evaluation, given back after it.
  SleeveToolState saved;
  // Evaluation works on the live state and undoes it at the end. It switches the adjustment on
  // itself, so the early return below cannot skip the restore.
  if (mode == kFrameEvaluate) {
    saved = state;
    item.frameAdjustOn = 1;
    w0 = state.armholeBasePoints[2] - state.armholeBasePoints[0];
    Put(state.shoulderPoint, First(state, 0, kUpperCurve));
    // The size difference is shared equally: each side's target is its present length plus half of
    // it.
    for (int side = 0; side < 2; ++side)
      item.armholeLengthSet[side] =
          state.armholeSideLength[side][0] + state.armholeSideLength[side][1] + sizeDifference / 2;
  }
  if (item.frameAdjustOn != 1) return 0;
  // Typed lengths and totals take effect at once.
  if (mode == kFrameAdjust) TargetsSet(state);
  bool moved = false;
  const PointF sp = P(state.shoulderPoint);
  const PointF bottom = P(state.armholeBottomPoint);
  const float* base = state.armholeBasePoints;
  // Heights first: both curves of the side are scaled vertically so that the start reaches the
  // shoulder height while the bottom level stays. With the bottom at 0, the start at 40 and the
  // shoulder at 42, a point at 20 moves to 21.
  for (int side = 0; side < 2; ++side) {
    const PointF start = First(state, side, kUpperCurve);
    if (std::fabs(start.y - sp.y) <= kSame) continue;
    const PointF p1{base[0], bottom.y}, p2{base[2], start.y}, q2{base[2], sp.y};
    for (int c = 0; c < 2; ++c) SideCurveStretch(state, side, c, p1, p2, p1, q2);
    moved = true;
  }
  for (int side = 0; side < 2; ++side) {
    // Read again, since the vertical stretch may have moved the start. With the heights now equal,
    // the shift below carries it exactly onto the shoulder point.
    const PointF start = First(state, side, kUpperCurve);
    if (std::fabs(start.x - sp.x) <= kSame) continue;
    // Each through-point moves across by the gap, at its height, between
    // the line from the bottom through the start and the line from the
    // bottom through the shoulder point.
    auto xAt = [bottom](PointF through, float y) {
      // A line with no rise would divide by zero, so its own x is used at every height.
      if (std::fabs(through.y - bottom.y) < 1e-9f) return through.x;
      return bottom.x + (through.x - bottom.x) * (y - bottom.y) / (through.y - bottom.y);
    };
    for (int c = 0; c < 2; ++c) {
      const int n = state.armholeSideCurveCount[side][c];
      PointF buffer[kCurveSlotPoints] = {};
      for (int i = 0; i < n; ++i) {
        PointF p = P(state.armholeSideCurves[side][c][i]);
        // The shift is nothing at the bottom and full at the top. For bottom (0,0), start (10,40)
        // and shoulder (12,40), a point at height 20 moves by 6 - 5 = 1.
        p.x += xAt(sp, p.y) - xAt(start, p.y);
        buffer[i] = p;
        Put(state.armholeSideCurves[side][c][i], p);
      }
      CurveFrameBuild(buffer, static_cast<int16_t>(n), state.armholeSideFrame[side][c]);
      state.armholeSideLength[side][c] = CurveLengthOf(buffer, static_cast<int16_t>(n));
    }
    moved = true;
  }
  float box[4] = {1e30f, 1e30f, -1e30f, -1e30f};
  for (int side = 0; side < 2; ++side) {
    // The direction in which the side extends from the bottom: front and back are opposite, and
    // orientation 2 swaps them.
    const float sign = (side == 0 ? 1.0f : -1.0f) * (state.bodyOrientation == 2 ? -1.0f : 1.0f);
    // Moving the joint does not change the length by a fixed proportion, so the side is measured
    // again on each pass. If the passes run out, the remaining gap shows up in the derived length
    // differences.
    for (int pass = 0; pass < kLengthPasses; ++pass) {
      const float d = state.armholeSideLength[side][0] + state.armholeSideLength[side][1] -
                      item.armholeLengthSet[side];
      if (std::fabs(d) < kSame) break;
      const PointF joint = Last(state, side, kUpperCurve);
      // Half the excess is taken off sideways at constant height. With orientation 1, a front side
      // 2 too long has its joint moved 1 to the left.
      const PointF to{joint.x - d * 0.5f * sign, joint.y};
      // Both curves end at the joint and take the same move there while their own starts stay
      // fixed, so they remain connected.
      for (int c = 0; c < 2; ++c)
        SideCurveStretch(state, side, c, First(state, side, c), joint, First(state, side, c), to);
      moved = true;
    }
    for (int c = 0; c < 2; ++c) {
      float cb[4];
      if (!ValueBox(
              CurveOfPoints(state.armholeSideCurves[side][c], state.armholeSideCurveCount[side][c]),
              cb))
        continue;
      box[0] = std::min(box[0], cb[0]);
      box[1] = std::min(box[1], cb[1]);
      box[2] = std::max(box[2], cb[2]);
      box[3] = std::max(box[3], cb[3]);
    }
  }
  std::copy(box, box + 4, state.armholeBasePoints);
  for (int side = 0; side < 2; ++side) Put(state.trimEnds[side], Last(state, side, kUpperCurve));
  DerivedValues(state);
  if (mode == kFrameEvaluate) {
    // The ratio is the new base width over the old, for instance 21 / 20 = 1.05. It is left unset
    // when the old width is zero.
    if (ratio != nullptr && w0 != 0)
      *ratio = (state.armholeBasePoints[2] - state.armholeBasePoints[0]) / w0;
    // Restores everything, including the targets and the switch, so the ratio has to be taken
    // before this.
    state = saved;
  }
  return moved ? 1 : 0;
}

int16_t ArmholeFrameFromValues(SleeveToolState& state) {
  const ItemParameters& item = state.item;
  const PointF bottom = P(state.armholeBottomPoint);
  // The typed offsets and widths are read before the closing adjustment, whose derived values
  // overwrite them.
  const PointF n{bottom.x + item.bottomToSp[0], bottom.y + item.bottomToSp[1]};
  bool moved = false;
  // k selects the pair in the frame: 0 the corner, 1 the start, 2 the end.
  auto frameAt = [&state](int side, int c, int k) {
    return P(state.armholeSideFrame[side][c] + 2 * k);
  };
  // The frame's start-corner line moved parallel through the new start
  // meets the corner-end line at the new corner (or the other way round
  // for the end).
  auto reshape = [&](int side, int c, bool atStart, PointF to) {
    // Copied by value up front, because the edits below change the frame while the old positions
    // are still needed.
    const PointF corner = frameAt(side, c, 0), start = frameAt(side, c, 1),
                 end = frameAt(side, c, 2);
    const PointF moving = atStart ? start : end, fixed = atStart ? end : start;
    // If the two lines turn out parallel, the old corner is kept.
    PointF newCorner = corner;
    // With start (0,10), corner (10,10) and end (10,0), moving the start to (0,12) shifts its line
    // up by 2, and the new corner is (10,12).
    LinesMeet(to, PointF{to.x + corner.x - moving.x, to.y + corner.y - moving.y}, corner, fixed,
              newCorner);
    SideCurveEdit(state, side, c, kCurveCornerMove, kAxisFree, newCorner);
    SideCurveEdit(state, side, c, atStart ? kCurveStartMove : kCurveEndMove, kAxisFree, to);
    SideCurveEdit(state, side, c, kCurveMeasure);
  };
  if (std::fabs(n.x - frameAt(0, kUpperCurve, 1).x) > kMoved) {
    // Both upper curves get the same new start, so they still meet at one shoulder point.
    for (int side = 0; side < 2; ++side) reshape(side, kUpperCurve, true, n);
    moved = true;
  }
  const float sign = state.bodyOrientation == 1 ? 1.0f : -1.0f;
  // The reverse of the width and height calculation in DerivedValues, using the same sign.
  const PointF targets[2] = {
      PointF{bottom.x + sign * item.frontBottomWidth, bottom.y + item.frontBottomHeight},
      PointF{bottom.x - sign * item.backBottomWidth, bottom.y + item.backBottomHeight}};
  for (int side = 0; side < 2; ++side) {
    if (Dist(targets[side], frameAt(side, kUpperCurve, 2)) < kMoved) continue;
    // The upper and lower curves meet at this end, so both are reshaped to it.
    for (int c = 0; c < 2; ++c) reshape(side, c, false, targets[side]);
    moved = true;
  }
  if (moved) ArmholeFrameAdjust(state, kFrameAdjust, 0, nullptr);
  return 0;
}

}  // namespace sleeve
