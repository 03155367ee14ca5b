// The marks that go with the sleeve eye when it is written: the zone
// boundaries and lengths of the placed armhole, the zone boundaries and
// eases of the cap, and the notch and ease marks on the pattern's own
// armhole pieces, their amounts spread on the armhole notch screen.
#pragma once

#include <cstdint>

#include "sleeve/cap/cap_points.h"
#include "store/values/value_heap.h"

namespace sleeve {

enum EaseMarksMode : int16_t {
  kEaseMarksPlacedArmhole = 1,  // boundary marks and zone length labels
  kEaseMarksEye = 2,            // the cap's boundary marks and zone ease labels
  kEaseMarksBodyArmhole = 3,    // none
  kEaseMarksOnPattern = 4,      // notch and ease marks on the picked pattern armhole
};
// The elements stored, as one list; the empty value when nothing was made
// (or the pattern's armhole picks or the notch screen were given up).
store::ValueHandle EaseMarksBuild(int16_t mode);

// The pattern armhole picks are kept for one run of the tool.
void EaseMarksForget();

// The point 20 from the element's middle point, on the line from the middle
// of its chord through that point, outwards.
PointF ElementOutsidePoint(const Points& element);

// Where the notch marks go along the picked elements of one side (each
// from its upper end): the element and the distance along it of the point
// at `distance` from the first element's upper end; element -1 when the
// elements are shorter.
struct ElementSpot {
  int element = -1;
  float along = 0;
};
ElementSpot SpotAlong(const std::vector<Points>& elements, float distance);

}  // namespace sleeve
