// Value-heap save slots of the seam code: a lookup that makes temporary
// values in a walk over the elements saves the heap top in its slot and
// drops back to it after each candidate. Each routine has a slot of its own,
// above the depths the mark stack reaches, so that nested routines never
// drop each other's values.
#pragma once

#include <cstdint>

namespace seams {

enum SeamHeapSlot : int16_t {
  kHeapSlotNeighbours = 101,
  kHeapSlotMapToSizes = 102,
  kHeapSlotMapToSizesWalk = 103,
  kHeapSlotMarkCompute = 104,
  kHeapSlotElementsInSize = 105,
  kHeapSlotRegenerate = 106,
  kHeapSlotUpdate = 107,
  kHeapSlotFollowUp = 108,  // the edit follow-up's re-run of notch groups and records
  kHeapSlotCommand = 112,
  kHeapSlotModify = 113,      // one width for many seam lines
  kHeapSlotCornerType = 114,  // a corner-type operation: each pick drops the last one's values
  kHeapSlotFitCorner = 115,   // a fit-corner operation: each pair drops the last one's values
  kHeapSlotCheck = 118,       // the seam check overlays
};

}  // namespace seams
