// The body armholes the sleeve tool works on.
#include "sleeve/armhole/armhole_place.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_zones.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_tags.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Turns armholes on the pattern into the curves, points and levels that the sleeve tool computes
// with. ArmholeDesignate gets the elements from picks or tags; ArmholeJoin chains each side's
// elements into one curve, sets both on the origin and derives box, depths, lengths and
// orientation; ArmholePlace prepares the pair of curves for the sleeve eye. Curves travel as heap
// values, while slots of at most 20 points in SleeveToolState hold the copies from which
// CurveOfPoints rebuilds them. ArmholePlace with kPlaceStored therefore needs slots filled by an
// earlier placement.
constexpr int16_t kArmholeSteps = 15;
constexpr int kElementsMax = 5;
// Pick steps: up to six armhole elements (a sixth is refused), up to three
// notches (exactly two are wanted), one curve.
constexpr int16_t kPickArmholeElements = -6;
constexpr int16_t kPickNotches = -3;
constexpr int16_t kPickOne = -1;
constexpr int16_t kTagHighlightColour = 2;
constexpr float kTagViewFill = 0.9f;
// Distance to a point this far off ranks ends by height, so x hardly matters: of (10, 30) and (12,
// 5) the first is nearer kAbove. A float of this size moves in steps of 0.0625, so ends closer in
// height than that can tie, and ValueEndNearest then takes the start.
constexpr PointF kAbove{0, kFarAbove};
constexpr PointF kBelow{0, -kFarAbove};

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

void Box(const char* text, SleeveText title) {
  store::Input().MessageBoxShow(text, SleeveTextGet(title), platform::ui::MB_OK);
}

// The kinds that have two ends to chain by. Points and notch marks fail here, which is how
// SideJoin and ValueEndNearest turn them away.
bool Drawable(int16_t kind) {
  return kind == store::kValueLine || kind == store::kValueArc || kind == store::kValueCurve;
}

// A free copy of the value moved by d.
ValueHandle MovedCopy(ValueHandle v, PointF d) {
  const ValueHandle copy = geometry::ValueResolve(v);
  if (store::ValueIsEmpty(copy) || (d.x == 0 && d.y == 0)) return copy;
  // The move changes the value in place, so it is done on the resolved copy and the picked element
  // stays where it is on the pattern.
  geometry::ValueListMoveRotate(0, store::ValueListCombine(copy), geometry::PointValueMake(0, 0),
                                0.0f, geometry::PointValueMake(d.x, d.y));
  return copy;
}

// Does no bounds check: callers pass at most 20 points. An empty vector leaves the slot's old
// points and sets the count to 0, and the count is what readers go by.
void SlotWrite(const std::vector<PointF>& p, float (*slot)[2], int16_t& count) {
  for (size_t i = 0; i < p.size(); ++i) {
    slot[i][0] = p[i].x;
    slot[i][1] = p[i].y;
  }
  count = static_cast<int16_t>(p.size());
}

// The curve's through-points into a 20-point slot.
bool CurvePointsStore(ValueHandle v, float (*slot)[2], int16_t& count) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  // A value that is no curve leaves slot and count untouched; JoinedPointsStore and ArmholePlace
  // rely on the false to choose another way or refuse.
  if (g.kind != store::kValueCurve) return false;
  std::vector<PointF> p;
  if (g.count() <= kCurvePointsMax) {
    for (int i = 0; i < g.count(); ++i) p.push_back(g.point(i));
  } else {
    ValueHandle even;
    if (geometry::ChainEqualDivide(v, kCurvePointsMax, even) != 0) return false;
    const geometry::ValueGeom e = geometry::ValueGeomGet(even);
    for (int i = 0; i < e.count() && i < kCurvePointsMax; ++i) p.push_back(e.point(i));
  }
  SlotWrite(p, slot, count);
  return true;
}

// The element's points as the record keeps them: a line's two ends, an
// arc's kernel form (centre; radius and start angle; end angle), a curve's
// through-points. A curve of more than 20 points is kept as 20 points at
// equal steps along it, so that its slot is never overrun.
void ElementPointsStore(ValueHandle v, float (*slot)[2], int16_t& count) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  std::vector<PointF> p;
  if (g.kind == store::kValueLine) {
    PointF a{}, b{};
    geometry::ChainItemEnds(g.kind, g.count(), g.points(), a, b);
    p = {a, b};
  } else if (g.kind == store::kValueArc) {
    p = {g.point(0), g.point(1), g.point(2)};
  } else if (g.kind == store::kValueCurve) {
    CurvePointsStore(v, slot, count);
    return;
  }
  SlotWrite(p, slot, count);
}

