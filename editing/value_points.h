// Small conversions the reshaping operations share between point values,
// plain points and the first item of a value.
#pragma once

#include "geometry/records.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace editing {

inline store::ValueHandle FirstItem(store::ValueHandle v) { return store::ValueListItems(v, 1, 1); }
inline store::ValueHandle PointValue(geometry::PointF p) {
  return geometry::PointValueMake(p.x, p.y);
}
// False when the value is not point-like.
inline bool PointOf(store::ValueHandle v, geometry::PointF& p) {
  return geometry::ValuePointGet(v, p);
}

}  // namespace editing
