// See plot_items_standin.h.
#include "plot/plot_items_standin.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/line_eq.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/work_file.h"

namespace plot {

namespace {

constexpr float kDistanceMin = 0.0001f;
constexpr float kDistanceDefault = 0.5f;
constexpr float kDistanceMax = 50.0f;

std::array<std::vector<PlotWorkItem>, kPlotSizes>& Items() {
  static std::array<std::vector<PlotWorkItem>, kPlotSizes> items;
  return items;
}

struct Box {
  float x1, y1, x2, y2;
};

int Root(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) {
    parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    i = parent[static_cast<size_t>(i)];
  }
  return i;
}

// The clusters of overlapping boxes, each as its joined box and count, in
// the order of their first box; clusters whose joined boxes overlap are
// joined too.
std::vector<PlotWorkItem> Clusters(const std::vector<Box>& boxes) {
  const size_t n = boxes.size();
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int> byX(n);
  std::iota(byX.begin(), byX.end(), 0);
  std::sort(byX.begin(), byX.end(), [&](int a, int b) {
    return boxes[static_cast<size_t>(a)].x1 < boxes[static_cast<size_t>(b)].x1;
  });
  // Sweep along x: a box meets only the boxes still open when it starts.
  std::vector<int> open;
  for (const int i : byX) {
    const Box& b = boxes[static_cast<size_t>(i)];
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](int j) { return boxes[static_cast<size_t>(j)].x2 < b.x1; }),
               open.end());
    for (const int j : open) {
      const Box& o = boxes[static_cast<size_t>(j)];
      if (o.y1 <= b.y2 && b.y1 <= o.y2)
        parent[static_cast<size_t>(Root(parent, i))] = Root(parent, j);
    }
    open.push_back(i);
  }
  std::vector<PlotWorkItem> items;
  std::vector<int> itemOf(n, -1);
  for (size_t i = 0; i < n; ++i) {
    const int r = Root(parent, static_cast<int>(i));
    const Box& b = boxes[i];
    if (itemOf[static_cast<size_t>(r)] < 0) {
      itemOf[static_cast<size_t>(r)] = static_cast<int>(items.size());
      items.push_back({b.x1, b.y1, b.x2, b.y2, 0, 0, 0});
    }
    PlotWorkItem& it = items[static_cast<size_t>(itemOf[static_cast<size_t>(r)])];
    it.x1 = std::min(it.x1, b.x1);
    it.y1 = std::min(it.y1, b.y1);
    it.x2 = std::max(it.x2, b.x2);
    it.y2 = std::max(it.y2, b.y2);
    it.count = static_cast<int16_t>(std::min<int>(it.count + 1, 32767));
  }
  // A piece's frame takes in what lies inside it (a grain line in the
  // middle of its outline): frames that overlap are one piece.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < items.size() && !merged; ++i)
      for (size_t j = i + 1; j < items.size() && !merged; ++j) {
        PlotWorkItem& a = items[i];
        const PlotWorkItem& b = items[j];
        if (b.x1 > a.x2 || a.x1 > b.x2 || b.y1 > a.y2 || a.y1 > b.y2) continue;
        a.x1 = std::min(a.x1, b.x1);
        a.y1 = std::min(a.y1, b.y1);
        a.x2 = std::max(a.x2, b.x2);
        a.y2 = std::max(a.y2, b.y2);
        a.count = static_cast<int16_t>(std::min<int>(a.count + b.count, 32767));
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
  }
  return items;
}

}  // namespace

int16_t PlotItemsRegister(int16_t mode, const float* distance) {
  auto& items = Items();
  for (auto& group : items) group.clear();
  if (mode != 11) return 0;
  float d = distance != nullptr ? *distance : 0.0f;
  if (!(d >= kDistanceMin)) d = kDistanceDefault;
  d = std::min(d, kDistanceMax);

  std::array<std::vector<Box>, kPlotSizes> boxes;
  const int count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers& sc = store::ElementScratch();
  for (int n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, static_cast<int16_t>(n), &kind, sc.attrs, sc.extent, sc.rec, sc.aux) !=
            0 ||
        kind < 1 || kind >= 90)
      continue;
    // Points and lines carry no stored box.
    if (kind == store::kKindPoint || kind == store::kKindLine)
      store::ElementStoredExtent(kind, sc.rec, sc.aux, sc.extent);
    const int16_t size = sc.attrs[store::kAttrSize];
    if (size < 1 || size > kPlotSizes) continue;
    boxes[static_cast<size_t>(size - 1)].push_back(
        {sc.extent[0] - d, sc.extent[1] - d, sc.extent[2] + d, sc.extent[3] + d});
  }
  for (size_t s = 0; s < boxes.size(); ++s) {
    std::vector<PlotWorkItem> found = Clusters(boxes[s]);
    if (found.size() > static_cast<size_t>(kPlotItemsPerSize)) {
      for (auto& group : items) group.clear();
      return 1;
    }
    items[s] = std::move(found);
  }
  return 0;
}

int16_t PlotWorkFileAccess(int16_t op, int16_t& group, int16_t& item, PlotWorkItem& record) {
  auto& items = Items();
  const bool groupOk = group >= 1 && group <= kPlotSizes;
  switch (op) {
    case 1:
    case 2: {
      if (!groupOk) return 1;
      std::vector<PlotWorkItem>& g = items[static_cast<size_t>(group - 1)];
      if (item < 1 || static_cast<size_t>(item) > g.size()) return 1;
      if (op == 1)
        record = g[static_cast<size_t>(item - 1)];
      else
        g[static_cast<size_t>(item - 1)] = record;
      return 0;
    }
    case 5:
      if (!groupOk) return 1;
      item = static_cast<int16_t>(items[static_cast<size_t>(group - 1)].size());
      return 0;
    case 6: {
      const geometry::PointF p{record.x1, record.y1};
      for (int16_t s = kPlotSizes; s >= 1; --s) {
        const std::vector<PlotWorkItem>& g = items[static_cast<size_t>(s - 1)];
        if (g.empty() || display::ViewSizeVisible(0, 0, s) == 0) continue;
        for (size_t i = 0; i < g.size(); ++i) {
          if (g[i].state != 0) continue;
          if (geometry::PointInBoxTest(p, {g[i].x1, g[i].y1}, {g[i].x2, g[i].y2}) != 0) {
            group = s;
            item = static_cast<int16_t>(i + 1);
            return 0;
          }
        }
      }
      return 1;
    }
    default: return 1;
  }
}

}  // namespace plot
