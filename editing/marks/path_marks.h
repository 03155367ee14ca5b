// Small marks of the tools page: a row of circle marks along a path of
// points, upright crosses at points, and two half circles on an element
// where it was picked. The parts are stored with the current drawing
// attributes; the path marks and crosses carry their owner codes.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

inline constexpr int16_t kOwnerPathMark = 131;
inline constexpr int16_t kOwnerPointCross = 99;
// Owner records of path-mark parts.
inline constexpr int16_t kPathMarkStrokes = 2;
inline constexpr int16_t kPathMarkInner = 3;

// `count` circles of diameter `size` evenly along the line (two points) or
// curve (more) through the points, the first at the path's start and, with
// two or more, the last at its end; type 1 puts an X in each, type 2 a circle
// of half the radius. All views are redrawn. 0 made, 1 when the path has
// fewer than two points or the count is below 1.
int16_t PathMarksPlace(int16_t type, store::ValueHandle points, float size, int16_t count);

// An upright cross of the size (1.0 when the size is below 0.0001 across) at
// every point of the list; other items are skipped. 1 for an empty list,
// else 0.
int16_t PointCrossMarksMake(store::ValueHandle points, float size);

// Two half circles of diameters width and width/2 centred on the foot of
// the element's pick point, bulging towards the side point (args: the
// element, the side point). The list of what was stored, empty when either
// argument is empty.
store::ValueHandle LineEndArcsMake(const store::ValueHandle args[2], float width);

}  // namespace editing
