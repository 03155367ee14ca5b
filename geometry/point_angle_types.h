// The types of PointAtAngle: how the angle to the element's direction at P
// is taken.
#pragma once

#include <cstdint>

namespace geometry {

enum PointAngleType : int16_t {
  kAngleSquare = 1,  // square to the element, on Q's side
  kAngleAlong = 2,   // along the element, towards Q
  kAngleGiven = 3,   // the given angle (so does any other type)
};

}  // namespace geometry
