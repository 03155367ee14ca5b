// See plot_items_standin.h.
#include "plot/plot_items_standin.h"

#include <algorithm>
#include <array>
#include <vector>

#include "display/draw_attrs.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/screen_services.h"
#include "store/work_file.h"

namespace plot {

namespace {

// Groups the elements of work file 1 into rectangular clusters, one list for each grading size,
// and answers questions about them. Registering rebuilds the lists from the elements; the access
// function then reads items, sets their done flags, counts them or finds the one under a point.
// Both work on the same lists in memory, so item numbers hold only until the next registering.
constexpr int kSizes = 100;
constexpr size_t kItemsMax = 1500;

std::array<std::vector<PlotWorkItem>, kSizes>& Items() {
  static std::array<std::vector<PlotWorkItem>, kSizes> items;
  return items;
}

// Boxes that only touch count as overlapping.
bool Overlap(const float* a, const float* b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

}  // namespace

int16_t PlotItemsRegister(int16_t mode, const float* distance) {
  // The lists are emptied in every mode; a mode below 10 does nothing more.
  for (auto& size : Items()) size.clear();
  if (mode < 10) return 0;
  float d = distance != nullptr ? *distance : 0.0f;
  // Written as a negated comparison so that a NaN also becomes 0.5.
  if (!(d >= 0.0001f)) d = 0.5f;
  d = std::min(d, 50.0f);
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : 0;
  store::ElementScratchBuffers& sc = store::ElementScratch();
  // The test n >= 1 ends the loop when n wraps to a negative number after 32,767.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1 ||
        kind >= store::kKindNotchDef)
      continue;
    const int16_t size = sc.attrs[store::kAttrSize];
    if (size < 1 || size > kSizes) continue;
    store::ElementStoredExtent(kind, sc.rec, sc.aux, sc.extent);
    // The stored corners may come in either order. Corners (5, 1) and (2, 4) with d = 0.5 give the
    // box 1.5, 0.5, 5.5, 4.5.
    float box[4] = {
        std::min(sc.extent[0], sc.extent[2]) - d, std::min(sc.extent[1], sc.extent[3]) - d,
        std::max(sc.extent[0], sc.extent[2]) + d, std::max(sc.extent[1], sc.extent[3]) + d};
    std::vector<PlotWorkItem>& items = Items()[static_cast<size_t>(size - 1)];
    // Every item the box meets joins it, so that clusters linked through
    // this element become one.
    for (size_t i = 0; i < items.size();) {
      if (!Overlap(items[i].box, box)) {
        ++i;
        continue;
      }
      box[0] = std::min(box[0], items[i].box[0]);
      box[1] = std::min(box[1], items[i].box[1]);
      box[2] = std::max(box[2], items[i].box[2]);
      box[3] = std::max(box[3], items[i].box[3]);
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      // The box has grown and may now meet items already passed over, so the search starts again.
      // With x ranges 0-2 and 3-5 and a new box 4-6 that also reaches back to 1, both items end up
      // in one box 0-6.
      i = 0;
    }
    PlotWorkItem item;
    std::copy(box, box + 4, item.box);
    items.push_back(item);
    // The 1,501st item of one size gives up the whole registering: the lists of all sizes are
    // emptied, so no partial result is left to search.
    if (items.size() > kItemsMax) {
      platform::ui::MessageBoxShow(store::ScreenWindow(),
                                   messages::MessageTextGet(messages::kCategoryViews, "pwaku1"), "",
                                   platform::ui::MB_OK);
      for (auto& s : Items()) s.clear();
      return 1;
    }
  }
  return 0;
}

int16_t PlotWorkItemAccess(int16_t op, int16_t& group, int16_t& item, PlotWorkItem& rec,
                           geometry::PointF p) {
  // Group and item are both 1-based; the group is tested first, as it indexes the array.
  const auto valid = [&] {
    return group >= 1 && group <= kSizes && item >= 1 &&
           static_cast<size_t>(item) <= Items()[static_cast<size_t>(group - 1)].size();
  };
  switch (op) {
    case 1:
      if (!valid()) return 1;
      rec = Items()[static_cast<size_t>(group - 1)][static_cast<size_t>(item - 1)];
      return 0;
    case 2:
      if (!valid()) return 1;
      // Only the flag is taken from rec; the stored box stays as registered.
      Items()[static_cast<size_t>(group - 1)][static_cast<size_t>(item - 1)].done = rec.done;
      return 0;
    case 5:
      if (group < 1 || group > kSizes) return 1;
      item = static_cast<int16_t>(Items()[static_cast<size_t>(group - 1)].size());
      return 0;
    case 6:
      // Larger sizes win over smaller ones, and within a size the lower item number wins. Points
      // on the border count as inside, and group, item and rec are changed only on a hit.
      for (int16_t s = kSizes; s >= 1; --s) {
        if (display::ViewSizeVisible(0, 0, s) != 1) continue;
        const std::vector<PlotWorkItem>& items = Items()[static_cast<size_t>(s - 1)];
        for (size_t i = 0; i < items.size(); ++i) {
          const PlotWorkItem& it = items[i];
          if (it.done != 0 || p.x < it.box[0] || p.x > it.box[2] || p.y < it.box[1] ||
              p.y > it.box[3])
            continue;
          group = s;
          item = static_cast<int16_t>(i + 1);
          rec = it;
          return 0;
        }
      }
      return 1;
    default: return 1;
  }
}

}  // namespace plot
