// The marks that go with the sleeve eye when it is written: the zone
// boundaries and lengths of the placed armhole, the zone boundaries and
// eases of the cap, and the notch and ease marks on the pattern's own
// armhole pieces, their amounts spread on the armhole notch screen.
#pragma once

#include <cstdint>

#include "sleeve/cap/cap_points.h"
#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

enum EaseMarksMode : int16_t {
  kEaseMarksPlacedArmhole = 1,  // boundary marks and zone length labels
  kEaseMarksEye = 2,            // the cap's boundary marks and zone ease labels
  kEaseMarksBodyArmhole = 3,    // none
  kEaseMarksOnPattern = 4,      // notch and ease marks on the picked pattern armhole
};
// The picks of the pattern's armhole, per side, asked once and then kept
// by whoever holds the record.
struct PatternArmholePicks {
  bool kept = false;
  store::ValueHandle picks[2];
};

// The elements stored, as one list; the empty value when nothing was made
// (or the pattern's armhole picks or the notch screen were given up). The
// marks on the pattern take the picks of the record given, asking them when
// it has none yet; without one they are asked for this build alone.
store::ValueHandle EaseMarksBuild(SleeveToolState& state, int16_t mode);
store::ValueHandle EaseMarksBuild(SleeveToolState& state, int16_t mode,
                                  PatternArmholePicks& pattern);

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
