// The modes of DrawTestCount, the counts of a test pass.
#pragma once

#include <cstdint>

namespace display {

enum TestCountMode : int16_t {
  kTestCountReset = 0,   // resets the counts
  kTestCountAdd = 1,     // adds a clip result; 1 when the element routine must stop
  kTestCountResult = 2,  // the element's test result
};

}  // namespace display
