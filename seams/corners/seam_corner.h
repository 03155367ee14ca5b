// The corner where two seam lines meet: the list of corner codes, the
// builder of codes 0 to 12 and 17 (`SeamCornerBuild`, with its feedback
// drawing and its one message) and the geometry core of codes 13 to 20,
// 22 and 23 (`SeamCornerCompute`) with its three curve makers.
//
// Terms shared by both: corner item J describes the joint at the start of
// entry J; its side flag chooses the reference edge (0 the previous entry's
// edge E1, 1 this entry's edge E2); K is the seam line along the reference
// edge (S1 for side 0, S2 for side 1) and M the other one; X0 is the
// reference edge's end at the corner point P. Cutting S1 keeps its start,
// cutting S2 keeps its end.
#pragma once

#include <cstdint>

#include "geometry/values/value_queries.h"
#include "seams/records/seam_size_run.h"
#include "store/values/value_heap.h"

namespace seams {

// Corner codes (the short at field 2 of a corner item).
enum SeamCornerType : int16_t {
  kCornerSquareQuiet = 0,  // square as code 3, without feedback drawing
  kCornerCrossing = 1,     // both seam lines run to their crossing
  kCornerMirror = 2,       // the other seam line folded over the edge's end
  kCornerSquare = 3,       // corner line square to the reference edge
  kCornerTilt10 = 4,       // 4..7: tilted 10, 20, 30, 45 degrees from square
  kCornerTilt45 = 7,
  kCornerAxis = 8,       // horizontal cut, vertical corner line
  kCornerSquareCut = 9,  // reference seam line cut square, the other fitted
  kCornerEndHorizontal = 10,
  kCornerEndVertical = 11,
  kCornerEndSquare = 12,
  kCornerChordMirror = 13,
  kCornerHemBalanced = 14,
  kCornerHemInner = 15,
  kCornerFoldSquare = 16,
  kCornerCutOff = 17,
  kCornerRound = 18,
  kCornerBeyond = 19,
  kCornerSmooth = 20,
  kCornerNone = 21,
  kCornerChamfer = 22,
  kCornerSCurve = 23,
};

// The five floats of a corner item at bytes 4, 8, 12, 16, 20.
struct SeamCornerParams {
  float p4 = 0, p8 = 0, p12 = 0, p16 = 0, p20 = 0;
};

// Builds the corner of codes 0 to 12 and 17 between S1 (the previous
// entry's seam line) and S2 (this entry's), reading corner item J of the
// work record; S1 and S2 come back cut, C is the corner line or empty.
// Draws the result when the current size is shown (not for code 0), unless
// `feedbackOff` (SeamRunContext). 0, or 1 from the failures of code 17 mode
// 4; other codes change nothing.
int16_t SeamCornerBuild(int16_t code, store::ValueHandle p, store::ValueHandle e1,
                        store::ValueHandle e2, store::ValueHandle& s1, store::ValueHandle& s2,
                        store::ValueHandle& c, int16_t j, bool feedbackOff);

// SeamCornerBuild's crossing corner (code 1) between two line seam lines
// in plain points, for a run with the feedback off: s1 and s2 are read
// into l1 and l2 and cut at their crossing nearest p as the builder cuts
// them (no corner line); kept1 / kept2 false for a line its cut emptied.
// false, with nothing done, where it does not apply (the run holds no lines, a
// seam line or the reference edge no line): the builder does it then.
// `held`: the seam lines the run holds, read where they are held.
bool SeamCornerCrossingLines(geometry::PointF p, store::ValueHandle e1, store::ValueHandle e2,
                             store::ValueHandle s1, store::ValueHandle s2, int16_t j,
                             const SeamSizeRun& held, geometry::LineEnds& l1, bool& kept1,
                             geometry::LineEnds& l2, bool& kept2);

// Builds the corner of codes 13 to 20, 22 and 23 from the item's parameters
// (side flag, mode of code 17 and the widths come from the work record).
// 0 done (also for a code it does not build: nothing changed, C empty); 1
// when a crossing it needs is missing or a parameter is out of range (the
// seam lines may be partly cut then). Draws nothing.
int16_t SeamCornerCompute(int16_t code, store::ValueHandle p, store::ValueHandle e1,
                          store::ValueHandle e2, store::ValueHandle& s1, store::ValueHandle& s2,
                          store::ValueHandle& c, int16_t j, const SeamCornerParams& params);

// The curve A + t(B - A) + t^2(Cp - B) through n points (t = 0 .. 1);
// empty when A and Cp are closer than 0.1.
store::ValueHandle ParabolicCornerCurve(int16_t n, store::ValueHandle a, store::ValueHandle b,
                                        store::ValueHandle cp);

// The round corner between S1 and S2: the arc that touches S1 at the foot
// R of Y and S2 at O as far from the crossing, as a seven-point curve.
store::ValueHandle RoundCornerMake(store::ValueHandle s1, store::ValueHandle s2,
                                   store::ValueHandle y, store::ValueHandle& r,
                                   store::ValueHandle& o);

// The quadratic curve from the foot F1 of A on S1 to the foot F2 of B on
// S2 with the crossing of S1 and S2 as control point, through nine points.
store::ValueHandle BezierCornerMake(store::ValueHandle s1, store::ValueHandle s2,
                                    store::ValueHandle a, store::ValueHandle b,
                                    store::ValueHandle& f1, store::ValueHandle& f2);

// Shows a seam message of category 14 (text and title lines) through the
// handler the shell registers at start-up; a beep goes with it. Without a
// handler only the beep is given.
using SeamMessageHandler = void (*)(const char* key);
void SeamMessageHandlerSet(SeamMessageHandler handler);
void SeamMessageShow(const char* key);

}  // namespace seams
