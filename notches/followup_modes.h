// The modes of EditFollowUpRun: what the change to the snapshot's elements
// was, so that the records that use them follow it.
#pragma once

#include <cstdint>

namespace notches {

enum FollowUpMode : int16_t {
  kFollowUpSeamsOnly = -2,    // re-runs only the seam records among the users
  kFollowUpNotchesOnly = -1,  // re-runs only the notch definitions among the users
  kFollowUpRerun = 0,         // re-runs every user
  kFollowUpSplit = 1,         // the element was split into the listed parts
  kFollowUpGroup = 2,         // the elements became the listed group
  kFollowUpReplace = 3,       // each element was replaced by the matching item
  kFollowUpDelete = 4,        // the listed elements were deleted
  kFollowUpDivide = 5,        // a design cut divided the element into the listed parts
  kFollowUpCopy = 6,          // a separation copied it (old and copy listed)
};

}  // namespace notches
