// Geometric constructions written for macros (macro-page group 15): points
// past or along elements, elements transformed onto points, rotated about an
// end until they meet another element or a point, fitted at a length
// against a parallel, split and moved. Most come in pairs: one item rewrites
// the picked elements, its twin only shows the result highlighted and
// leaves it as the command result.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace macros {

// Item 1 to 18 on the values of its input steps: 0, or 1 when the
// construction gives no result (an input missing, no intersection); the
// pattern is then unchanged.
int16_t MacroConstructCommands(int16_t item, const store::ValueHandle* values, int16_t count);

// The point on the line from a through b at distance d past b (a negative
// d falls between a and b); b itself when a and b coincide.
geometry::PointF MacroPointPast(geometry::PointF a, geometry::PointF b, double d);
// p turned about c by the angle in degrees (counter-clockwise).
geometry::PointF MacroPointTurned(geometry::PointF p, geometry::PointF c, double degrees);

}  // namespace macros
