// The seam-allowance command of the tools page: one entry point for every
// seam command code, the creation loop shared by the four creation codes,
// the delete loop, and the small commands without a home of their own: the
// size choice of a creation over graded sizes, arc edges made curves before
// generation, the width labels on screen and stored, and the replacement of
// an end segment.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace seams {

struct SeamAllowanceRecord;
struct SeamCreationTables;
struct SeamWorkRecord;

// Runs command `code` (1..80) with the values its input steps collected
// (values[0..2]). The operation's status; 1 when nothing was done.
int16_t SeamCommandRun(int16_t code, const store::ValueHandle* values);

// The operation a code runs (0..21), or 22 for none.
int16_t SeamCodeOperation(int16_t code);

// The creation loop of codes 1, 2, 13 and 56. 0; 1 when it ended at once.
int16_t SeamCreationLoop(int16_t code);
// The delete loop of code 12. 0.
int16_t SeamDeleteLoop();

// The size choice of code 56: 0 chosen (count sizes from the first marked
// to the last, 0 for an unmarked one; the sizes in use selected in
// `t.sizeSelect`), 1 cancelled or no sizes.
int16_t SeamSizeFormRun(int16_t& count, int16_t* sizes, SeamCreationTables& t);
// The grading sizes 1..100 that hold an element of kind 1..89 other than 42
// (index size - 1).
void SeamUsedSizesMark(int16_t marks[100]);

// Takes the edges of `w`'s record out of the older records that list them
// (their follow-up of edges leaving a record), the record kept. 0.
int16_t SeamEdgesTakeOver(SeamWorkRecord& w);

// Replaces the arc edges of `r` by curves under the same element number. 0.
int16_t SeamArcEdgesToCurves(const SeamAllowanceRecord& r);
// The through-points of the curve that replaces an arc of `sweep` degrees.
int SeamArcCurvePoints(double sweep);

// Width labels on screen: 0 off, 1 toggle and redraw, 2 draw, 3 erase. 0
// (1 for modes 2 and 3 while the display is off).
int16_t SeamWidthLabelsShow(int16_t mode);
// Whether the width-label display is on.
bool SeamWidthLabelsOn();
// The text of the label of a start and an end width: "1", "1/1.5".
std::string SeamWidthLabelText(float start, float end);
// Draws that label at the middle of the two points in `colour`. 0.
int16_t SeamWidthLabelDraw(geometry::PointF a, geometry::PointF b, float start, float end,
                           int16_t colour);
// Code 4: the stored width labels of picked seam lines. 0; 1 when nothing
// was picked.
int16_t SeamWidthLabelsRun();
// Most seam lines one run of code 4 labels.
inline constexpr int kLabelsRunMax = 2000;

// Code 9: the end of B replaced by the line from its end to C's foot on A,
// A cut there when the user answers yes. 0.
int16_t SeamEndSegmentReplace(store::ValueHandle a, store::ValueHandle b, store::ValueHandle c);

}  // namespace seams
