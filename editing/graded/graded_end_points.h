// The per-size point edit: for up to five picked elements, where the picked
// end of each graded copy lies against its master's, edited size by size on
// coordinate grading's table screen, one element after the other; the
// copies' ends (and the elements joined there) follow the edited offsets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "grading/points/coord_grade.h"
#include "store/values/value_heap.h"

namespace editing {

inline constexpr int kGradedEndElements = 5;

// One picked element's graded copies as gathered: the master's size and
// number, which end was picked (1: the first end, 2: the other), the
// master's picked end and length, and for each size the copy's number (0:
// none); and its two rows of the table, (x, y) of size s at 2 (s - 1): the
// copy's picked end less the master's, and the copy's length with its
// change against the master's (the master's size: its length, 0). `used`
// marks the sizes of the table: every size with a copy but the master's.
struct GradedEnds {
  int16_t masterSize = 0;
  int16_t master = 0;
  int16_t end = 1;
  geometry::PointF masterEnd{};
  float masterLength = 0.0f;
  std::array<int16_t, grading::kCoordSizes> copy{};
  grading::CoordOffsetRow offsets{};
  grading::CoordOffsetRow lengths{};
  std::array<bool, grading::kCoordSizes> used{};
};

// Gathers the graded copies of the listed elements (the first five) with
// one pass over the pattern, with their rows. Elements without copies in
// at least two sizes are left out. The gathered elements.
std::vector<GradedEnds> GradedEndsGather(store::ValueHandle list);

// mode 1; elements: the picked list. Shows each gathered element's rows on
// the table screen (the master's size current) and, when every one is
// confirmed, moves each copy's picked end to the master's plus the edited
// offset, the elements joined there following. A command chosen over the
// screen gathers and shows again from the first element. The coordinate
// registry is reset at the end, since the ends it holds may have moved;
// undo and redo of the edit take the registry back and forth with the
// elements. 0
// after it has run (also when no element has graded copies: no table
// then), 1 for an empty list.
int16_t PointsCoordGradeRun(int16_t mode, store::ValueHandle elements);

}  // namespace editing
