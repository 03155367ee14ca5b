// The commands of the named areas (View menu, Areas): show, store, delete and
// re-frame areas, show or hide their frames, build them automatically around
// the clusters of elements, and reach the naming and the area check.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "store/values/value_heap.h"

namespace shell {

// item: the command's item number; views: the number of view windows;
// values: what the command's input steps collected. 0 done (the command
// ends), 1 nothing done or values missing.
int16_t AreaMenuCommand(int16_t item, int16_t views, const store::ValueHandle* values);

// Replaces the areas by the clusters of the drawing's elements: 0 built, 1
// nothing built or abandoned. withDialog 1 asks for the suffix and grouping
// first; 0 gives plain numbers and no grouping.
int16_t AreaAutoBuild(int16_t withDialog);

using AreaBox = std::array<float, 4>;  // min x, min y, max x, max y
inline constexpr int kAreaClusterMax = 500;

// The clusters of boxes taken size by size in order: a box within a cluster
// is dropped, one touching clusters joins them, one apart from all starts a
// new cluster (gathering stops when a 501st would start). Tolerance as the
// plot layout's overlap test takes it.
std::vector<AreaBox> AreaClustersGather(const std::vector<std::vector<AreaBox>>& bySize,
                                        float tolerance);

}  // namespace shell
