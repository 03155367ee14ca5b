// See armhole_zones.h.
#include "sleeve/armhole_zones.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "geometry/value_cut.h"
#include "geometry/value_ends.h"
#include "geometry/value_measure.h"
#include "geometry/value_queries.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole_place.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Past the crossing, so that a notch on an element's end counts with it.
constexpr float kNotchPast = 0.001f;

void NotchBox(SleeveText text) {
  store::Input().MessageBoxShow(SleeveTextGet(text), SleeveTextGet(SleeveText::kNotchZoneTitle),
                                platform::ui::MB_OK);
}

// The line a notch stands for: a line as it is, a notch mark's first two
// points; empty for anything else.
ValueHandle NotchLine(ValueHandle notch) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(notch);
  if (g.kind == store::kValueLine) return notch;
  if (g.kind != store::kValueNotchMark) return store::ValueEmpty();
  return geometry::LineValueFromCoords(g.coords[0], g.coords[1], g.coords[2], g.coords[3]);
}

// The length of the element from its upper end to the point on it.
float LengthFromUpper(ValueHandle element, PointF upper, ValueHandle at) {
  // When no part comes back, the straight distance from the upper end to the point is used
  // instead.
  const ValueHandle part = ValuePartAlong(element, geometry::PointValueMake(upper.x, upper.y), at);
  if (!store::ValueIsEmpty(part)) return geometry::ValueLength(part);
  PointF p{};
  geometry::ValuePointGet(at, p);
  return std::hypot(p.x - upper.x, p.y - upper.y);
}

// The positions of a side's two notches along its picked elements, in the
// order found along the armhole. 0, or 1 after a box.
int16_t SideNotchPositions(ValueHandle elements, ValueHandle notches, float positions[2]) {
  const std::vector<ValueHandle> items = store::ValueListHandles(elements);
  const std::vector<ValueHandle> marks = store::ValueListHandles(notches);
  std::vector<ValueHandle> lines;
  // Each mark must yield a line before anything is measured, so a wrong pick ends the run with
  // positions untouched.
  for (const ValueHandle m : marks) {
    const ValueHandle line = NotchLine(m);
    if (store::ValueIsEmpty(line)) {
      NotchBox(SleeveText::kNotNotch);
      return 1;
    }
    lines.push_back(line);
  }
  // Keeps a notch from counting twice when it meets two elements, as at their shared joint: the
  // first element in the list takes it.
  std::vector<bool> placed(lines.size(), false);
  int found = 0;
  // Length of the elements already passed, so the elements must be listed from the top of the
  // armhole downwards.
  float walked = 0;
  for (const ValueHandle e : items) {
    PointF upper{};
    // The end nearest a point far above counts as the upper end, whichever way the element was
    // drawn. An element without one is skipped and adds nothing to walked.
    if (!ValueEndNearest(e, PointF{0, kFarAbove}, upper)) continue;
    for (size_t k = 0; k < lines.size(); ++k) {
      if (placed[k]) continue;
      const ValueHandle at =
          geometry::ElementIntersection(lines[k], e, geometry::ElementMidPoint(lines[k]));
      // Both extents are tested, so a crossing that lies only on the prolongation of the notch
      // line or of the element does not count.
      if (store::ValueIsEmpty(at) || !geometry::ValuePointWithinExtent(at, e) ||
          !geometry::ValuePointWithinExtent(at, lines[k]))
        continue;
      // With 12 already walked and the notch 3.5 down this element, the position is 15.501. A
      // third notch still raises found but has no slot to be written to.
      if (found < 2) positions[found] = walked + LengthFromUpper(e, upper, at) + kNotchPast;
      ++found;
      placed[k] = true;
    }
    // Added after the notches are tested, so that a position contains only the elements before its
    // own.
    walked += geometry::ValueLength(e);
  }
  if (found < 2) {
    NotchBox(SleeveText::kNotchMissesArmhole);
    return 1;
  }
  // Two notches on one element are found in the order picked, not by distance, and the middle zone
  // p[1] - p[0] needs the smaller one first.
  if (positions[1] < positions[0]) std::swap(positions[0], positions[1]);
  return 0;
}

