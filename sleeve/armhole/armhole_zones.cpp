// The three ease zones of each armhole (upper, middle, lower), divided by two notches that the user
// picks on the pattern or gives as notch line heights, and the adjustment of the armhole length
// spread over them.
#include "sleeve/armhole/armhole_zones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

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
  // Returning an empty value lets the caller refuse a wrong pick with a box instead of measuring
  // against it.
  const geometry::ValueGeom g = geometry::ValueGeomGet(notch);
  if (g.kind == store::kValueLine) return notch;
  if (g.kind != store::kValueNotchMark) return store::ValueEmpty();
  return geometry::LineValueFromCoords(g.coords[0], g.coords[1], g.coords[2], g.coords[3]);
}

// The length of the element from its upper end to the point on it.
float LengthFromUpper(ValueHandle element, PointF upper, ValueHandle at) {
  // When no part can be cut, the straight distance is used instead; for a crossing at the upper
  // end itself that is 0.
  const ValueHandle part = ValuePartAlong(element, geometry::PointValueMake(upper.x, upper.y), at);
  if (!store::ValueIsEmpty(part)) return geometry::ValueLength(part);
  PointF p{};
  geometry::ValuePointGet(at, p);
  return std::hypot(p.x - upper.x, p.y - upper.y);
}

// The positions of a side's two notches along its picked elements, in the
// order found along the armhole. 0, or 1 after a box.
int16_t SideNotchPositions(ValueHandle elements, ValueHandle notches, float positions[2]) {
  // The elements have to be listed from the top of the armhole downwards, because positions are
  // built up from the lengths of the elements already passed.
  const std::vector<ValueHandle> items = store::ValueListHandles(elements);
  const std::vector<ValueHandle> marks = store::ValueListHandles(notches);
  std::vector<ValueHandle> lines;
  // All marks are turned into lines before any measuring, so one unusable mark refuses the whole
  // side.
  for (const ValueHandle m : marks) {
    const ValueHandle line = NotchLine(m);
    if (store::ValueIsEmpty(line)) {
      NotchBox(SleeveText::kNotNotch);
      return 1;
    }
    lines.push_back(line);
  }
  // A notch line that meets two neighbouring elements, for instance at their shared end, counts
  // once, on the element found first.
  std::vector<bool> placed(lines.size(), false);
  int found = 0;
  float walked = 0;
  for (const ValueHandle e : items) {
    PointF upper{};
    if (!ValueEndNearest(e, PointF{0, kFarAbove}, upper)) continue;
    for (size_t k = 0; k < lines.size(); ++k) {
      if (placed[k]) continue;
      const ValueHandle at =
          geometry::ElementIntersection(lines[k], e, geometry::ElementMidPoint(lines[k]));
      // The crossing has to lie on the element and on the notch line themselves, not on an
      // extension of either.
      if (store::ValueIsEmpty(at) || !geometry::ValuePointWithinExtent(at, e) ||
          !geometry::ValuePointWithinExtent(at, lines[k]))
        continue;
      // A crossing 3 below the upper end of an element that follows 12 of earlier length gets
      // position 15.001. Only two positions are stored, as the array has no room for more.
      if (found < 2) positions[found] = walked + LengthFromUpper(e, upper, at) + kNotchPast;
      ++found;
      placed[k] = true;
    }
    // Added after the notches of this element, so their positions count only the elements above
    // it.
    walked += geometry::ValueLength(e);
  }
  if (found < 2) {
    NotchBox(SleeveText::kNotchMissesArmhole);
    return 1;
  }
  // Two notches on one element are found in the order they were picked, which may be lower first,
  // so they are sorted here.
  if (positions[1] < positions[0]) std::swap(positions[0], positions[1]);
  return 0;
}