// The record's copy of a joined armhole that is not a curve (one line or
// arc picked alone): 15 points at equal steps along it.
void JoinedPointsStore(ValueHandle v, float (*slot)[2], int16_t& count) {
  if (CurvePointsStore(v, slot, count)) return;
  ValueHandle even;
  // Cleared before the division, so that a failed one leaves a count of 0, which CurveOfPoints
  // turns into the empty value, and not the count of an earlier armhole.
  count = 0;
  if (geometry::ChainEqualDivide(store::ValueListCombine(v), kArmholeSteps, even) == 0)
    CurvePointsStore(even, slot, count);
}

// One side's elements, each moved onto the lower end of the one before,
// as one value; the side's elements stored in the record.
ValueHandle SideJoin(SleeveToolState& state, int side, ValueHandle picks) {
  // Tagged elements arrive without the count check that picked ones get, so the clamp keeps the
  // slot index k - 1 at 4 or below. Elements after the fifth are left out.
  const int n = std::min<int>(store::ValueCount(picks), kElementsMax);
  ValueHandle chain = store::ValueEmpty();
  PointF lower{};
  for (int k = 1; k <= n; ++k) {
    const ValueHandle item = store::ValueListItems(picks, k, k);
    if (!Drawable(geometry::ValueGeomGet(item).kind)) return store::ValueEmpty();
    PointF shift{};
    // The first element keeps its place and the later ones are shifted without rotation. With the
    // chain's lower end at (4, 20) and the next element's upper end at (30, 22), the shift is
    // (-26, -2). Picks must therefore run from the top of the side downwards.
    if (k > 1) {
      PointF upper{};
      if (!ValueEndNearest(item, kAbove, upper)) return store::ValueEmpty();
      shift = PointF{lower.x - upper.x, lower.y - upper.y};
    }
    const ValueHandle moved = MovedCopy(item, shift);
    // Also renews lower, the end on which the next round hangs its element, so it has to be
    // measured on the moved copy.
    if (store::ValueIsEmpty(moved) || !ValueEndNearest(moved, kBelow, lower))
      return store::ValueEmpty();
    ElementPointsStore(moved, state.armholeElementPoints[side][k - 1],
                       state.armholeElementPointCount[side][k - 1]);
    chain = store::ValueListAppend(chain, moved);
  }
  state.armholeElementCount[side] = static_cast<int16_t>(n);
  // A single element keeps its kind, so the side may come back as a line or an arc.
  // JoinedPointsStore handles that case when the points go into the record.
  if (n == 1) return chain;
  ValueHandle curve;
  if (geometry::ChainEqualDivide(chain, kArmholeSteps, curve) != 0) return store::ValueEmpty();
  return curve;
}

PointF MiddleOf(ValueHandle v) {
  PointF m{};
  geometry::ValuePointGet(geometry::ElementMidPoint(v), m);
  return m;
}

// Both boxes are x0, y0, x1, y1 with the low corner first; the result is the smallest box round
// the two.
void BoxExtend(float box[4], const float other[4]) {
  box[0] = std::min(box[0], other[0]);
  box[1] = std::min(box[1], other[1]);
  box[2] = std::max(box[2], other[2]);
  box[3] = std::max(box[3], other[3]);
}

// Picks the notches of a side: exactly two, else the box.
bool NotchesPick(SleeveText prompt, ValueHandle& notches) {
  notches = store::Input().Pick(SleeveTextGet(prompt), kPickNotches);
  if (store::ValueCount(notches) == 2) return true;
  Box(SleeveTextGet(SleeveText::kNotTwoNotches), SleeveText::kArmholeNotchTitle);
  return false;
}

