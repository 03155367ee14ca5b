// The "modify" items of the grading check sheet run over the sizes in use:
// each moves one end of its element in every flagged size until the
// element's length, its end distance, its horizontal or vertical distance
// to another element's end, or its direction in the current size meets the
// item's target; the elements joined at that end follow, and the notch
// groups and seam allowances on the changed elements are made again.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace editing {

// The modes of a "modify" item.
enum CheckModifyMode : int16_t {
  kModifyLength = 1,       // the element's length reaches the target
  kModifyEndDistance = 2,  // the distance between its ends reaches the target
  kModifyHorizontal = 3,   // the horizontal distance to a second element's end
  kModifyVertical = 4,     // the vertical distance to a second element's end
  kModifyParallel = 5,     // parallel to the element in the current size
};

// The guides of modes 1, 2 and 5: the moving end slides horizontally (1),
// vertically (2 and any other value) or, in modes 1 and 2, along the
// element itself or the line of its ends (3).
inline constexpr int16_t kGuideHorizontal = 1;
inline constexpr int16_t kGuideAlong = 3;

// Where the moving end P goes (far end Q, target T; R the second element's
// end for modes 3 and 4; P0, Q0 the ends in the current size for mode 5),
// for the element of `number` in work file 1 (its geometry is the path of
// guide 3 in mode 1). 0 with *to set; 1 when no change is needed (modes 3
// and 4 already at the target); -1 when it cannot be worked out.
struct ModifyEnds {
  geometry::PointF p, q, r, p0, q0;
};
int16_t CheckModifyTarget(int16_t mode, int16_t guide, int16_t number, float target,
                          const ModifyEnds& ends, geometry::PointF* to);

// Runs every "modify" item whose compute flag is set, in item order, in
// every flagged size that holds elements. 0 done (or nothing to do), 1
// stopped by a failure (its error shown). Registered as the check sheet's
// modify run.
int16_t CheckSheetModifyRun();

}  // namespace editing
