// The picks that find outlines on the screen: the loop traced through the
// elements in a picked box, the traced contour of an element set, and the
// outlines of the pieces in a picked box. The geometry kernel finds the
// outlines (geometry/outlines/contour.h, geometry/outlines/piece_outline.h); these select the
// view, pick, draw the marks and the found elements, and list them.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/outlines/piece_outline.h"
#include "store/values/value_heap.h"

namespace shell {

// The loop through the elements that lie in or cross the box of the two
// points (in the pick's view), walked from the start point value (empty: the
// joint nearest far lower left) with the start and direction marks drawn;
// every element of the path is drawn in colour 5. The references of the
// path in walking order. status: 1 when the box holds no element; 0 with the
// empty value when none could be gathered; else the walk's result (0 closed,
// 1 failed after one beep, the list then holding the path walked so far).
store::ValueHandle ContourTrace(store::ValueHandle pick, store::ValueHandle second,
                                store::ValueHandle start, int16_t& status);

// The outer contour of elements of work file 1 traced by the contour
// tracer; result gets the signed numbers in walking order, pathValues (when
// given) the elements' reference values in the same order. 0 closed, 1
// failed.
int16_t ElementSetContourTrace(int16_t startMode, int16_t drawFlag, int16_t third, int16_t view,
                               int16_t fifth, const geometry::ElementNumberList* numbers,
                               geometry::ElementNumberList* result,
                               std::vector<store::ValueHandle>* pathValues = nullptr);

// The outlines of the pieces in the box of the two points, in the pick's
// view (its work file), for every grading size the view shows: the elements
// of each size with two or more in the box are assembled (mode 1, start and
// direction marked), and the elements of each outline are drawn in colour 5
// and listed, size by size, as references without pick position. status:
// 1 until a size is assembled, then the status of the last assembly (0
// closed, 1 open, 2 closed on a later item); every open one sounds a beep.
// The empty value when the box holds nothing.
store::ValueHandle PieceOutlineGet(store::ValueHandle pick, store::ValueHandle second,
                                   int16_t& status);

}  // namespace shell
