// The plot-layout index and the box overlap test (see plot_layout.h).
#include "plot/plot_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "geometry/units.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/aux_colour_mode.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/screen_services.h"
#include "store/work_file.h"

namespace plot {

namespace {

// Keeps one list of element boxes for each grading size, built in one pass over work file 1 and
// then read by size and number. The index is a snapshot: elements changed later show up only after
// mode 0 has run again. The overlap test stands apart from it and works on two boxes the caller
// gives.
constexpr int16_t kKindFirst = 1;
constexpr int16_t kKindLast = 89;
constexpr float kToleranceMin = 0.005f;

using Box = std::array<float, 4>;

// Sizes index the array directly, so slot 0 exists but stays empty. The caller must keep size
// within 0 to 100.
std::vector<Box>& Index(int size) {
  static std::vector<Box> index[kLayoutSizeMax + 1];
  return index[size];
}

void Clear() {
  for (int s = 0; s <= kLayoutSizeMax; ++s) Index(s).clear();
}

void TooManyTell(int size) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %d",
                messages::MessageTextGet(messages::kCategoryExchange, "pflay1"), size);
  platform::ui::MessageBoxShow(store::ScreenWindow(), text, "", platform::ui::MB_OK);
}

void Build() {
  Clear();
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers& sc = store::ElementScratch();
  bool overflow[kLayoutSizeMax + 1] = {};
  // The test n > 0 stops the loop if n wraps past 32,767.
  for (int16_t n = 1; n > 0 && n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind < kKindFirst || kind > kKindLast) continue;
    // Hidden auxiliary lines are not laid out for output.
    if (sc.attrs[store::kAttrColour] == store::kAuxColour && store::AuxColourHidden()) continue;
    const int size = sc.attrs[store::kAttrSize];
    // A size that has overflowed is skipped from then on; otherwise its emptied list would fill
    // again with only the later elements.
    if (size < 1 || size > kLayoutSizeMax || overflow[size]) continue;
    std::vector<Box>& boxes = Index(size);
    // 15,000 boxes are accepted; the next element of that size empties the list.
    if (static_cast<int>(boxes.size()) >= kLayoutSizeElementsMax) {
      overflow[size] = true;
      boxes.clear();
      continue;
    }
    float e[4] = {};
    store::ElementStoredExtent(kind, sc.rec, sc.aux, e);
    // The corners are put in order here, so that readers of the index can rely on min x, min y,
    // max x, max y.
    boxes.push_back(
        {std::min(e[0], e[2]), std::min(e[1], e[3]), std::max(e[0], e[2]), std::max(e[1], e[3])});
  }
  // Told after the pass, so that each size that overflowed gives one message, however many
  // elements it has.
  for (int s = 1; s <= kLayoutSizeMax; ++s)
    if (overflow[s]) TooManyTell(s);
}

}  // namespace

int16_t PlotLayoutFileAccess(int16_t mode, int16_t size, int32_t* index, float* box) {
  switch (mode) {
    case 0: Build(); return 0;
    case 1: {
      if (size < 1 || size > kLayoutSizeMax || index == nullptr || box == nullptr) return 1;
      const std::vector<Box>& boxes = Index(size);
      // Numbers run from 1 to the count that mode 2 gives; an empty size refuses each number.
      if (*index < 1 || *index > static_cast<int32_t>(boxes.size())) return 1;
      std::copy(boxes[*index - 1].begin(), boxes[*index - 1].end(), box);
      return 0;
    }
    case 2:
      if (size < 1 || size > kLayoutSizeMax || index == nullptr) return 1;
      *index = static_cast<int32_t>(Index(size).size());
      return 0;
    case -1:
    case -2: Clear(); return 0;
    default: return 0;
  }
}

// Both boxes must have their corners in order. With a unit factor of 1 and a tolerance of 0, t is
// 0.005: a box ending at x = 1 is not apart from one starting at 1.004, but is from one starting
// at 1.006.
int16_t RectOverlapTest(const float* a, const float* b, float tolerance) {
  const float t = geometry::UnitFactor() * std::max(tolerance, kToleranceMin);
  // A gap on one axis is enough to set the boxes apart, so this comes before the test for lying
  // within.
  if (a[0] > b[2] + t || b[0] > a[2] + t || a[1] > b[3] + t || b[1] > a[3] + t) return 2;
  if (a[0] >= b[0] - t && a[2] <= b[2] + t && a[1] >= b[1] - t && a[3] <= b[3] + t) return 0;
  return 1;
}

}  // namespace plot
