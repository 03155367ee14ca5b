// Each armhole split at its trim height into an upper curve, shaped freely
// from the provisional apex through a control frame, and the lower part as
// it lies on the pattern; the lengths, widths and guides derived from them;
// and the adjustment that brings each side to its target length with both
// upper curves starting at the shoulder point.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "sleeve/armhole/armhole_place.h"

namespace sleeve {

struct SleeveToolState;

enum TrimMode : int16_t {
  kTrimByHeight = 1,
  kTrimByPercent = 2,
};

enum ArmholeTrimMode : int16_t {
  kTrimFromValues = 0,   // from the stored heights or percentages
  kTrimDigitised = 1,    // from a point the user digitises
  kTrimDerivedOnly = 2,  // only the derived values
};

enum FrameAdjustMode : int16_t {
  kFrameAdjust = 0,    // adjust the state
  kFrameEvaluate = 1,  // adjust, measure the base width ratio, restore
};

// The upper curve of a side is slot 0 of ArmholeSideCurves, the lower 1.
enum ArmholeSideCurve : int16_t {
  kUpperCurve = 0,
  kLowerCurve = 1,
};

// 0, or 1 after a box: heights within 1 and the side's depth, or
// percentages within 1 and 99 (which then set the heights).
int16_t TrimSettingCheck(SleeveToolState& state);

// 1 when the digitised point was abandoned, else 0. Trims the armhole
// curves of the stage (ArmholeJoin); kTrimDerivedOnly does not read them.
int16_t ArmholeTrim(SleeveToolState& state, int16_t mode, const ArmholeValues& armhole);

// Moves the curves so that each side's upper curve starts at the shoulder
// point and each side's length meets its target (at most 100 passes a
// side). 1 when anything moved. Works only while FrameAdjustOn is 1.
int16_t ArmholeFrameAdjust(SleeveToolState& state, int16_t mode, float sizeDifference,
                           float* ratio);

// The curves reshaped after typed shoulder offsets or bottom widths and
// heights. 0.
int16_t ArmholeFrameFromValues(SleeveToolState& state);

// One curve of a side through the cap curve service (CapCurveEdit's mode,
// axis and point), its record slot never written past. The service's
// answer.
int16_t SideCurveEdit(SleeveToolState& state, int side, int curve, int16_t mode, int16_t axis = 0,
                      geometry::PointF to = {});

// The points of one curve of a side, carried so that p1 -> q1, p2 -> q2
// (each axis scaled on its own), with its frame rebuilt and its length
// measured.
void SideCurveStretch(SleeveToolState& state, int side, int curve, geometry::PointF p1,
                      geometry::PointF p2, geometry::PointF q1, geometry::PointF q2);

}  // namespace sleeve
