// The sleeve eye: the sleeve cap laid over the placed armhole, with its cap
// top, sleeve bottom and side points, the upper and lower cap curve of each
// side, the centre line and zone guides, and the figures measured from it
// (cap height, width and length, the ease of every zone).
#pragma once

#include <cstdint>

#include "sleeve/cap/cap_points.h"

namespace sleeve {

struct SleeveToolState;

enum EyeComputeMode : int16_t {
  kEyeBuild = 0,              // armhole lines, points, all four cap curves anew
  kEyeTopMoved = 1,           // the upper curves follow the cap top
  kEyeFrontSideMoved = 2,     // the front curves follow the front side point
  kEyeBackSideMoved = 3,      // the back curves follow the back side point
  kEyeBottomMoved = 4,        // the lower curves follow the sleeve bottom
  kEyeArmholeAndResults = 5,  // armhole lines and lengths, then the figures
  kEyeResults = 6,            // the figures only
};

// Cap curve slots of a side.
enum CapSlot : int { kCapUpper = 0, kCapLower = 1, kCapSpare = 2 };

// 0.
int16_t SleeveEyeCompute(SleeveToolState& state, int16_t mode);

// The upper cap curve of a side drawn from its armhole: 15 points from the
// shoulder end, widened outwards by offsetX along the side's profile. side
// is 1 (front) or 2 (back).
Points CapSideFromArmhole(const SleeveToolState& state, int side, const Points& armhole,
                          float offsetX, float level);
// The four cap curves from the standard profiles.
void CapCurvesFromProfile(SleeveToolState& state);
// A lower cap curve from the side point a, the point b that gives its
// tangent there and the sleeve bottom c, in the two-arc form.
void CapApexSet(PointF a, PointF b, PointF c, float frame[12], float (*points)[2], int16_t& count,
                float& length);
// The frames (and curves) following a moved cap top (1), front side point
// (2), back side point (3) or sleeve bottom (4).
void CapFramesFollow(SleeveToolState& state, int16_t mode);

enum MirrorDirection : int16_t { kLowerToSpare = 0, kSpareToLower = 1 };
void CapLowerCurveMirror(SleeveToolState& state, int16_t direction);

// The line about which a side's lower cap is folded: CapMirrorLine, or
// while the sleeve has not set it (a line shorter than 0.0001), the
// vertical through the side point, as a straight under-arm seam would run.
void CapMirrorLineGet(const SleeveToolState& state, int side, PointF& a, PointF& b);

// The points as a cap curve slot: evened out to six points, with its frame
// and length.
void CapSlotEvenOut(SleeveToolState& state, int side, int slot, const Points& p);

// The heights of a side's centre line and two zone guides.
void CapGuideHeights(const SleeveToolState& state, int side, float heights[3]);

}  // namespace sleeve
