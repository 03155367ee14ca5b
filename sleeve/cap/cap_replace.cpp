// Replacing the sleeve cap curves of the eye by cap lines picked on the pattern.
#include "sleeve/cap/cap_replace.h"

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/dialogs.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/cap/cap_points.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

// Turns picked pattern lines into the two stored cap curves of each side. The elements of one side
// are read as points, hung one below the other from the cap top and chained into a single line;
// that line is split at the side point, and its lower part is folded back towards the sleeve
// bottom. The side point written by CapSideReplace is what CapCurveReplace afterwards derives the
// offsets from, so the offsets come last.
constexpr int16_t kPickMany = -20;      // one or more elements, from the top down
constexpr int16_t kElementSteps = 200;  // points a picked element is read at
constexpr int16_t kJoinedPoints = 15;
constexpr int16_t kPartPoints = 12;

PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }

// A picked element as points along it.
Points ElementPoints(store::ValueHandle v) {
  store::ValueHandle even;
  const store::ValueHandle copy = geometry::ValueResolve(v);
  // A failed division gives an empty list, which the caller passes over like an element of fewer
  // than two points.
  if (geometry::ChainEqualDivide(store::ValueListCombine(copy), kElementSteps, even) != 0)
    return {};
  const geometry::ValueGeom g = geometry::ValueGeomGet(even);
  Points p;
  for (int i = 0; i < g.count(); ++i) p.push_back(g.point(i));
  return p;
}

void Missed(int side) {
  const std::string which =
      SleeveTextGet(side == 0 ? SleeveText::kFrontColumn : SleeveText::kBackColumn);
  store::Input().MessageBoxShow(SleeveTextWith(SleeveText::kReplaceMissed, which).c_str(),
                                SleeveTextGet(SleeveText::kCurveReplace), platform::ui::MB_OK);
}

}  // namespace

int16_t CapSideReplace(SleeveToolState& state, int side, store::ValueHandle picks) {
  // Comparing the distances to these far points tells the upper end of an element from the lower
  // one, y growing upwards.
  const PointF above{0, 1000000.0f}, below{0, -1000000.0f};
  PointF r = P(state.capTopPoint);
  std::vector<Points> pieces;
  const int n = store::ValueCount(picks);
  for (int k = 1; k <= n; ++k) {
    Points p = ElementPoints(store::ValueListItems(picks, k, k));
    if (p.size() < 2) continue;
    if (Dist(p.back(), above) < Dist(p.front(), above)) std::reverse(p.begin(), p.end());
    // The whole element is shifted so that its upper end lands on r, the cap top at first and then
    // the lower end of the element before.
    const PointF d{r.x - p.front().x, r.y - p.front().y};
    for (PointF& q : p) q = PointF{q.x + d.x, q.y + d.y};
    // The second pick is mirrored left to right about the vertical through its upper end: with r
    // at x = 10, a point at x = 13 goes to x = 7. The choice goes by pick number, so a skipped
    // first element does not change it.
    if (k == 2) p = MirrorPoints(p, r, PointF{r.x, r.y + 1});
    // The lower end carries the next element.
    r = Dist(p.back(), below) < Dist(p.front(), below) ? p.back() : p.front();
    pieces.push_back(p);
  }
  if (pieces.empty()) return 1;
  Points list = PolyChain(pieces);
  // Two elements are redrawn as one smooth curve through 15 points, which rounds the joint between
  // them.
  if (pieces.size() == 2) list = CurveDense(PolyEqualDivide(list, kJoinedPoints));
  const PointF e = list.back();
  const PointF bottom = P(state.sleeveBottomPoint);
  const PointF mid{(e.x + bottom.x) / 2, (e.y + bottom.y) / 2};
  // mid and turned span the perpendicular bisector of the line's end and the sleeve bottom, so
  // folding about it carries one onto the other. For (2,0) and (10,0), mid is (6,0) and turned is
  // (6,4).
  const PointF turned{mid.x - (bottom.y - mid.y), mid.y + (bottom.x - mid.x)};
  PointF x{};
  // Of several crossings the one nearest the far upper point is taken. Nothing has been stored
  // yet, so returning here leaves the side as it was.
  if (Dist(e, bottom) < 1e-6f || !PolyLineCross(list, mid, turned, above, x, 0)) return 1;
  const float at = PolyPosition(list, x);
  const float length = PolyLength(list);
  const float top = PolyPosition(list, P(state.capTopPoint));
  CapSlotEvenOut(state, side, kCapUpper, PolyEqualDivide(PolyPart(list, top, at), kPartPoints));
  Points lower =
      PolyEqualDivide(MirrorPoints(PolyPart(list, at, length), mid, turned), kPartPoints);
  // The mirrored part runs from the side point to the sleeve bottom; the slot holds it the other
  // way, ending at the side point.
  std::reverse(lower.begin(), lower.end());
  CapSlotEvenOut(state, side, kCapLower, lower);
  state.capSidePoint[side][0] = x.x;
  state.capSidePoint[side][1] = x.y;
  return 0;
}

int16_t CapCurveReplace(SleeveToolState& state) {
  const SleeveText prompts[2] = {SleeveText::kReplaceFrontPick, SleeveText::kReplaceBackPick};
  for (int side = 0; side < 2; ++side) {
    const store::ValueHandle picks = store::Input().Pick(SleeveTextGet(prompts[side]), kPickMany);
    if (store::ValueCount(picks) == 0) return 1;
    // A side that fails is reported and the run goes on; its offsets below then come from its old
    // side point.
    if (CapSideReplace(state, side, picks) != 0) Missed(side);
  }
  const float x0 = state.armholeBasePoints[0], x1 = state.armholeBasePoints[2];
  ItemParameters& it = state.item;
  // The orientation decides which base point each side is measured from. With x0 = 0 and x1 = 40,
  // orientation 1 and a front side point at x = 46 give a front offset of 6; a back side point at
  // x = -5 gives 5.
  if (state.bodyOrientation == 1) {
    it.frontCapOffsetX = state.capSidePoint[0][0] - x1;
    it.backCapOffsetX = x0 - state.capSidePoint[1][0];
  } else {
    it.frontCapOffsetX = x0 - state.capSidePoint[0][0];
    it.backCapOffsetX = state.capSidePoint[1][0] - x1;
  }
  it.frontCapOffsetY = state.capSidePoint[0][1] - state.capBaseLevel;
  it.backCapOffsetY = state.capSidePoint[1][1] - state.capBaseLevel;
  return 0;
}

}  // namespace sleeve
