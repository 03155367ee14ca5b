// The marks that go with the sleeve eye when it is written.
#include "sleeve/cap/ease_marks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "sleeve/armhole/armhole_notch_screen.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_tags.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Builds notch marks and number labels for the armhole, the sleeve cap or picked pattern elements,
// the mode choosing which. Curves are first turned to start at a known end, because the zone
// lengths in the state are then stepped off along them; those lengths must be measured beforehand.
// The first two cases only return values made from the state. The pattern case is interactive: it
// takes picks, runs the notch screen, then stores the marks, tags the notches and updates the
// armhole lengths in the state.
constexpr float kMarkLength = 1.5f;
constexpr float kEaseMarkLength = 0.7f;
// Zones whose ease is smaller than this, in either direction, get no pair of ease marks and no
// prompt.
constexpr float kEaseLeast = 0.02f;
constexpr float kOutsideStep = 20.0f;
constexpr float kFarY = 999999.875f;
constexpr float kUpperLabelAt = 0.7f, kLowerLabelAt = 0.4f;
constexpr int16_t kPatternColour = 7;
constexpr int16_t kPickArmhole = -5;
constexpr int16_t kPickOne = -1;
constexpr int16_t kElementSteps = 200;
constexpr float kFitFactor = 0.8f;

PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }
// Aims so far off that the end of a curve nearest to them is in effect its upper or its lower one,
// whatever its x.
const PointF kAbove{0, kFarY}, kBelow{0, -kFarY};

// The polyline from its end nearest `from`.
Points From(Points p, PointF from) {
  // An empty polyline passes through unchanged, and ends equally far away keep their order.
  if (!p.empty() && Dist(p.back(), from) < Dist(p.front(), from)) std::reverse(p.begin(), p.end());
  return p;
}

// The point mirrored through p: an aim on the side away from c.
PointF AwayFrom(PointF p, PointF c) { return PointF{2 * p.x - c.x, 2 * p.y - c.y}; }

ValueHandle Mark(const Points& element, PointF at, PointF inner, float length) {
  return NotchMarkValue(NotchMarkMake(kNotchSquare, element, at, inner, length));
}

// A picked element as points along it.
Points ElementPoints(ValueHandle v) {
  ValueHandle even;
  // A failed division gives no points, which callers treat like any element with fewer than two
  // points and skip.
  if (geometry::ChainEqualDivide(store::ValueListCombine(geometry::ValueResolve(v)), kElementSteps,
                                 even) != 0)
    return {};
  const geometry::ValueGeom g = geometry::ValueGeomGet(even);
  Points p;
  for (int i = 0; i < g.count(); ++i) p.push_back(g.point(i));
  return p;
}

