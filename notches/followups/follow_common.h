// Small helpers the follow-up workers share: element ends and middles, the
// elements of a list value, the master field, and giving up a notch
// definition whose chain has no room left.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "notches/notch_record.h"
#include "store/values/value_heap.h"

namespace notches {

// Two points this close coincide for the follow-ups.
inline constexpr float kFollowEndTol = 0.01f;

float FollowDistance(geometry::PointF a, geometry::PointF b);
// The end points of element n of work file 1.
void FollowEnds(int16_t element, geometry::PointF& a, geometry::PointF& b);
// Whether either end of the element lies within the tolerance of p.
bool FollowTouches(int16_t element, geometry::PointF p, float tol = kFollowEndTol);
// The point at half the element's length (or of a value).
geometry::PointF FollowMid(store::ValueHandle v);
// The element of work file 1 of item i (1-based) of the list; 0 for none.
int16_t FollowItem(store::ValueHandle list, int i);
// The element becomes its own master (field 6).
void FollowMasterSelf(int16_t element);
// The element's kind; 0 for no live element.
int16_t FollowKind(int16_t element);
// Whether the point lies on the element's point list (a line, arc, curve
// or polyline value) within the tolerance.
bool FollowPointOn(store::ValueHandle v, geometry::PointF p, float tol);
// The notch definition is given up: its marks keep no owner record, its
// index rows go, the record is deleted and the user told ("aijchk15").
void NotchDefinitionGiveUp(int16_t record, const NotchRecord& rec);

}  // namespace notches
