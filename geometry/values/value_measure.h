// Lengths, distances and angles of values, free-standing copies of values,
// and the writing of computed geometry back into the pattern store: a new
// element, an element rewritten in place, an element replaced by one of
// another kind under the same number, owner codes of listed elements and the
// deletion of the elements shown in the first view.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace geometry {

// Length by kind (line, arc, trimmed curve, polyline, label, notch mark; a
// list by its first item); 0 for other kinds.
float ValueLength(store::ValueHandle v);
// Mode 1: angle at p1 from p1->p2 to p1->p3 (0..360); 2: angle a chord of
// length x spans on the circle of radius |p1p2|, signed by the side of p3;
// 3: direction p1->p2. 0 on failure.
inline constexpr int16_t kAngleAtFirst = 1, kAngleOfChord = 2, kAngleDirection = 3;
float ValueAngleMeasure(int16_t mode, store::ValueHandle p1, store::ValueHandle p2,
                        store::ValueHandle p3, float x);
// 1 when q lies on the value ahead of its start within its length, 2 when it
// lies on its extension, 0 otherwise.
int16_t ValuePointAlongTest(store::ValueHandle v, store::ValueHandle q);
// Kind of any value; grading size, colour and line kind (mark kind for a
// point) of a reference to work file 1. 0.
int16_t ValueElementInfoGet(store::ValueHandle v, int16_t& kind, int16_t& size, int16_t& colour,
                            int16_t& lineKind);
// A new free value with the same geometry; empty for kinds 4 to 6 and for
// kinds that have no free form.
store::ValueHandle ValueResolve(store::ValueHandle v);
// Mode 0 rewrites the referenced element of work file 1 with the geometry
// (the reference back); mode 1 (or a reference of work file 2) stores a new
// element and gives a reference to it. A line may come as a five-float
// LineRec; it is stored by its two ends. Empty when the store refuses.
store::ValueHandle ValueGeometryStore(int16_t mode, store::ValueHandle ref, int16_t kind,
                                      const int16_t* counts, const float* geometry);
// Replaces the geometry of the element named by the reference's first item
// by that of `geometry`, keeping its number, name, group and owner fields
// whatever the new kind; extra listed elements are deleted first.
store::ValueHandle ElementGeometryReplace(int16_t macroFlag, store::ValueHandle refs,
                                          store::ValueHandle geometry);
// Writes the owner code and owner record number of every listed element.
// 0; 1 for an empty list.
int16_t ElementListAttributeSet(int16_t ownerCode, int16_t ownerRecord, store::ValueHandle list);

// A reference value (kind 54) to an element, with a world pick point.
store::ValueHandle ElementRefValueMake(int16_t workFile, int16_t view, int16_t element, float x,
                                       float y);

}  // namespace geometry