// The way in when the first pick is empty: collects the elements and notches tagged for each side,
// shows them and asks for a yes. On each failure front and back are emptied again, and the notch
// outputs are filled only when the notch mode wants them.
int16_t TaggedDesignate(SleeveToolState& state, ValueHandle& front, ValueHandle& back,
                        ValueHandle& frontNotches, ValueHandle& backNotches) {
  front = SleeveElementTags(state, kTagsElementsCollect, 1, store::ValueEmpty());
  back = SleeveElementTags(state, kTagsElementsCollect, 2, store::ValueEmpty());
  const ValueHandle fn = SleeveElementTags(state, kTagsNotchesCollect, 1, store::ValueEmpty());
  const ValueHandle bn = SleeveElementTags(state, kTagsNotchesCollect, 2, store::ValueEmpty());
  // Both sides are needed; one side tagged alone counts as nothing found.
  if (store::ValueCount(front) == 0 || store::ValueCount(back) == 0) {
    front = back = store::ValueEmpty();
    Box(SleeveTextGet(SleeveText::kNoTaggedElements), SleeveText::kArmholeNotchTitle);
    return kDesignateFailed;
  }
  const ValueHandle all = store::ValueListCombine(front, back, fn, bn);
  std::vector<PointF> corners;
  for (const ValueHandle v : store::ValueListHandles(all)) {
    float b[4];
    // A value without a box is left out of the view fit but is still highlighted and returned.
    if (!ValueBox(v, b)) continue;
    corners.push_back(PointF{b[0], b[1]});
    corners.push_back(PointF{b[2], b[3]});
  }
  if (!corners.empty())
    ViewFitPoints(corners.data(), static_cast<int>(corners.size()), kTagViewFill);
  store::Input().HighlightDraw(all, kTagHighlightColour);
  // The second button, Cancel, is the default, so Enter alone does not accept the tagged elements.
  // The deletion of old notches below happens only after OK.
  if (store::Input().MessageBoxShow(
          SleeveTextGet(SleeveText::kTaggedConfirm), SleeveTextGet(SleeveText::kTaggedTitle),
          platform::ui::MB_OKCANCEL | platform::ui::MB_DEFBUTTON2) != platform::ui::IDOK) {
    front = back = store::ValueEmpty();
    return kDesignateFailed;
  }
  if (state.item.armholeNotchMode != kNotchesPicked) {
    // Notches left from an earlier run would be in the way of the new ones.
    const ValueHandle notches = store::ValueListCombine(fn, bn);
    if (store::ValueCount(notches) > 0) store::ResultStageElementsDelete(notches, 1, 0);
    return kDesignated;
  }
  if (store::ValueCount(fn) != 2 || store::ValueCount(bn) != 2) {
    front = back = store::ValueEmpty();
    Box(SleeveTextGet(SleeveText::kNotTwoNotches), SleeveText::kArmholeNotchTitle);
    return kDesignateFailed;
  }
  frontNotches = fn;
  backNotches = bn;
  return kDesignated;
}

}  // namespace

bool ValueEndNearest(ValueHandle v, PointF far, PointF& p) {
  ValueHandle sv, ev;
  PointF a{}, b{};
  if (!Drawable(geometry::ValueGeomGet(v).kind)) return false;
  geometry::ValueEndPoints(v, sv, ev, a, b);
  // A tie goes to the start point. For a value that is not drawable, p is left as the caller had
  // it.
  p = Distance(a, far) <= Distance(b, far) ? a : b;
  return true;
}

bool ValueBox(ValueHandle v, float box[4]) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind == store::kValueArc) {
    // The ends, and every axis point the arc passes (counter-clockwise from
    // start to end).
    const geometry::ArcRec a = g.arc();
    const double pi = std::acos(-1.0);
    auto rad = [pi](double deg) { return deg * pi / 180.0; };
    double s = a.start, e = a.end;
    while (e < s) e += 360.0;
    std::vector<double> angles = {s, e};
    // The end was raised by full turns until it is not below the start. An arc from 300 to 60 runs
    // to 420; the first multiple of 90 is 360, which is below 420 and is added, while 450 is past
    // the end. The box then reaches the full radius on the right, which the two ends alone would
    // miss.
    for (double q = std::ceil(s / 90.0) * 90.0; q < e; q += 90.0) angles.push_back(q);
    box[0] = box[1] = 1e30f;
    box[2] = box[3] = -1e30f;
    for (const double t : angles) {
      const float x = static_cast<float>(a.cx + a.radius * std::cos(rad(t)));
      const float y = static_cast<float>(a.cy + a.radius * std::sin(rad(t)));
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
    return true;
  }
  if (g.kind != store::kValueLine && g.kind != store::kValueCurve &&
      g.kind != store::kValueNotchMark)
    return false;
  PointF c1{}, c2{};
  geometry::ChainItemBox(g.kind, g.count(), g.points(), c1, c2);
  // The two corners are sorted here, because callers take box[0] and box[1] as the low corner.
  box[0] = std::min(c1.x, c2.x);
  box[1] = std::min(c1.y, c2.y);
  box[2] = std::max(c1.x, c2.x);
  box[3] = std::max(c1.y, c2.y);
  return true;
}

