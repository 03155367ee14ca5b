// Grading points across sizes: the links bound to the copies of their
// elements in another size, and mirror points moved with their main points.
#pragma once

#include <cstdint>

namespace easyorder {

// Binds every link to the copy of its element in `size` (the first element
// of that size in the element's grading group) and puts its end points on
// the copy's ends. 0; 1 when there is no link or the links are bound to
// that size already. A link whose element has no copy there, or belongs to
// no grading group, stays as it was.
int16_t EasyGradePointsRebind(int16_t size);
// Moves the mirror points of the size being run with their main points:
// 20000 + n by n's move mirrored vertically (dx, -dy), 10000 + n by (-dx,
// dy). 0.
int16_t EasyGradeMirrorPointsFollow();

}  // namespace easyorder
