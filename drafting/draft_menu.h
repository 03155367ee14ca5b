// The drafting menu of the tools page: the curve-template commands (save,
// place at an offset, place fitted to a length, browse, delete), the box
// scaling of picked elements and the basic blocks.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

// Item code c: family c / 10 (0 curve templates, 1 to 5 the basic blocks),
// variant c mod 10; values as the tools page collected them. 0 done,
// non-zero failed or abandoned.
int16_t DraftMenuRun(int16_t item, const store::ValueHandle* values);

// Variant 1 saves picked curves as a template, 2 places one step by step,
// 3 fitted to a length: 0 when a curve was placed (or the template saved),
// 1 otherwise.
int16_t CurveTemplateRun(int16_t variant);

// Scales the picked elements from the box about the base point (variants 1
// x, 2 y, 3 both by the numbers) or from the box of two points onto another
// (variant 4). 0 when the elements were changed or copied, 1 when input was
// missing or the user declined.
int16_t ElementsBoxScaleRun(int16_t variant, store::ValueHandle elements, store::ValueHandle points,
                            store::ValueHandle first, store::ValueHandle second);

// The mapped copy of one element value (a reference or a free value) from
// the box s1-s2 onto d1-d2: a line's ends, an arc divided into ten points
// (a curve), a full circle's centre (its radius kept), a curve's
// through-points; empty for a polyline and for what cannot be mapped.
store::ValueHandle ElementBoxMapped(store::ValueHandle element, geometry::PointF s1,
                                    geometry::PointF s2, geometry::PointF d1, geometry::PointF d2);

}  // namespace drafting
