// The element-value queries moved to the geometry module (geometry/value_queries.h), which computes
// them; this header keeps the store's names for code written before the move.
// New code includes geometry/value_queries.h.
#pragma once

#include "geometry/value_queries.h"

namespace store {

using geometry::ElementFootPoint;
using geometry::ElementIntersection;
using geometry::ElementIntersectionPick;
using geometry::ElementMidPoint;
using geometry::ElementPerpendicular;
using geometry::ElementPointAlong;
using geometry::ValuePickPoint;

}  // namespace store
