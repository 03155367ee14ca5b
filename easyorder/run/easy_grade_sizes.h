// Grading points across sizes: the links bound to the copies of their
// elements in another size, and mirror points moved with their main points.
#pragma once

#include <cstddef>
#include <cstdint>

namespace easyorder {

// Binds every link to the copy of its element in `size` (the first element
// of that size in the element's grading group) and puts its end points on
// the copy's ends. 0; 1 when there is no link or the links are bound to
// that size already. A link whose element has no copy there, or belongs to
// no grading group, stays as it was.
int16_t EasyGradePointsRebind(int16_t size);
// The auxiliary count and table length before the temporary on-curve points
// of the size being built; aux -1 while there are none. The size's build
// holds it from the mirror points' move to the drop of its points.
struct EasyGradeTemporaryPoints {
  int aux = -1;
  size_t slots = 0;
};
// Moves the mirror points of the size being run with their main points:
// 20000 + n by n's move mirrored vertically (dx, -dy), 10000 + n by (-dx,
// dy). When one moved, what the rules gave a segment is carried to the
// segments mirroring it (the same main numbers at their ends): an on-curve
// point becomes a temporary point of each mirrored segment (-19001 beside a
// horizontal mirror, -29001 beside a vertical one, behind every point of
// both tables), and an offset is taken over, its width negated for a
// segment in the same order; what the tables held before goes into
// temporary. 0.
int16_t EasyGradeMirrorPointsFollow(EasyGradeTemporaryPoints& temporary);
// Drops the temporary points again once the size's copies are built.
void EasyGradeMirrorPointsDrop(EasyGradeTemporaryPoints& temporary);

}  // namespace easyorder
