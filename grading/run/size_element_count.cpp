// How many live elements each grading size holds.
#include "grading/run/size_element_count.h"

#include "store/elements/element_ops.h"
#include "store/files/work_file.h"

namespace grading {

// Walks work file 1 once and tallies, by size attribute, the elements that read back with a kind
// of 1 to 100; a closed file gives all zeros.
SizeElementCounts CheckSheetSizeElementCounts() {
  SizeElementCounts counts;
  store::ElementScratchBuffers sc;
  const int16_t total = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
  // At a total of 32767 the increment wraps negative, and n >= 1 then ends the loop.
  for (int16_t n = 1; n >= 1 && n <= total; ++n) {
    int16_t kind = -1;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1 ||
        kind > 100)
      continue;
    const int16_t s = sc.attrs[store::kAttrSize];
    // A full count stays at 32767 instead of wrapping negative.
    if (s >= 1 && s <= 100 && counts.bySize[static_cast<size_t>(s)] < INT16_MAX)
      ++counts.bySize[static_cast<size_t>(s)];
  }
  return counts;
}

}  // namespace grading
