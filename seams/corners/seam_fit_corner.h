// The fit corners (corner types 24 to 29): a corner of one piece's seam
// allowance is joined to the corner of another piece's seam allowance that
// meets it when the pieces are sewn, and the pair gets one corner shape
// (run-out, halfway, cut copy, run-out to match, cut shift, curve match).
// The first picked corner leads, the second follows; the shape is built in
// every graded size. The operations ask for pairs until the input ends.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

// The operation of fit corner type `type` (24..29) with the corner-type
// command's parameter block (two floats, in and out: types 24 and 27 use
// the first as the fit length and give the measured difference in the
// second). 0 when the user ended the picking or cancelled the form; 1 when
// a check refused a corner or the user said No to a question about shapes
// already there (or for a type outside 24..29).
int16_t SeamFitCornerApply(int16_t type, float block[2]);

inline int16_t SeamCornerType24Apply(float block[2]) { return SeamFitCornerApply(24, block); }
inline int16_t SeamCornerType25Apply(float block[2]) { return SeamFitCornerApply(25, block); }
inline int16_t SeamCornerType26Apply(float block[2]) { return SeamFitCornerApply(26, block); }
inline int16_t SeamCornerType27Apply(float block[2]) { return SeamFitCornerApply(27, block); }
inline int16_t SeamCornerType28Apply(float block[2]) { return SeamFitCornerApply(28, block); }
inline int16_t SeamCornerType29Apply(float block[2]) { return SeamFitCornerApply(29, block); }

// "$$nucor29a.par": three floats and two shorts (16 bytes).
struct CurveMatchParams {
  float sampleLength = 1.0f;  // edge sample length, stored in +40
  float extraLength = 0.0f;   // beyond the square point, stored in +48
  float spare = 0.0f;
  int16_t spare1 = 0;
  int16_t spare2 = 1;
};
// Reads the file (the defaults above when it cannot be read); 0 read.
int16_t CurveMatchParamsRead(CurveMatchParams& out);
int16_t CurveMatchParamsWrite(const CurveMatchParams& v);

}  // namespace seams
