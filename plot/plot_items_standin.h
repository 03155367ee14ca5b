// The plot items of each grading size, held here until the plot layout and
// its items register are built: mode 11 clusters the live elements of each
// size by their widened boxes (one item a cluster, in practice one pattern
// piece), which the piece tools of the editing page work on. No layout
// records, element pointers or item frames on the screen exist yet.
#pragma once

#include <cstdint>

namespace plot {

// One item: its box (lower-left x1, y1, upper-right x2, y2), the done flag
// that excludes it from searches, the number of its elements and the first
// of them in the pointer list (always 0 here).
struct PlotWorkItem {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t state = 0;
  int16_t count = 0;
  int16_t first = 0;
};

inline constexpr int16_t kPlotSizes = 100;
inline constexpr int kPlotItemsPerSize = 1500;

// Mode 11 registers the items of sizes 1 to 100, each element's box widened
// by *distance (0.5 below 0.0001, at most 50); 1 when a size holds more than
// 1,500 items (none registered then). Mode 14 releases them. 0.
int16_t PlotItemsRegister(int16_t mode, const float* distance);

// 1 reads item (group, item) into record, 2 rewrites it from record, 5 puts
// the group's item count into item, 6 finds, in the sizes shown in the
// current view from 100 down to 1, the first item not done whose box holds
// the point (record.x1, record.y1) and sets group and item. 0, or 1 when
// the item is outside the group or none is found.
int16_t PlotWorkFileAccess(int16_t op, int16_t& group, int16_t& item, PlotWorkItem& record);

}  // namespace plot
