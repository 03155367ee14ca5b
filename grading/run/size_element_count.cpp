// How many live elements each grading size holds.
#include "grading/run/size_element_count.h"

#include <array>
#include <cstdint>

#include "store/elements/element_ops.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

std::array<int16_t, 101>& Counts() {
  static std::array<int16_t, 101> counts{};
  return counts;
}

}  // namespace

int16_t CheckSheetSizeElementCount(int16_t size) {
  std::array<int16_t, 101>& counts = Counts();
  if (size != 0) return size >= 1 && size <= 100 ? counts[static_cast<size_t>(size)] : int16_t{0};
  counts.fill(0);
  store::ElementScratchBuffers& sc = store::ElementScratch();
  const int16_t total = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
  for (int16_t n = 1; n >= 1 && n <= total; ++n) {
    int16_t kind = -1;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1 ||
        kind > 100)
      continue;
    const int16_t s = sc.attrs[store::kAttrSize];
    if (s >= 1 && s <= 100 && counts[static_cast<size_t>(s)] < INT16_MAX)
      ++counts[static_cast<size_t>(s)];
  }
  return 0;
}

}  // namespace grading
