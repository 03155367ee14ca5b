// Two construction aids of the armhole and sleeve command: picked elements
// mirrored across a straight line or a curve, and the smooth curve between
// two points whose end tangents meet at a point the user drags.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace sleeve {

inline constexpr int kMirrorSamples = 10;

// Mirrors the elements of the list across the target element: a line hands
// them to the editing transform (mirrored copies about its ends); across a
// curve every line, arc and curve of the list becomes a new curve through
// its 10 samples reflected through their feet on the target. 1 when the
// list is empty, 0 otherwise.
int16_t ElementsMirrorAcross(store::ValueHandle elements, store::ValueHandle target);

// The point u reflected through w, its foot on the target: w + (w - u), or
// u itself when it lies within 0.001 of w.
geometry::PointF ReflectThroughFoot(geometry::PointF u, geometry::PointF w);

enum IntersectionFit : int16_t {
  kDragInPlace = 0,
  kDragFitView = 1,  // the view is fitted to the three points first
};

// Drags the intersection K of the end tangents of the quadratic curve from
// A to B; the left button stores the curve and the two tangent guides, the
// right button abandons. 1 when a point is missing, 0 otherwise.
int16_t IntersectionCurveDrag(int16_t fit, store::ValueHandle intersection,
                              store::ValueHandle first, store::ValueHandle second);

// The 9 through-points of the quadratic curve from a through control k to
// b, and the length of the curve through them.
void IntersectionCurvePoints(geometry::PointF k, geometry::PointF a, geometry::PointF b,
                             geometry::PointF out[9]);
float IntersectionCurveLength(geometry::PointF k, geometry::PointF a, geometry::PointF b);

}  // namespace sleeve
