// Element chains: a list of lines, arcs and curves taken as one path from
// the start of the first item to the end of the last. Orienting the items
// into one run, measuring, the point at a length with marks across the
// chain, the side of a point, equal division, the two ends of a run, and
// reversing a line's or curve's points. Pure computations on values.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "geometry/values/value_access.h"
#include "store/values/value_heap.h"

namespace geometry {

// Items of a chain reoriented into one run (mode 2: each item by its own
// pick point; a single item by the start point value). 0; 1 for an empty
// chain, an item that is not a line, arc or curve, or a missing reference.
int16_t ChainOrient(int16_t mode, store::ValueHandle chain, store::ValueHandle start,
                    store::ValueHandle& out);

// +1 left of the chain's running direction, -1 right, 0 on it or failure.
int16_t ChainPointSide(store::ValueHandle chain, store::ValueHandle point);

// P at length L along the chain (past either end on the extension), A at d1
// to its left and B at d2 to its right. The 1-based item holding P; 0 for
// an empty chain (outputs untouched).
int16_t ChainPointAtLength(store::ValueHandle chain, float length, float d1, float d2, PointF& p,
                           PointF& a, PointF& b);

// A line's two points exchanged; a curve's n through-points reversed with
// its trim pair mapped onto the reversed curve. 0; 1 for other kinds.
int16_t CurvePointsReverse(int16_t kind, PointF* points, int count);

// Sum of the items' lengths. 0; an empty chain leaves length untouched.
int16_t ChainLengthGet(store::ValueHandle chain, float& length);

// First and last point of an item's geometry (a line as a LineRec, a curve
// as through-points and trim pair, expanded at level 3).
void ChainItemEnds(int16_t kind, int count, const PointF* geom, PointF& first, PointF& last);

// Corners of an item's box: a line's two end points (unsorted), a curve's
// expansion extent, a notch or composite mark's first two points; zeros
// for other kinds. 0.
int16_t ChainItemBox(int16_t kind, int count, const PointF* geom, PointF& c1, PointF& c2);

// What ElementPointAlong(v, ValueLength(v) / 2) gives, on the geometry g
// decoded from v (the same floats): for a line, arc or curve the point at
// half its length from its first point; for a polyline, notch mark or
// composite mark the vertex nearest its first point, which is that point.
// false for other kinds and an empty polyline (p untouched), where the
// value gives no point either.
bool ValueGeomHalfwayPoint(const ValueGeom& g, PointF& p);

// For each of up to five points, the length along the chain to it (walking
// items until one whose box holds the point) and that item's number
// (untouched when no box holds it). 0; 1 for an empty chain.
int16_t ChainLengthToCrossings(store::ValueHandle chain, const PointF* points, int count,
                               float* lengths, int16_t* items);

// A chain's items read once, for many measures on the same chain: each
// item's value, decoded geometry, length and box (as ChainItemBox gives;
// left at zero when boxes is false).
struct ChainRead {
  // Each item as a value; an oriented read (ChainOrientRead) leaves a line
  // item's empty until it is asked for through ChainReadItem.
  std::vector<store::ValueHandle> items;
  std::vector<ValueGeom> geoms;
  std::vector<float> lengths;
  std::vector<PointF> low, high;
  // Each item's first and last point as ValueEndPoints gives them, two a
  // item; empty where the read did not take them.
  std::vector<PointF> ends;
  int Count() const { return static_cast<int>(items.size()); }
};
void ChainReadGet(store::ValueHandle chain, ChainRead& out, bool boxes = true);
// Item k (from 0) of a chain read as a value: the read's own, or a line
// item left unmade, made now from the item's two ends (the value the
// oriented chain holds). Empty past the last item.
store::ValueHandle ChainReadItem(const ChainRead& chain, int k);
// Empties a chain read (no items), its lists keeping their room.
void ChainReadClear(ChainRead& chain);

// An element of work file 1 as a chain item, picked at (x, y).
struct ChainPick {
  int16_t element = 0;
  float x = 0, y = 0;
};
// ChainOrient (mode 2) of the chain of these element references, read as
// ChainReadGet reads the oriented chain (boxes included): the same items'
// geometry, lengths and boxes, each element read once, and the items'
// ends where no arc was met. 0; 1 where ChainOrient fails (out then empty).
int16_t ChainOrientRead(const std::vector<ChainPick>& picks, ChainRead& out);
// The same with each element already decoded (read[k]: ValueGeomGet of a
// reference to picks[k].element). out's lists and buffers are reused.
int16_t ChainOrientRead(const std::vector<ChainPick>& picks, const std::vector<ValueGeom>& read,
                        ChainRead& out);

// ChainLengthGet and ChainLengthToCrossings on a chain read once; the same
// floats as on the chain's value.
int16_t ChainReadLength(const ChainRead& chain, float& length);
int16_t ChainReadLengthToCrossings(const ChainRead& chain, const PointF* points, int count,
                                   float* lengths, int16_t* items);
// ChainPointAtLength on a chain read once (boxes not needed).
int16_t ChainReadPointAtLength(const ChainRead& chain, float length, float d1, float d2, PointF& p,
                               PointF& a, PointF& b);

// The last crossing of an item with the element (near the pick point) that
// lies in the boxes of both; (0, 0) and item 0 when none. 0; 1 for an empty chain.
int16_t ChainLineIntersect(store::ValueHandle chain, store::ValueHandle element,
                           store::ValueHandle pick, PointF& out, int16_t& item);

// The two start and end point values of the run from Q (may be empty). 0;
// 1 for an empty chain.
int16_t DesignChainEnds(store::ValueHandle chain, store::ValueHandle q, store::ValueHandle& start,
                        store::ValueHandle& end);

// A curve value through n points dividing the chain into equal steps, the
// first at its start and the last at its end. 0; 1 for an empty chain, n
// below 2, or an item 0.001 long or shorter.
int16_t ChainEqualDivide(store::ValueHandle chain, int16_t n, store::ValueHandle& out);

}  // namespace geometry