ValueHandle ValuePartAlong(ValueHandle v, ValueHandle a, ValueHandle b) {
  constexpr float kSlack = 0.001f;
  const float whole = geometry::ValueLength(v);
  ValueHandle best = store::ValueEmpty();
  float bestLength = 0;
  // Both cut orders are tried because the caller need not know the value's direction. On a 90
  // degree arc of radius 10, length 15.71, cuts at 20 and 50 degrees give 5.24 one way and 57.6
  // the other way round; the second exceeds the whole and is dropped. If both fit, the shorter
  // wins.
  for (const bool forward : {true, false}) {
    const ValueHandle part = forward ? geometry::ValuePartBetween(v, a, a, b, b)
                                     : geometry::ValuePartBetween(v, b, b, a, a);
    if (store::ValueIsEmpty(part)) continue;
    const float l = geometry::ValueLength(part);
    if (l <= whole + kSlack && (store::ValueIsEmpty(best) || l < bestLength)) {
      best = part;
      bestLength = l;
    }
  }
  return best;
}

ValueHandle CurveOfPoints(const float (*points)[2], int n) {
  std::vector<PointF> p;
  for (int i = 0; i < n && i < kCurvePointsMax; ++i)
    p.push_back(PointF{points[i][0], points[i][1]});
  // One point makes no curve, so a count of 0 or 1 in the record reads as no curve.
  if (p.size() < 2) return store::ValueEmpty();
  return geometry::CurveValueMake(PointsValue(p.data(), static_cast<int>(p.size())));
}

int16_t ArmholeDesignate(SleeveToolState& state, int16_t item, ValueHandle& front,
                         ValueHandle& back, ValueHandle& frontNotches, ValueHandle& backNotches) {
  front = back = frontNotches = backNotches = store::ValueEmpty();
  store::OperationInput& in = store::Input();
  // A curve picked whole comes without notches, so the mode is switched to heights before the
  // prompts. An empty first pick means call-up, an empty second one means failure.
  if (item != 1) {
    state.item.armholeNotchMode = kNotchHeights;
    front = in.Pick(SleeveTextGet(SleeveText::kPickFrontCurve), kPickOne);
    if (store::ValueCount(front) == 0) return kDesignateCallUp;
    back = in.Pick(SleeveTextGet(SleeveText::kPickBackCurve), kPickOne);
    return store::ValueCount(back) == 0 ? kDesignateFailed : kDesignated;
  }
  front = in.Pick(SleeveTextGet(SleeveText::kPickFrontArmhole), kPickArmholeElements);
  // The tagged route does its own notch handling, so none of the prompts below follow it.
  if (store::ValueCount(front) == 0)
    return TaggedDesignate(state, front, back, frontNotches, backNotches);
  const bool notches = state.item.armholeNotchMode == kNotchesPicked;
  auto tooMany = [] {
    Box(SleeveTextGet(SleeveText::kTooManyElements), SleeveText::kArmholeSetTitle);
    return kDesignateFailed;
  };
  if (store::ValueCount(front) > kElementsMax) return tooMany();
  if (notches && !NotchesPick(SleeveText::kPickFrontNotches, frontNotches)) return kDesignateFailed;
  back = in.Pick(SleeveTextGet(SleeveText::kPickBackArmhole), kPickArmholeElements);
  if (store::ValueCount(back) == 0) return kDesignateFailed;
  if (store::ValueCount(back) > kElementsMax) return tooMany();
  if (!notches) return kDesignated;
  return NotchesPick(SleeveText::kPickBackNotches, backNotches) ? kDesignated : kDesignateFailed;
}

