// The modes of ViewRedraw: how the window's box changes before the window
// is cleared and drawn again. A negative mode acts as its positive.
#pragma once

#include <cstdint>

namespace display {

enum ViewRedrawMode : int16_t {
  kRedrawAsIs = 1,          // the box stays
  kRedrawToBox = 2,         // the box of two corner points (4 reals, any order)
  kRedrawWholeDrawing = 3,  // the drawing extent of the window's work file
  kRedrawBoxDoubled = 4,    // twice as wide and high about its centre
  kRedrawBoxHalved = 5,     // half as wide and high about its centre
  kRedrawBoxScaled = 6,     // its sides times the factor, about its centre
  kRedrawPanBack = 7,       // moved back by the vector of two points
  kRedrawHalfDown = 8,      // moved down by half its height
  kRedrawHalfRight = 9,     // moved right by half its width
  kRedrawHalfLeft = 10,     // moved left by half its width
  kRedrawHalfUp = 11,       // moved up by half its height
  kRedrawRealSize = 12,     // about a centre point, the factor relative to real size
  kRedrawPreviousBox = 13,  // the box kept before the last change (copied out when asked)
};

}  // namespace display
