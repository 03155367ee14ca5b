// The cut-off corner (code 17) in its four modes, shared by the corner
// builder and the corner core, which differ in how they end a stopped
// construction and measure the chamfer's legs.
#pragma once

#include <cstdint>

#include "seams/corners/seam_corner_internal.h"

namespace seams::corner {

enum class CutOffResult {
  kBuilt,    // the corner was cut (or the mode builds nothing)
  kStopped,  // a crossing was missing: the seam lines as they stand, no corner line
  kFailed,   // mode 4 without its crossing or with a distance below 0.01
};

// `core` selects the corner core's reading: a mode outside 1..4 is mode 1
// and mode 4 measures its legs along the seam lines already cut at the
// crossing, chamfering from an offset of 0.01.
CutOffResult CutOffCorner(Joint& j, store::ValueHandle& c, float z, int16_t mode, bool core);

}  // namespace seams::corner
