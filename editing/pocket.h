// Pocket outlines: a four-sided figure with two upright sides of equal
// height, the second shifted sideways and up or down against the first, and
// evenly spaced lines across it parallel to its bottom edge. The six values
// that shape it are edited in the form "sys$poke" and kept in "$$poket.par":
// six little-endian floats, 24 bytes, no records, no shorts:
//
// | Offset | Field                                          |
// |--------|------------------------------------------------|
// | 0      | corner offset x (first corner from the point)  |
// | 4      | corner offset y                                |
// | 8      | side height (negative: the sides run down)     |
// | 12     | width (x of the second side against the first) |
// | 16     | rise (y of the second side against the first)  |
// | 20     | inner line count (truncated when used)         |
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

inline constexpr int kPocketValues = 6;
inline constexpr int kPocketInnerLinesMax = 100;

struct PocketValues {
  float v[kPocketValues] = {};
  float& cornerX() { return v[0]; }
  float& cornerY() { return v[1]; }
  float& height() { return v[2]; }
  float& width() { return v[3]; }
  float& rise() { return v[4]; }
  float& inner() { return v[5]; }
};

// Reads "$$poket.par"; the zero defaults when it cannot be read or holds a
// value that is not a finite number. 0 read, 1 defaults.
int16_t PocketValuesRead(PocketValues& values);
// Writes "$$poket.par": 0, 1 when it failed.
int16_t PocketValuesWrite(const PocketValues& values);

// The outline at the point: the two upright sides, the bottom and the top
// edge, then the inner lines (at most 100), as a list of line values.
store::ValueHandle PocketOutline(PocketValues values, float px, float py);

// The pocket command: the form, then the place. 0 when the outline was
// made, 1 when the user abandoned (the values are saved after an abandoned
// form, not after an abandoned point).
int16_t PocketRun();

}  // namespace editing