// Fills armhole and the record from the picks. A return of 1 can come after the first side's
// elements are already written, so the record is not to be used then.
int16_t ArmholeJoin(SleeveToolState& state, ArmholeValues& armhole, ValueHandle front,
                    ValueHandle back, ValueHandle origin) {
  PointF o{};
  if (store::ValueCount(front) == 0 || store::ValueCount(back) == 0 ||
      !geometry::ValuePointGet(store::ValueListItems(origin, 1, 1), o))
    return 1;
  const ValueHandle picks[2] = {front, back};
  armhole.picks[0] = front;
  armhole.picks[1] = back;
  float boxes[2][4] = {};
  for (int side = 0; side < 2; ++side) {
    const ValueHandle joined = SideJoin(state, side, picks[side]);
    PointF low{};
    if (store::ValueIsEmpty(joined) || !ValueEndNearest(joined, kBelow, low)) return 1;
    // Both armholes meet at the origin.
    armhole.curve[side] = MovedCopy(joined, PointF{o.x - low.x, o.y - low.y});
    if (store::ValueIsEmpty(armhole.curve[side]) || !ValueBox(armhole.curve[side], boxes[side]))
      return 1;
  }
  JoinedPointsStore(armhole.curve[0], state.frontArmholeCurve, state.armholeCurveCount[0]);
  JoinedPointsStore(armhole.curve[1], state.backArmholeCurve, state.armholeCurveCount[1]);
  std::copy(boxes[0], boxes[0] + 4, state.armholeBox);
  BoxExtend(state.armholeBox, boxes[1]);
  state.frontArmholeDepth = boxes[0][3] - boxes[0][1];
  state.backArmholeDepth = boxes[1][3] - boxes[1][1];
  state.armholeBoxWidth = state.armholeBox[2] - state.armholeBox[0];
  state.armholeBoxHeight = state.armholeBox[3] - state.armholeBox[1];
  PointF low{};
  ValueEndNearest(armhole.curve[0], kBelow, low);
  state.frontArmholeLow[0] = low.x;
  state.frontArmholeLow[1] = low.y;
  // 1 when the middle of the front lies at or to the right of the back's, else 2. The screen sets
  // its columns by this.
  state.bodyOrientation = MiddleOf(armhole.curve[0]).x >= MiddleOf(armhole.curve[1]).x ? 1 : 2;
  state.frontArmholeLength = geometry::ValueLength(armhole.curve[0]);
  state.backArmholeLength = geometry::ValueLength(armhole.curve[1]);
  state.armholeTotalLength = state.frontArmholeLength + state.backArmholeLength;
  // The specified lengths start out equal to the pattern's; the screen edits these copies and
  // leaves the measured lengths alone.
  state.item.armholeLengthCopy[0] = state.frontArmholeLength;
  state.item.armholeLengthCopy[1] = state.backArmholeLength;
  return 0;
}

bool ArmholePointAtHeight(float y, int n, const float (*curves)[20][2], const int16_t* counts,
                          PointF& point) {
  for (int k = 0; k < n; ++k) {
    const ValueHandle curve = CurveOfPoints(curves[k], counts[k]);
    float box[4];
    if (store::ValueIsEmpty(curve) || !ValueBox(curve, box)) continue;
    if (n > 1 && (y < box[1] || y > box[3])) continue;
    // The level line overshoots the box on both sides so that it crosses the curve fully. For a
    // box from x 10 to 30 the margin is 21 and the line runs from -11 to 51.
    const float margin = 1.0f + (box[2] - box[0]);
    const ValueHandle level = geometry::LineValueFromCoords(box[0] - margin, y, box[2] + margin, y);
    const ValueHandle at =
        geometry::ElementIntersection(level, curve, geometry::PointValueMake(curves[k][0][0], y));
    // The first curve that passes the height test settles the answer; if the intersection gives no
    // point there, later curves are not tried.
    return geometry::ValuePointGet(at, point);
  }
  return false;
}

