// Ease per zone: the three zones of each armhole and of the sleeve cap
// measured between their boundaries, and the two adjustments that reshape
// the cap until every zone carries its ease: at a free side position, or
// with the cap width fixed.
#pragma once

#include <cstdint>

#include "sleeve/cap/cap_points.h"
#include "sleeve/sleeve_state.h"

namespace sleeve {

enum ZoneMeasureMode : int16_t {
  kZonesOfArmhole = 1,  // one curve
  kZonesOfCap = 2,      // the upper cap curve, then the lower one
};

// Three zone lengths between four boundary points (zone z between boundary
// z and z + 1). A cap is given as its upper and lower curve.
void ZoneLengthsMeasure(int16_t mode, const Points curves[2], const PointF boundaries[4],
                        float lengths[3]);

// The trim pair (start, end length along the curve) that makes the curve
// run between the positions of a and b; (0, 0) when that is the whole
// curve.
PointF CurveTrimBetween(PointF a, PointF b, const Points& through);
// The length of the curve through the points with that trim pair.
float CurveLengthGet(const Points& through, PointF trim = PointF{});

enum EaseDialogMode : int16_t {
  kEaseDialogScreen = 1,     // from the sleeve-eye screen
  kEaseDialogSettings = 2,   // ease for the setting values
  kEaseDialogExpansion = 3,  // ease for a size expansion
};
// 0 on "Done", 1 on "Cancel" (the percentages and amounts as on entry).
// The former amounts shown and taken are those of `loaded`, the settings
// entry the tool's run read last.
int16_t EaseDesignationDialog(SleeveToolState& state, const SleeveToolState& loaded, int16_t mode);

// What an adjustment did per side: the passes run, the last error, and
// whether a boundary or the side point was lost on the way (the side then
// kept its last good shape).
struct EaseAdjustReport {
  float firstLengths[2][3] = {};  // the zones of the cap as the first pass found it
  int passes[2] = {};
  float error[2] = {};
  bool lost[2] = {};
};

// Both sides of the record, what was done written to the report; 0.
int16_t EaseAdjustFree(SleeveToolState& state, EaseAdjustReport& report);
int16_t EaseAdjustFixedWidth(SleeveToolState& state, EaseAdjustReport& report);
// The same where nobody reads the report.
int16_t EaseAdjustFree(SleeveToolState& state);
int16_t EaseAdjustFixedWidth(SleeveToolState& state);

// The joined cap of both slots as one curve (exactly two untrimmed curves
// are joined point for point; more points than a working curve holds, or
// any other chain, are divided into n equal steps).
Points CapChainJoin(const Points& upper, const Points& lower, int n);

}  // namespace sleeve
