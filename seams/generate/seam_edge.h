// The small operations on element values that every seam allowance is made
// of: the offset of a pattern edge by a start and an end width, the
// reversal of an edge to run along the seam chain, the untrimmed copy of a
// trimmed curve, the part of an element between two points and the end of
// a seam line on the side of a point. None keeps state; results are new
// values on the value heap.
#pragma once

#include <cstdint>

#include "geometry/values/value_queries.h"
#include "seams/records/seam_size_run.h"
#include "store/values/value_heap.h"

namespace seams {

// The edge (a line, an arc or a curve) moved by w0 at its first end and w1
// at its second, a positive width to the left of its direction. For any
// other kind `result` is left as it was. Always 0.
int16_t SeamEdgeOffset(store::ValueHandle edge, float w0, float w1, store::ValueHandle& result);

// A free-standing copy of the value's first item, reversed when the mode
// is below 1 (a curve's doubled through-point moves to the far end of the
// segment after it; its trim pair is measured from the other end).
store::ValueHandle SeamEdgeReverse(int16_t mode, store::ValueHandle value);

// A curve: a new curve through the points of its trimmed part with an empty
// trim pair. Any other value: the value itself.
store::ValueHandle SeamEdgeTrimApply(store::ValueHandle value);

// Replaces the element by its part between the feet of p1 and p2 (an arc
// is cut in the order of the two points about its middle), or by the empty
// value when the feet are closer than 0.001 drawing units. Always 0.
int16_t SeamEdgePartBetween(store::ValueHandle& element, store::ValueHandle p1,
                            store::ValueHandle p2);

// q: the end of b on p's side, found through the point 2.0 beyond a's end
// away from p (a's far end itself when a is an arc). Always 0.
int16_t SeamEdgeExtend(store::ValueHandle a, store::ValueHandle b, store::ValueHandle p,
                       store::ValueHandle& q);

// Line seam lines worked in plain points for the length of a step: read
// once, cut, and written once, with the same floats the value operations
// above give (a line value's decode and ends, its part between two points).

// Reads a line, free or referenced; false for any other kind.
bool SeamLineRead(store::ValueHandle v, geometry::LineEnds& out);
// SeamEdgeOffset of a line edge turned by SeamEdgeReverse(mode), with the
// same floats: the offset line in `out`.
void SeamLineOffset(const geometry::LineEnds& edge, int16_t mode, float w0, float w1,
                    geometry::LineEnds& out);
// SeamEdgePartBetween of a line and two points; false where it makes the
// empty value (the line is then left as it was).
bool SeamLinePartBetween(geometry::LineEnds& line, geometry::PointF p1, geometry::PointF p2);
// Writes the line into the element `ref` names, as writing a line value
// with its ends there does.
void SeamLineWrite(store::ValueHandle ref, const geometry::LineEnds& line);
// The same two in a run that may hold its seam lines: a held line is read
// from the run, and a write is held where the run holds lines.
bool SeamLineRead(store::ValueHandle v, geometry::LineEnds& out, const SeamSizeRun& held);
void SeamLineWrite(store::ValueHandle ref, const geometry::LineEnds& line, SeamSizeRun& held);

}  // namespace seams
