// Moving and turning picked elements along a reference pair: a point and
// direction on a first element are matched with a point and direction on a
// second, the match slid along both together or flipped, then the picked
// elements moved there or copied.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// Asks for its own picks and answers (the values of the tools page are not
// used). 0 when it ended through its question (move, copy or quit); 1 when
// a pick was left empty, a reference point could not be found, or a picked
// element belongs to the second work file.
int16_t MoveRotateRun(const store::ValueHandle* values);

}  // namespace editing
