// The modes of AreaTableAccess, the table of named areas.
#pragma once

#include <cstdint>

namespace display {

enum AreaTableMode : int16_t {
  kAreaStoreFramed = -2,      // stores as kAreaStore does and draws the frame
  kAreaFindByName = 1,        // the box of the area with the name part
  kAreaStore = 2,             // stores the area, replacing one of the same name part
  kAreaDeleteAt = 3,          // deletes the first area holding the point
  kAreaFramesHide = 4,        // hides the frames
  kAreaFramesShow = 5,        // shows the frames
  kAreaFindAt = 6,            // box, name and number of the area at the point
  kAreaCount = 7,             // how many areas there are
  kAreaNthBox = 8,            // the box of the n-th area
  kAreaNumbersAt = 9,         // the numbers of every area holding the point
  kAreaNumbersAtSecond = 10,  // the same on work file 2's table
};

}  // namespace display
