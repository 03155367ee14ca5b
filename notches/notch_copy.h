// Copying the elements inside a box by a vector, the copies getting notch
// groups of their own: every notch definition whose marks were copied is
// duplicated onto the copies, and the links between masters and graded
// copies are rebuilt among the copies.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace notches {

// Asks for the box ("nuisro1") and the vector ("qex3001") and copies. 0
// when the copy was made; 1 when an input was missing, or when the store
// refused a copy (the copies made so far stay; no record is duplicated and
// no link rebuilt).
int16_t ElementsCopyWithNotches();

// The copy itself, of the listed elements (element references) by the
// vector from-to. 0, or 1 when the store refused a copy.
int16_t ElementsCopyWithNotchesOf(store::ValueHandle picked, geometry::PointF from,
                                  geometry::PointF to);

}  // namespace notches
