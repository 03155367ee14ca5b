// The two-piece sleeve drafted on picked front and back armholes: the upper
// and the under sleeve built beside the settings form "sys$sode", drawn
// again at every change, and stored as two element groups when accepted.
//
// Settings file "$$sode2.par": 10 floats (40 bytes), no texts, no shorts:
// m0 sleeve length, m1 elbow height above the hem, m2 cuff width, m3 front
// seam offset, m4 back seam offset, m5 shift of the front hem corner, m6
// and m7 shifts of the front and back seams at the elbow, m8 half the back
// seam's opening at the elbow, m9 vent length.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

inline constexpr int kSleeveDraftValues = 10;

struct SleeveDraftParams {
  float m[kSleeveDraftValues] = {56.0f, 23.5f, 13.0f, 1.5f, 1.0f, 1.0f, 1.5f, 2.0f, 0.1f, 8.5f};
};

// Reads the settings: 0; 1 with the defaults when the file cannot be read
// or holds a value that is not a number.
int16_t SleeveDraftParamsRead(SleeveDraftParams& p);
// 0 written; 1 not.
int16_t SleeveDraftParamsWrite(const SleeveDraftParams& p);

// The construction of one pass: the upper and the under sleeve as lists of
// free values. frontPick and backPick are where the armholes were picked,
// top the sleeve's top point; joined 1 makes every seam one curve of 8
// points. false when an armhole gives no geometry.
struct SleevePieces {
  store::ValueHandle upper, under;
};
bool SleeveDraftBuild(const SleeveDraftParams& p, store::ValueHandle front, store::ValueHandle back,
                      geometry::PointF frontPick, geometry::PointF backPick, geometry::PointF top,
                      int16_t joined, SleevePieces& out);

// The tool: values[0] the front armhole, values[1] the back armhole,
// values[2] the top point. 0 stored, 1 cancelled or a value empty, -3 when
// the form cannot be opened.
int16_t SleeveDraftRun(const store::ValueHandle* values);

}  // namespace drafting
