// Stand-in for the plot-layout items, held here until plotting is built:
// the items are made in memory only (no plot work file), as clusters of the
// live elements of each grading size whose boxes, widened by a distance,
// overlap; enough for the layout part move to find the part under the
// mouse.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace plot {

// One item: its box as two corners and its done flag (1: left out of
// further searches).
struct PlotWorkItem {
  float box[4] = {};
  int16_t done = 0;
};

// Mode 10 or more makes the items of sizes 1 to 100 (*distance widens each
// element's box: 0.5 below 0.0001, at most 50); mode 4 or 14 releases them.
// 1 (after the message "pwaku1") when a size has more than 1,500 items;
// 0 otherwise.
int16_t PlotItemsRegister(int16_t mode, const float* distance);

// Operation 1 reads item `item` of size `group` into rec, 2 writes its done
// flag from rec, 5 gives the item count of the group in item, 6 finds, in
// the sizes shown in the current view from 100 down to 1, the first item not
// done whose box holds p (group and item set). 0, or 1 when there is no
// such item.
int16_t PlotWorkItemAccess(int16_t op, int16_t& group, int16_t& item, PlotWorkItem& rec,
                           geometry::PointF p);

}  // namespace plot
