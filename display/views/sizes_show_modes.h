// The modes of ViewSizesShow: which grading sizes a window shows.
#pragma once

#include <cstdint>

namespace display {

enum SizesShowMode : int16_t {
  kSizesShowOnly = 1,     // exactly first..last
  kSizesShowAlso = 2,     // first..last as well as those shown
  kSizesHide = 3,         // hides first..last
  kSizesShowAll = 4,      // every size
  kSizesShowGrading = 5,  // only the current grading size
};

}  // namespace display
