// The window stretch of the editing page: every point of the listed
// elements that lies inside a window moves by one vector, so that elements
// crossing the window's edge are stretched and those inside it are moved.
#pragma once

#include "store/values/value_heap.h"

namespace editing {

// window: two point values (any two opposite corners); move: two point
// values, the vector from the first to the second; elements: references to
// elements of the pattern work file. Points, texts (their anchor), lines,
// polylines, value labels, outlines and the defining points of notch and
// composite marks take the move point by point; an arc is made again
// through its moved start, middle and end (a line when they fall in line);
// a curve keeps its shape and is fitted between its ends as they move, so
// that one whose ends stay outside does not change. The notch groups and
// seam allowances on the elements are made again. The list back; empty
// (nothing changed) when the window or the move is not two points or the
// list is empty.
store::ValueHandle WindowStretchApply(store::ValueHandle window, store::ValueHandle move,
                                      store::ValueHandle elements);

}  // namespace editing