// The point at distance d along the curve from its upper end.
bool PointFromUpper(const float (*points)[2], int n, float d, PointF& p) {
  // The reverse of LengthFromUpper for a stored curve: a distance goes in and a point comes out.
  // False when the curve is empty or the point cannot be found.
  const ValueHandle curve = CurveOfPoints(points, n);
  PointF upper{};
  if (store::ValueIsEmpty(curve) || !ValueEndNearest(curve, PointF{0, kFarAbove}, upper))
    return false;
  return geometry::ValuePointGet(
      geometry::ElementPointAlong(curve, d, geometry::PointValueMake(upper.x, upper.y)), p);
}

// ---- the two spread dialogs ----

enum SpreadPanel : int16_t {
  kSpreadLabels = 1,
  kSpreadButtons = 2,
  kTogglesFirst = 3,   // one toggle panel a side
  // The panel is this plus side * 4 + k, where k is 0 to 2 for the zones and 3 for the total: 10
  // to 13 for the front, 14 to 17 for the back.
  kNumbersFirst = 10,  // one number field a panel from here
};
enum SpreadButton : int16_t { kButtonSum = 1, kButtonDone = 2, kButtonCancel = 3 };
constexpr int16_t kSpreadCellPixels = 12;
constexpr int16_t kSpreadRowPixels = 26;
constexpr int16_t kSpreadValueWidth = 7;

// What must outlive a redraw, because the panels are rebuilt from scratch on each turn of the
// dialog loop.
struct Spread {
  // Adds the measured lengths beside the fields and leaves out the cancel button.
  bool zoneScreen = false;
  bool toggled[2][3] = {};
};

// Seven characters to match the value field, so 12.3 is shown with two leading blanks as 12.30.
std::string Shown(float v) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%7.2f", static_cast<double>(v));
  return text;
}

// A pointer into the item itself, so writing through it changes the stored adjustments at once;
// cancelling therefore relies on the copy taken in SpreadRun.
float* ZoneAdjust(SleeveToolState& state, int side) {
  ItemParameters& item = state.item;
  return side == 0 ? item.frontZoneAdjust : item.backZoneAdjust;
}
float* SideTotal(SleeveToolState& state, int side) {
  ItemParameters& item = state.item;
  return side == 0 ? &item.frontAdjustTotal : &item.backAdjustTotal;
}

