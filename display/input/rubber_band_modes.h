// The hold switches of the segment batch, as RubberBandMode and
// RubberBandErase take them. While a switch is on, segments gather in the
// batch instead of being drawn one by one.
#pragma once

#include <cstdint>

namespace display {

enum RubberBandHold : int16_t {
  kBatchDrop = -1,        // RubberBandMode only: empties the batch undrawn, both switches off
  kBatchHoldPass = 0,     // held over a whole drawing pass
  kBatchHoldElement = 1,  // held over one element's wide strokes
};

}  // namespace display
