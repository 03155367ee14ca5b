// Two elements met at their intersection, and seam allowances and notch
// definitions carried into another grading size with their pieces.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

// Modes of EntityPairIntersect: which element a crossing must lie on.
enum PairIntersectMode : int16_t {
  kPairAny = 0,
  kPairOnFirst = 1,
  kPairOnSecond = 2,
};

// The intersection of two element values nearest `near` (a point value, or
// (0, 0)), over lines, arcs, curves, points, outlines and marks (a notch
// mark, and a corner mark drawn as one line, count as their line). Mode 1
// keeps only crossings on the first element, mode 2 on the second. Elements
// with no crossing meet where their ends touch within 0.001 drawing units.
// A new point value (a point as second element, or a first element of a
// kind without crossings, comes back itself); empty when they do not meet.
store::ValueHandle EntityPairIntersect(int16_t mode, store::ValueHandle first,
                                       store::ValueHandle second, store::ValueHandle near);

// Cuts two picked elements back (or out) to their intersection, each
// keeping the part it was picked on, and rewrites the stored elements. 0
// when both were cut, 1 when they do not meet (nothing changes).
int16_t ElementPairTrimToCorner(store::ValueHandle first, store::ValueHandle second);

// After the listed elements were moved into grading size `size`: moves the
// seam-allowance records and notch definitions that belong to their master
// elements into that size too. 0 after the update, 1 when the list holds no
// master element (nothing changes).
int16_t SeamRecordsSizeSet(int16_t size, store::ValueHandle elements);

}  // namespace seams