void SpreadBuild(SleeveToolState& state, const Spread& d) {
  display::PanelsReset(display::kPanelsNewDialog);
  const char* title =
      SleeveTextGet(d.zoneScreen ? SleeveText::kZoneTitle : SleeveText::kSpreadTitle);
  display::PanelPlace(1, 0, 0, 30 * kSpreadCellPixels, 9 * kSpreadRowPixels, title,
                      static_cast<int16_t>(strlen(title)), 2, 2);
  const bool frontRight = state.bodyOrientation != 2;
  const float lengths[2] = {state.frontArmholeLength, state.backArmholeLength};
  for (int side = 0; side < 2; ++side) {
    // The front stands in the right-hand column and the back in the left, swapped for orientation
    // 2.
    const auto column = static_cast<int16_t>((side == 0) == frontRight ? 16 : 1);
    const auto length = static_cast<int16_t>(column + 8);
    PanelCellAdd(kSpreadLabels, 1, column, 8,
                 SleeveTextGet(side == 0 ? SleeveText::kFrontArmhole : SleeveText::kBackArmhole),
                 0);
    const auto toggles = static_cast<int16_t>(kTogglesFirst + side);
    const SleeveText names[3] = {SleeveText::kZoneUpper, SleeveText::kZoneMiddle,
                                 SleeveText::kZoneLower};
    int16_t on[3] = {};
    for (int z = 0; z < 3; ++z) {
      PanelCellAdd(toggles, static_cast<int16_t>(2 + z), column, 4, SleeveTextGet(names[z]));
      on[z] = d.toggled[side][z] ? 1 : 0;
    }
    display::PanelChoicesDefine(toggles, display::kPanelToggle, -1, 0, nullptr, on);
    for (int z = 0; z < 3; ++z) {
      const auto panel = static_cast<int16_t>(kNumbersFirst + side * 4 + z);
      PanelCellAdd(panel, static_cast<int16_t>(2 + z), static_cast<int16_t>(column + 4),
                   kSpreadValueWidth, " ");
      // The field is defined with the current adjustment, so a redraw shows what was typed or
      // spread before it.
      display::PanelNumbersDefine(panel, -1, kSpreadValueWidth, &ZoneAdjust(state, side)[z]);
      if (d.zoneScreen)
        PanelCellAdd(kSpreadLabels, static_cast<int16_t>(2 + z), length, kSpreadValueWidth,
                     Shown(state.armholeNotchZoneLength[side][z]), 0);
    }
    const auto total = static_cast<int16_t>(kNumbersFirst + side * 4 + 3);
    PanelCellAdd(total, 6, static_cast<int16_t>(column + 4), kSpreadValueWidth, " ");
    display::PanelNumbersDefine(total, -1, kSpreadValueWidth, SideTotal(state, side));
    if (d.zoneScreen) {
      PanelCellAdd(kSpreadLabels, 5, length, kSpreadValueWidth,
                   SleeveTextGet(SleeveText::kZoneLengths), 0);
      // Under the zone lengths: the side's armhole length.
      PanelCellAdd(kSpreadLabels, 6, length, kSpreadValueWidth, Shown(lengths[side]), 0);
    }
  }
  PanelCellAdd(kSpreadButtons, 8, 1, 8, SleeveTextGet(SleeveText::kSum));
  PanelCellAdd(kSpreadButtons, 8, 11, 8, SleeveTextGet(SleeveText::kSettingDone));
  if (!d.zoneScreen) PanelCellAdd(kSpreadButtons, 8, 21, 8, SleeveTextGet(SleeveText::kCancel));
  int16_t none = 0;
  display::PanelChoicesDefine(kSpreadButtons, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelChoicesDefine(kSpreadLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

void SpreadRead(SleeveToolState& state) {
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 4; ++k) {
      float v[2] = {};
      int16_t count = 0, changed = 0;
      const auto panel = static_cast<int16_t>(kNumbersFirst + side * 4 + k);
      // A field that cannot be read, is empty or is not a finite number keeps its former value.
      if (display::PanelValuesGet(panel, v, &count, &changed) != 0 || count < 1 ||
          !std::isfinite(v[0]))
        continue;
      if (k < 3)
        ZoneAdjust(state, side)[k] = v[0];
      else
        *SideTotal(state, side) = v[0];
    }
}

// 0 confirmed, 1 cancelled (the item parameters put back).
int16_t SpreadRun(SleeveToolState& state, bool zoneScreen) {
  // The whole item is copied before the first edit, as the fields and toggles write straight into
  // it.
  const ItemParameters kept = state.item;
  Spread d;
  d.zoneScreen = zoneScreen;
  for (;;) {
    SpreadBuild(state, d);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    if (item < 1) continue;
    // Fields are read before the answer is acted on, so numbers typed just before a toggle or
    // button take part in it and survive the redraw.
    SpreadRead(state);
    if (panel == kTogglesFirst || panel == kTogglesFirst + 1) {
      const int side = panel - kTogglesFirst;
      // A toggle panel has three items, and anything beyond them would index past the toggles.
      if (item > 3) continue;
      d.toggled[side][item - 1] = !d.toggled[side][item - 1];
      // The total is spread afresh on each toggle, on or off. Switching the last one off leaves
      // the zones with their values.
      ZoneTotalSpread(*SideTotal(state, side), d.toggled[side], ZoneAdjust(state, side));
      continue;
    }
    if (panel != kSpreadButtons) continue;
    if (item == kButtonSum) {
      // Summing runs the other way from the toggles: the zones are kept and the totals follow from
      // them.
      for (int side = 0; side < 2; ++side) {
        const float* z = ZoneAdjust(state, side);
        *SideTotal(state, side) = z[0] + z[1] + z[2];
        // The plain dialog drops its toggles here, so the next toggle starts a new spread; the
        // zone screen keeps them.
        if (!zoneScreen) std::fill(d.toggled[side], d.toggled[side] + 3, false);
      }
      continue;
    }
    if (item == kButtonDone) return 0;
    // The zone screen has no cancel, so it ends only with the done button and its result is 0.
    if (item == kButtonCancel && !zoneScreen) {
      state.item = kept;
      return 1;
    }
  }
}

int16_t AdjustmentDialogRun(SleeveToolState& state) { return SpreadRun(state, false); }

}  // namespace

// Zone lengths are measured only for picked notches, so in other modes there is nothing to show
// and the answer is 0.
int16_t AdjustmentZoneScreen(SleeveToolState& state) {
  if (state.item.armholeNotchMode != kNotchesPicked) return 0;
  return SpreadRun(state, true);
}

void ZoneTotalSpread(float total, const bool toggled[3], float zones[3]) {
  const int on = static_cast<int>(std::count(toggled, toggled + 3, true));
  // With no zone toggled the adjustments stay as they are, which also avoids dividing by zero.
  if (on == 0) return;
  // Zones that are not toggled are set to zero, so the three add up to the total: 0.6 over the
  // upper and middle zones gives 0.3, 0.3 and 0.
  for (int z = 0; z < 3; ++z) zones[z] = toggled[z] ? total / static_cast<float>(on) : 0.0f;
}

int16_t ArmholeNotchZones(SleeveToolState& state, const ArmholeValues& armhole,
                          ValueHandle frontNotches, ValueHandle backNotches) {
  ItemParameters& item = state.item;
  // When the notches are given as heights, the back takes over the front's two values and no zone
  // lengths are measured.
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
  const float total[2] = {state.frontArmholeLength, state.backArmholeLength};
  for (int side = 0; side < 2; ++side) {
    float p[2] = {};
    // The sides are handled in turn, so a refusal on the back comes after the front's zone lengths
    // have been stored.
    if (SideNotchPositions(armhole.picks[side], notches[side], p) != 0) return 1;
    float* zone = state.armholeNotchZoneLength[side];
    // The zones are the gaps between the top, the two notches and the bottom. Positions 8 and 15
    // on a side of 24 give 8, 7 and 9, which add up to the side's length.
    zone[0] = p[0];
    zone[1] = p[1] - p[0];
    zone[2] = total[side] - p[1];
  }
  return 0;
}

int16_t AdjustmentDistribution(SleeveToolState& state, int16_t mode) {
  ItemParameters& item = state.item;
  const float* zoneAdjust[2] = {item.frontZoneAdjust, item.backZoneAdjust};
  if (mode == kZonesToNotchHeights) {
    // Heights that were given directly are not replaced; only picked notches have zone lengths to
    // convert.
    if (item.armholeNotchMode != kNotchesPicked) return 0;
    const float(*curves[2])[2] = {state.frontEyeArmholeCurve, state.backEyeArmholeCurve};
    for (int side = 0; side < 2; ++side) {
      const float* zone = state.armholeNotchZoneLength[side];
      // Each zone is lengthened by its adjustment before it is laid off. Zones of 8 and 7, each
      // adjusted by 0.5, put the notches 8.5 and 16 from the upper end.
      const float upper = zone[0] + zoneAdjust[side][0];
      const float middle = zone[1] + zoneAdjust[side][1];
      PointF a{}, b{};
      // The upper height is measured down from the shoulder point and the lower one up from the
      // armhole bottom, so both points must already have been derived from the trimmed curves. A
      // point that is not found leaves its height unchanged.
      if (PointFromUpper(curves[side], state.eyeArmholeCurveCount[side], upper, a))
        item.upperNotchLine[side] = state.shoulderPoint[1] - a.y;
      if (PointFromUpper(curves[side], state.eyeArmholeCurveCount[side], upper + middle, b))
        item.lowerNotchLine[side] = b.y - state.armholeBottomPoint[1];
    }
    return 0;
  }
  // Any other mode opens the plain spread dialog: 0 when confirmed, 1 when cancelled with the item
  // put back.
  return AdjustmentDialogRun(state);
}

}  // namespace sleeve
