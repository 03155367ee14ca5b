// The cut every design operation of the design page shares: a cut line laid
// across a piece, every element it crosses split at the crossings, and the
// part on one side turned and/or shifted by a pivot transform (A, B, angle:
// a point p goes to R(angle)·(p − A) + B), with the notch and seam records
// of the piece bracketing the change. Cut-and-open, the spread, the tucks,
// pleats and dart rotations, the graded part separation and the moves along
// a path all run it.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "notch_records/cut_notes.h"
#include "store/values/value_heap.h"

namespace drafting {

using geometry::BoundBox;
using geometry::PointF;

// How the pivot transform is made from the cut line, the amounts and the
// side pick.
enum DesignPivotMode : int16_t {
  kPivotTwoPoints = 1,  // shift from the first to the second of two points
  kPivotUp = 2,         // shift by the amount: 2 up, 3 down, 4 left, 5 right
  kPivotDown = 3,
  kPivotLeft = 4,
  kPivotRight = 5,
  kPivotSquare = 6,       // shift square to the cut line, toward the side pick
  kPivotAngle = 7,        // turn about the start by the amount in degrees
  kPivotThreePoints = 8,  // turn about the start by the angle of two points
  kPivotChord = 9,        // turn about the start so that the end moves by the amount
  kPivotTwoAmounts = 10,  // open by the first amount at the start, the second at the end
};

// Which lists a cut fills, and how.
enum DesignCutMode : int16_t {
  kCutSeparate = -3,    // copy the moving part out as a separate part
  kCutAllStay = -1,     // every element goes to the staying list
  kCutBoth = 0,         // both lists are filled
  kCutStayingOnly = 1,  // only the staying list (and the cut line's copies)
  kCutMovingOnly = 2,   // only the moving list
};

inline constexpr int kCutPointsMax = 512;     // points of a cut polyline
inline constexpr int kCutElementsMax = 10;    // cut-line elements used
inline constexpr int kCrossingTableMax = 10;  // start, at most 8 crossings, end
inline constexpr int kMacroRecordsMax = 500;  // new elements recorded for a macro
// The design commands cut pieces of at most this many elements.
inline constexpr int kPieceElementsMax = 512;
// Tells the user when the piece is larger than the commands cut; true then.
bool PieceTooLarge(store::ValueHandle pieces);

// A graded cut's links: the size whose new elements the graded copies of
// the other sizes link to (0: no link is written), and the new elements of
// the last cut made in it. One graded cut keeps it from size to size, with
// the seam records its last cut that found one left (the other sizes
// regenerate them).
struct CutLink {
  int16_t size = 0;
  std::vector<int16_t> table;
  notches::CutResultSeamRecordPair seamRecords;
};

// The pivot transform of a mode. line: the cut line (element reference or
// chain list); reference: a point value at the cut line's start end;
// amounts: the first and second amount; sidePick: a point value on the side
// to move. 0; 1 when the inputs do not fit the mode (angle 0, A and B
// untouched). The angle is cleared first.
int16_t DesignPivotCompute(int16_t mode, store::ValueHandle line, store::ValueHandle reference,
                           const store::ValueHandle amounts[2], store::ValueHandle sidePick,
                           PointF& a, PointF& b, float& angle);

// The cut line's elements (at most kCutElementsMax: lines, arcs, curves,
// polylines) as one polyline running from the end nearer reference, which
// moves to its last point; an open line is lengthened 0.5 at both ends. The
// number of elements used (0 for none).
int16_t DesignOutlinePoints(store::ValueHandle cutLine, PointF& reference, PointF* points,
                            int16_t& count, BoundBox& box, int16_t* numbers);

// The crossings of an element's points with the cut polyline: the table
// holds the element's first point, the crossings in the order found and its
// last point. 0; 1 with a count of 0 when it crosses more than 8 times.
int16_t DesignOutlineCut(const PointF* cut, int cutCount, const BoundBox& cutBox,
                         const PointF* element, int elementCount, const BoundBox& elementBox,
                         PointF* crossings, int16_t& crossingCount);

// The sorted cut parameters of the crossings along an element of the kind
// (2 line: distances from its start; 3 arc: angles; 7 curve: lengths from
// its first through-point); geometry as the element is stored. The count
// (at most crossingCount).
int16_t DesignCutParamsSort(int16_t kind, const PointF* geometry, int pointCount,
                            const PointF* crossings, int crossingCount, float* params);

// Runs of a polyline's points against the box (pairs of 1-based first and
// last points); their count.
int16_t PolylineBoxRuns(const PointF* points, int count, const BoundBox& box,
                        std::vector<int16_t>& runs);
// The overlap of the two boxes widened by 0.01: 0, or 1 when they do not
// meet.
int16_t BoxOverlapWidened(const BoundBox& b1, const BoundBox& b2, BoundBox& out);

// Cuts the piece along the cut line and carries the part on the side of
// sidePoint by the pivot transform (mode: DesignCutMode). chainReference
// (near the start of the cut line) moves to the cut polyline's last point.
// The staying and moving lists come back in the out values. 0 when done
// (also with nothing to cut); 1 when the piece's seam records refuse the
// cut (nothing changed). Every element of the piece goes to one of the two
// lists, however many there are.
int16_t DesignCutApply(const PointF& a, const PointF& b, float angle, store::ValueHandle pieces,
                       store::ValueHandle cutLine, const PointF& sidePoint, PointF& chainReference,
                       int16_t mode, store::ValueHandle& staying, store::ValueHandle& moving);
// The same cut in one size of a graded cut: the new elements are linked by
// `link` (a link size out of 0..100 is cleared first).
int16_t DesignCutApply(const PointF& a, const PointF& b, float angle, store::ValueHandle pieces,
                       store::ValueHandle cutLine, const PointF& sidePoint, PointF& chainReference,
                       int16_t mode, store::ValueHandle& staying, store::ValueHandle& moving,
                       CutLink& link);

}  // namespace drafting
