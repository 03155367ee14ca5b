// The graded measurement of the tools page: up to three lengths along seam
// lines (chains drawn parallel to the picked edges) between two cuts, in up
// to nine sizes side by side in the form "sys$gims".
#pragma once

#include <array>
#include <cstdint>

#include "store/values/value_heap.h"

namespace grading {

// The form's values: numbers 1 to 63 at [n - 1], flags 1 to 10 at [k - 1].
inline constexpr int kMeasureNumbers = 63;
inline constexpr int kMeasureFlags = 10;
inline constexpr int kMeasureSlots = 9;
struct GradedMeasureForm {
  std::array<float, kMeasureNumbers> numbers{};
  std::array<int16_t, kMeasureFlags> flags{};
};
// A slot's flag is set when its choice (item 1) is chosen.
inline constexpr int16_t kMeasureSlotChosen = 1;

// The size of slot k (1 to 9) at the current size: the current size's tens
// plus k; 0 when that passes size 100.
int16_t GradedMeasureSlotSize(int16_t current, int k);

// The picking and measuring for the slots the form's flags choose, at the
// current size given; the results into the form's numbers.
void GradedMeasureRun(GradedMeasureForm& f, int16_t current);

// Runs the command: 1 when the form was cancelled, else 0.
int16_t GradedMeasure();

// A curve through `count` points spread evenly by length along the chain
// (at least 2), its start and end included; the chain starts at the end
// of its first element away from the second.
store::ValueHandle GradedChainCurve(store::ValueHandle chain, int count);

}  // namespace grading
