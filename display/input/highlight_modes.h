// The modes of ValueHighlight.
#pragma once

#include <cstdint>

namespace display {

enum ValueHighlightMode : int16_t {
  kHighlightOff = 0,      // turns the highlight off
  kHighlightOn = 1,       // turns it on
  kHighlightWhileOn = 2,  // draws the value while the highlight is on
  kHighlightAlways = 3,   // draws the value whether it is on or not
};

}  // namespace display
