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
// dy). When one moved, what the rules gave a segment is carried to the
// segments mirroring it (the same main numbers at their ends): an on-curve
// point becomes a temporary point of each mirrored segment (-19001 beside a
// horizontal mirror, -29001 beside a vertical one, behind every point of
// both tables), and an offset is taken over, its width negated for a
// segment in the same order. 0.
int16_t EasyGradeMirrorPointsFollow();
// Drops the temporary points again once the size's copies are built.
void EasyGradeMirrorPointsDrop();

}  // namespace easyorder
