// How many live elements each grading size holds, counted over work file 1
// at one moment and handed to the steps that pass over the empty sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace grading {

struct SizeElementCounts {
  std::array<int16_t, 101> bySize{};  // by size 1 to 100; index 0 unused
  // A size 1 to 100's count; any other size 0.
  int16_t In(int16_t size) const {
    return size >= 1 && size <= 100 ? bySize[static_cast<size_t>(size)] : int16_t{0};
  }
};

// Counts every live element of work file 1 by the size in its attributes
// (sizes 1 to 100 only).
SizeElementCounts CheckSheetSizeElementCounts();

}  // namespace grading
