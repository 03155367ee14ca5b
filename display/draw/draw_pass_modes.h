// The drawing modes DrawModeSet takes: drawing, or a test pass against the
// test box in which nothing is drawn.
#pragma once

#include <cstdint>

namespace display {

enum DrawPassMode : int16_t {
  kDrawIntoView = 0,      // draws into the current view
  kDrawTestInside = 1,    // test pass: ends at the first part not inside the test box
  kDrawTestTouch = 2,     // test pass: ends at the first part touching it
  kDrawTestClassify = 3,  // test pass: every part counted inside, crossing or outside
};

}  // namespace display
