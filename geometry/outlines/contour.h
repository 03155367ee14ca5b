// The closed-contour tracer: loose lines, arcs, curves and polylines are
// gathered into the segment table of one trace, the ends that meet are
// flagged, a start point is chosen and the walk goes from joint to joint
// taking the candidate that turns most to the left until it is back at the
// start. The walk's result, the ordered and signed segment codes, is the
// trace's path; the caller owns the trace and reads both after the walk.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace geometry {

// Segments the table holds; further elements of a gathering are not taken.
inline constexpr int kContourMaxSegments = 2000;

// Gathering modes.
enum ContourGatherMode : int16_t {
  kGatherList = 1,     // the element references of a list value
  kGatherNumbers = 2,  // elements of work file 1 given by number
};

struct ContourSegment {
  PointF start;             // first point of the element's point list
  PointF end;               // last point
  int16_t startJoined = 0;  // 1 when the start meets an end of another segment
  int16_t endJoined = 0;
  int16_t element = 0;
  int16_t workFile = 1;
  float chord = 0.0f;          // start to end
  int16_t seamLine = 0;        // 1 for a seam-allowance line (owner code 21)
  int16_t style = 0;           // 1 for line kinds 2, 3 and 4
  bool used = false;           // taken by the walk or consumed as a dead end
  store::ValueHandle ref;      // the reference the element was read through
  std::vector<PointF> points;  // the element's points, not oriented (arcs dense)
};

// How far a candidate runs along the last segment of the path, as the
// grading tools' overlap test of elements measures it (grading registers it
// at start-up): the length of the common stretch, 0 when they do not
// overlap, below 0 when it cannot tell; the walk then compares the points
// itself. candidatePoints run from the current point.
using ContourOverlapMeasure =
    std::function<double(const ContourSegment& candidate,
                         const std::vector<PointF>& candidatePoints, const ContourSegment& last)>;
void ContourOverlapMeasureSet(ContourOverlapMeasure measure);

struct ContourSegmentTableState {
  int16_t mode = 0;
  std::vector<ContourSegment> segments;  // at most kContourMaxSegments
  float joinTolerance = 0.2f;
  int16_t dropped = 0;  // elements beyond kContourMaxSegments, not taken
};

// Signed 1-based segment codes: +i walked start to end, -i end to start.
struct ContourPathState {
  std::vector<int16_t> codes;  // at most kContourMaxSegments
};

// One trace: what was gathered and the path walked over it.
struct ContourTrace {
  ContourSegmentTableState table;
  ContourPathState path;
};

// Clears the trace (and the marks of the last walk), then gathers (list
// value in mode 1, an array of count numbers of work file 1 in mode 2). The
// number of segments, or 1 when there is nothing to gather.
int16_t ContourSegmentsGather(ContourTrace& trace, int16_t mode, store::ValueHandle list,
                              const int16_t* numbers, int count);

// Flags the joints and finds the start point near the point value (empty:
// far lower left). 0; 1 when there is none, and in start mode 1 when an
// isolated segment is the contour by itself (the trace's path holds it).
int16_t ContourStartFind(ContourTrace& trace, int16_t startMode, store::ValueHandle point,
                         PointF& start);

// A start or direction mark of an outline found with the drawing flag: the
// point, its colour and pen kind. The walk and the piece outline only say
// where the marks go; the screen side takes and draws them
// (display::PointMarksDraw).
struct OutlineMark {
  PointF at;
  int16_t colour = 0;
  int16_t penKind = 0;
};
// The marks left by the last walk or piece outline run with the drawing
// flag, handed over once (the list is emptied).
std::vector<OutlineMark> OutlineMarksTake();
void OutlineMarksAdd(const OutlineMark& mark);

// Walks the gathered table. 0 when the loop closed, 1 when it failed (the
// path walked so far stays in the trace's path). startOut (may be null)
// receives a point value of the start point. With drawFlag 1 the start and
// direction marks are left for OutlineMarksTake.
int16_t ContourWalk(ContourTrace& trace, int16_t startMode, int16_t drawFlag,
                    store::ValueHandle point, store::ValueHandle* startOut);

// Decides between two segments (0-based table indices) leaving the current
// point within a few degrees of each other: 1 takes a, 2 takes b.
int16_t ContourTieBreak(const ContourTrace& trace, int a, int b, PointF current);

// Forgets the marks of the last walk.
void ContourReset();

}  // namespace geometry