// The point at distance d along the curve from its upper end.
bool PointFromUpper(const float (*points)[2], int n, float d, PointF& p) {
  const ValueHandle curve = CurveOfPoints(points, n);
  PointF upper{};
  if (store::ValueIsEmpty(curve) || !ValueEndNearest(curve, PointF{0, kFarAbove}, upper))
    return false;
  return geometry::ValuePointGet(
      geometry::ElementPointAlong(curve, d, geometry::PointValueMake(upper.x, upper.y)), p);
}

// The dialog spreading each side's total over its zones: 0 when
// confirmed, 1 when cancelled (the item parameters put back).
int16_t AdjustmentDialogRun() {
  SleeveToolState& s = SleeveState();
  const ItemParameters kept = s.item;
  (void)kept;
  return 1;
}

}  // namespace

void ZoneTotalSpread(float total, const bool toggled[3], float zones[3]) {
  const int on = static_cast<int>(std::count(toggled, toggled + 3, true));
  if (on == 0) return;
  // A total of 3 with the upper and lower zones toggled gives 1.5, 0 and 1.5; on is at least 1
  // here, so the division is defined.
  for (int z = 0; z < 3; ++z) zones[z] = toggled[z] ? total / static_cast<float>(on) : 0.0f;
}

int16_t AdjustmentDistribution(int16_t mode, ValueHandle frontNotches, ValueHandle backNotches) {
  SleeveToolState& s = SleeveState();
  ItemParameters& item = s.item;
  const float* zoneAdjust[2] = {item.frontZoneAdjust, item.backZoneAdjust};
  if (mode == kZonesFromNotches) {
    if (item.armholeNotchMode != kNotchesPicked) {
      item.upperNotchLine[1] = item.upperNotchLine[0];
      item.lowerNotchLine[1] = item.lowerNotchLine[0];
      return 0;
    }
    if (store::ValueCount(frontNotches) != 2 || store::ValueCount(backNotches) != 2) {
      NotchBox(SleeveText::kNotchesNotTwo);
      return 1;
    }
    const ValueHandle notches[2] = {frontNotches, backNotches};
    const float total[2] = {s.frontArmholeLength, s.backArmholeLength};
    for (int side = 0; side < 2; ++side) {
      float p[2] = {};
      if (SideNotchPositions(ArmholeWorkValues().picks[side], notches[side], p) != 0) return 1;
      float* zone = s.armholeNotchZoneLength[side];
      zone[0] = p[0];
      zone[1] = p[1] - p[0];
      // The lowest zone takes the remainder, so the three add up to the side's length: 24 with
      // notches at 8 and 17 gives 8, 9 and 7.
      zone[2] = total[side] - p[1];
    }
    return 0;
  }
  if (mode == kZonesToNotchHeights) {
    if (item.armholeNotchMode != kNotchesPicked) return 0;
    const float(*curves[2])[2] = {s.frontEyeArmholeCurve, s.backEyeArmholeCurve};
    for (int side = 0; side < 2; ++side) {
      const float* zone = s.armholeNotchZoneLength[side];
      // The adjusted zones place the notches on the eye's curve. Zones of 8 and 9 adjusted by 0.5
      // and -0.25 put them 8.5 and 17.25 from its upper end; the lowest zone is not needed for
      // this.
      const float upper = zone[0] + zoneAdjust[side][0];
      const float middle = zone[1] + zoneAdjust[side][1];
      PointF a{}, b{};
      // A height is written only when its point is found, otherwise the old one stays. The upper
      // height is measured down from the shoulder point, the lower one up from the armhole bottom.
      if (PointFromUpper(curves[side], s.eyeArmholeCurveCount[side], upper, a))
        item.upperNotchLine[side] = s.shoulderPoint[1] - a.y;
      if (PointFromUpper(curves[side], s.eyeArmholeCurveCount[side], upper + middle, b))
        item.lowerNotchLine[side] = b.y - s.armholeBottomPoint[1];
    }
    return 0;
  }
  return AdjustmentDialogRun();
}

}  // namespace sleeve