int16_t ArmholePlace(SleeveToolState& state, int16_t flag, ValueHandle front, ValueHandle back,
                     ValueHandle origin) {
  ValueHandle placed[2];
  if (flag == kPlacePicked) {
    front = store::ValueListItems(front, 1, 1);
    back = store::ValueListItems(back, 1, 1);
    PointF o{}, low{};
    if (!geometry::ValuePointGet(store::ValueListItems(origin, 1, 1), o) ||
        !ValueEndNearest(front, kBelow, low)) {
      Box(SleeveTextGet(SleeveText::kNotACurve), SleeveText::kArmholePickTitle);
      return 1;
    }
    // One shift, taken from the front's lower end, moves both curves, so they keep their position
    // to each other. ArmholeJoin differs in moving each side by itself.
    const PointF d{o.x - low.x, o.y - low.y};
    placed[0] = MovedCopy(front, d);
    placed[1] = MovedCopy(back, d);
  } else {
    placed[0] = CurveOfPoints(state.frontEyeArmholeCurve, state.eyeArmholeCurveCount[0]);
    placed[1] = CurveOfPoints(state.backEyeArmholeCurve, state.eyeArmholeCurveCount[1]);
  }
  // Serves both flags: it refuses anything that is not a curve and puts the points of the placed
  // curves into the slots that the crossings below read.
  if (!CurvePointsStore(placed[0], state.frontEyeArmholeCurve, state.eyeArmholeCurveCount[0]) ||
      !CurvePointsStore(placed[1], state.backEyeArmholeCurve, state.eyeArmholeCurveCount[1])) {
    Box(SleeveTextGet(SleeveText::kNotACurve), SleeveText::kArmholePickTitle);
    return 1;
  }
  state.bodyOrientation = MiddleOf(placed[0]).x >= MiddleOf(placed[1]).x ? 1 : 2;
  state.eyeShowReversed = 1;
  float b[4], bb[4];
  ValueBox(placed[0], b);
  ValueBox(placed[1], bb);
  BoxExtend(b, bb);
  std::copy(b, b + 4, state.armholeBasePoints);
  state.armholeHeight = b[3] - b[1];
  state.armholeWidth = b[2] - b[0];
  // Halfway up the common box: for heights 0 to 20 the level is 10.
  state.capBaseLevel = (b[1] + b[3]) / 2;
  // The shoulder point comes from the front curve and the bottom point from the back curve; the
  // other curve's matching end is not consulted.
  PointF sp{}, bottom{};
  ValueEndNearest(placed[0], kAbove, sp);
  ValueEndNearest(placed[1], kBelow, bottom);
  state.shoulderPoint[0] = sp.x;
  state.shoulderPoint[1] = sp.y;
  state.armholeBottomPoint[0] = bottom.x;
  state.armholeBottomPoint[1] = bottom.y;
  const float vertical[2][4] = {{sp.x, sp.y, sp.x, b[1]}, {bottom.x, bottom.y, bottom.x, b[3]}};
  std::copy(vertical[0], vertical[0] + 4, state.shoulderVertical);
  std::copy(vertical[1], vertical[1] + 4, state.bottomVertical);
  AdjustmentDistribution(state, kZonesToNotchHeights);
  const float(*curves[2])[2] = {state.frontEyeArmholeCurve, state.backEyeArmholeCurve};
  for (int side = 0; side < 2; ++side) {
    float* line = state.armholeSideLines[side];
    line[0] = sp.x;
    line[1] = state.capBaseLevel;
    PointF x{};
    // Each side line runs level from below the shoulder point to that side's curve. Without a
    // crossing its far end keeps the earlier value. The slot is passed as an array of one curve,
    // so the height range test is skipped.
    if (ArmholePointAtHeight(state.capBaseLevel, 1,
                             reinterpret_cast<const float(*)[20][2]>(curves[side]),
                             &state.eyeArmholeCurveCount[side], x)) {
      line[2] = x.x;
      line[3] = x.y;
    }
  }
  state.capTopPoint[0] = sp.x;
  state.capTopPoint[1] = sp.y + state.item.capTopOffset;
  state.sleeveBottomPoint[0] = bottom.x;
  state.sleeveBottomPoint[1] = bottom.y + state.item.sleeveBottomOffset;
  state.sleeveBottomBaseX = state.sleeveBottomPoint[0];
  state.sleeveBottomBaseY = state.sleeveBottomPoint[1];
  // Uses the points after their offsets: a shoulder at 20 raised by 1 and a bottom at 0 raised by
  // 0.5 give (21 + 0.5) / 2 = 10.75.
  state.eyeCentreLevel = (state.capTopPoint[1] + state.sleeveBottomPoint[1]) / 2;
  state.eyeShowUnderarm = state.eyeShowPAh = state.eyeShowOverlap = 1;
  return 0;
}

}  // namespace sleeve
