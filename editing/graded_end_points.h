// The per-size point edit: for up to five picked elements, where the picked
// end of each graded copy lies against its master's, edited size by size in
// the coordinate table; the copies' ends (and the elements joined there)
// follow the edited offsets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "grading/coord_table.h"
#include "store/value_heap.h"

namespace editing {

inline constexpr int kGradedEndElements = 5;

// One picked element's graded copies as gathered: the master's size and
// number, which end was picked (1: the first end, 2: the other), the
// master's picked end and length, and for each size the copy's number (0:
// none).
struct GradedEnds {
  int16_t masterSize = 0;
  int16_t master = 0;
  int16_t end = 1;
  geometry::PointF masterEnd{};
  float masterLength = 0.0f;
  std::array<int16_t, grading::kCoordSizes> copy{};
};

// Gathers the graded copies of the listed elements (the first five) with
// one pass over the pattern, and fills the table: for each element with
// copies in at least two sizes an offset row (the copy's picked end less
// the master's) and a length row (the copy's length and its change).
// Elements without such copies are left out. The gathered elements.
std::vector<GradedEnds> GradedEndsGather(store::ValueHandle list, grading::CoordTable& table);

// mode 1; elements: the picked list. Shows the table and, when confirmed,
// moves each copy's picked end to the master's plus the edited offset,
// the elements joined there following. 0 after it has run (also when no
// element has graded copies: no table then), 1 for an empty list.
int16_t PointsCoordGradeRun(int16_t mode, store::ValueHandle elements);

}  // namespace editing