ValueHandle PlacedArmholeMarks(const SleeveToolState& state) {
  const float* b = state.armholeBasePoints;
  // The middle between the two base points serves as the inner side: notches aim at it and labels
  // are mirrored away from it.
  const PointF c{(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
  ValueHandle out = store::ValueEmpty();
  for (int side = 0; side < 2; ++side) {
    const Points curve =
        From(CurveDense(side == 0
                            ? SlotPoints(state.frontEyeArmholeCurve, state.eyeArmholeCurveCount[0])
                            : SlotPoints(state.backEyeArmholeCurve, state.eyeArmholeCurveCount[1])),
             kAbove);
    if (curve.size() < 2) continue;
    // The shoulder point is marked on the front curve only and the armhole bottom on the back
    // curve only, so neither gets two notches.
    const PointF first = side == 0 ? P(state.shoulderPoint) : P(state.armholeBottomPoint);
    out = store::ValueListAppend(
        out, Mark(curve, PolyPointAt(curve, PolyPosition(curve, first)), c, kMarkLength));
    for (int line = 1; line <= 2; ++line) {
      const float* l = &state.armholeSideLines[side][4 * line];
      PointF x{};
      if (PolyLineCross(curve, P(l), P(l + 2), P(l), x, 0))
        out = store::ValueListAppend(out, Mark(curve, x, c, kMarkLength));
    }
    // Labels sit at the zone middles, counted from the upper end: zones of 9, 7 and 8 put them at
    // 4.5, 12.5 and 20.
    float run = 0;
    for (int z = 0; z < 3; ++z) {
      const float zone = state.armholeZoneLength[side][z];
      const PointF middle = PolyPointAt(curve, run + zone / 2);
      out = store::ValueListCombine(out, NumberLabelMake(zone, curve, middle, AwayFrom(middle, c)));
      run += zone;
    }
  }
  return out;
}

ValueHandle CapMarks(const SleeveToolState& state) {
  const float* b = state.armholeBasePoints;
  const PointF c{(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
  ValueHandle out = store::ValueEmpty();
  for (int side = 0; side < 2; ++side) {
    // The upper curve is counted down from its top and the lower one up from its bottom, so the
    // outer zones can be stepped off from the start of each. The middle zone is what remains
    // between, across the joint.
    const Points upper = From(CurveDense(SlotPoints(state.capCurvePoints[side][kCapUpper],
                                                    state.capCurveCount[side][kCapUpper])),
                              kAbove);
    const Points lower = From(CurveDense(SlotPoints(state.capCurvePoints[side][kCapLower],
                                                    state.capCurveCount[side][kCapLower])),
                              kBelow);
    if (upper.size() < 2 || lower.size() < 2) continue;
    const float up = state.capZoneLength[side][0], low = state.capZoneLength[side][2];
    out = store::ValueListAppend(out, Mark(upper, PolyPointAt(upper, up), c, kMarkLength));
    out = store::ValueListAppend(out, Mark(lower, PolyPointAt(lower, low), c, kMarkLength));
    // The cap top and the sleeve bottom belong to both sides, so they are marked once, with the
    // first side.
    if (side == 0) {
      out = store::ValueListAppend(out, Mark(upper, P(state.capTopPoint), c, kMarkLength));
      out = store::ValueListAppend(out, Mark(lower, P(state.sleeveBottomPoint), c, kMarkLength));
    }
    // With outer zones of 10 the labels stand 7 along the upper curve and 4 along the lower one.
    // The middle label takes the far end of the lower curve.
    const PointF at[3] = {PolyPointAt(upper, kUpperLabelAt * up), lower.back(),
                          PolyPointAt(lower, kLowerLabelAt * low)};
    // Must match the places above entry by entry, since each label is set against the curve its
    // point lies on.
    const Points* on[3] = {&upper, &lower, &lower};
    for (int z = 0; z < 3; ++z)
      out = store::ValueListCombine(
          out, NumberLabelMake(state.actualEase[side][z], *on[z], at[z], AwayFrom(at[z], c)));
  }
  return out;
}

// An empty list is never handed to the store; callers get an empty value back.
ValueHandle Store(ValueHandle list) {
  if (store::ValueCount(list) == 0) return store::ValueEmpty();
  return store::Input().ElementsStore(list);
}

ValueHandle PatternArmholeMarks(SleeveToolState& state, PatternArmholePicks& kept) {
  int16_t attrs[6];
  store::DrawAttrsSave(attrs);
  // Restores the saved drawing attributes on every way out, including the early returns after an
  // empty pick.
  struct Restore {
    int16_t* a;
    ~Restore() { store::DrawAttrsRestore(a); }
  } restore{attrs};
  display::DrawColourSet(kPatternColour);
  float lengths[2] = {state.frontArmholeLength, state.backArmholeLength};
  std::vector<Points> elements[2];
  // Picks kept from an earlier call are used again without asking. They count as kept only once
  // both sides are picked, so leaving at the second prompt asks for both next time.
  if (!kept.kept) {
    const SleeveText prompts[2] = {SleeveText::kPatternFrontArmholePick,
                                   SleeveText::kPatternBackArmholePick};
    for (int side = 0; side < 2; ++side) {
      kept.picks[side] = store::Input().Pick(SleeveTextGet(prompts[side]), kPickArmhole);
      if (store::ValueCount(kept.picks[side]) == 0) return store::ValueEmpty();
    }
    kept.kept = true;
  }
  for (int side = 0; side < 2; ++side) {
    float sum = 0;
    for (int k = 1; k <= store::ValueCount(kept.picks[side]); ++k) {
      // List items count from 1, and the range k to k takes a single one. Elements keep the order
      // of picking, and distances later run through them in that order.
      Points p = From(ElementPoints(store::ValueListItems(kept.picks[side], k, k)), kAbove);
      if (p.size() < 2) continue;
      sum += PolyLength(p);
      elements[side].push_back(std::move(p));
    }
    if (elements[side].empty()) return store::ValueEmpty();
    lengths[side] = sum;
  }
  // Written only when both sides have usable elements, and before the notch screen, which gets the
  // state as well.
  state.frontArmholeLength = lengths[0];
  state.backArmholeLength = lengths[1];
  float amounts[6] = {};
  if (ArmholeNotchScreen(state, lengths, amounts) != kNotchAmountsSet) return store::ValueEmpty();
  ValueHandle made = store::ValueEmpty();
  for (int side = 0; side < 2; ++side) {
    // The old notch tags of a side are cleared only after the screen has set its amounts, so
    // leaving the screen keeps them.
    SleeveElementTags(state, kTagsArmholeClear, static_cast<int16_t>(side + 1),
                      store::ValueEmpty());
    // The upper notch after the upper zone with its offset, the lower one
    // after the middle zone with its offset too.
    ValueHandle notches = store::ValueEmpty();
    float d = 0;
    for (int notch = 0; notch < 2; ++notch) {
      // The distance runs on, so the first offset also moves the second notch: zones 9 and 7 with
      // amounts 0.3 and 0.2 give 9.3 and 16.5.
      d += state.armholeZoneLength[side][notch] + amounts[3 * side + notch];
      const ElementSpot spot = SpotAlong(elements[side], d);
      if (spot.element < 0) continue;
      const Points& e = elements[side][size_t(spot.element)];
      const PointF at = PolyPointAt(e, spot.along);
      // The outside point is mirrored through the notch, so the mark aims at the other side.
      notches = store::ValueListAppend(
          notches, Mark(e, at, AwayFrom(at, ElementOutsidePoint(e)), kMarkLength));
    }
    const ValueHandle refs = Store(notches);
    SleeveElementTags(state, kTagsArmholeNotches, static_cast<int16_t>(side + 1), refs);
    made = store::ValueListCombine(made, refs);
  }
  const SleeveText zones[6] = {SleeveText::kEaseZoneFrontUpper, SleeveText::kEaseZoneFrontMiddle,
                               SleeveText::kEaseZoneFrontLower, SleeveText::kEaseZoneBackUpper,
                               SleeveText::kEaseZoneBackMiddle, SleeveText::kEaseZoneBackLower};
  for (int side = 0; side < 2; ++side) {
    std::vector<PointF> box;
    for (const Points& e : elements[side]) box.insert(box.end(), e.begin(), e.end());
    // The view is fitted to all elements of the side before its prompts, so the user can pick on
    // any of them.
    ViewFitPoints(box.data(), static_cast<int>(box.size()), kFitFactor);
    for (int z = 0; z < 3; ++z) {
      const float ease = amounts[3 * side + z];
      if (std::fabs(ease) < kEaseLeast) continue;
      const std::string prompt =
          SleeveTextWith(SleeveText::kEasePlacePrompt, SleeveTextGet(zones[3 * side + z]));
      const ValueHandle pick = store::Input().Pick(prompt.c_str(), kPickOne);
      if (store::ValueCount(pick) == 0) return store::ValueEmpty();
      const ValueHandle element = store::ValueListItems(pick, 1, 1);
      const Points e = ElementPoints(element);
      if (e.size() < 2) continue;
      // The middle point stands in as the position should the pick point not be obtained.
      PointF q = e[e.size() / 2];
      geometry::ValuePointGet(geometry::ValuePickPoint(element), q);
      const float f = PolyPosition(e, q);
      const PointF outside = ElementOutsidePoint(e);
      ValueHandle marks = store::ValueEmpty();
      // The pair lies half the ease to either side of the pick: ease 0.6 at 20 gives 20.3 and
      // 19.7. Near an end the clamp holds a mark on the element, so the pair is then closer than
      // the ease. A negative ease only swaps the two.
      for (const float sign : {1.0f, -1.0f}) {
        const float at = std::clamp(f + sign * ease / 2, 0.0f, PolyLength(e));
        const PointF p = PolyPointAt(e, at);
        marks = store::ValueListAppend(marks, Mark(e, p, AwayFrom(p, outside), kEaseMarkLength));
      }
      made = store::ValueListCombine(made, Store(marks));
    }
  }
  return made;
}

}  // namespace

// Goes from the middle of the chord through the middle of the curve and a fixed step beyond, to
// the side where the element bows out: chord middle (0, 0) and curve middle (0, 3) give (0, 23). A
// straight element has no such side and returns its own middle.
PointF ElementOutsidePoint(const Points& element) {
  if (element.size() < 2) return element.empty() ? PointF{} : element[0];
  const PointF m = PolyPointAt(element, PolyLength(element) / 2);
  const PointF q{(element.front().x + element.back().x) / 2,
                 (element.front().y + element.back().y) / 2};
  const float l = Dist(m, q);
  if (l < 1e-9f) return m;
  return PointF{m.x + kOutsideStep * (m.x - q.x) / l, m.y + kOutsideStep * (m.y - q.y) / l};
}

ElementSpot SpotAlong(const std::vector<Points>& elements, float distance) {
  float sum = 0;
  for (size_t k = 0; k < elements.size(); ++k) {
    const float l = PolyLength(elements[k]);
    // The comparison is strict, so a distance on a joint belongs to the next element: with lengths
    // 10 and 12, distance 10 gives the second element at 0 and 22 gives none. A negative distance
    // is held at the start.
    if (sum + l > distance) return ElementSpot{static_cast<int>(k), std::max(0.0f, distance - sum)};
    sum += l;
  }
  return {};
}

// The picks are used and filled in pattern mode only; an unknown mode gives an empty value.
ValueHandle EaseMarksBuild(SleeveToolState& state, int16_t mode, PatternArmholePicks& pattern) {
  switch (mode) {
    case kEaseMarksPlacedArmhole: return PlacedArmholeMarks(state);
    case kEaseMarksEye: return CapMarks(state);
    case kEaseMarksOnPattern: return PatternArmholeMarks(state, pattern);
    default: return store::ValueEmpty();
  }
}

ValueHandle EaseMarksBuild(SleeveToolState& state, int16_t mode) {
  // These picks last for this call only, so pattern mode asks for the armholes every time through
  // this form.
  PatternArmholePicks pattern;
  return EaseMarksBuild(state, mode, pattern);
}

}  // namespace sleeve
