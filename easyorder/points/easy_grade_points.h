// The grading-point table: every end point of the elements of the marked
// pieces as a point with an optional number, and every element as a link
// between its two end points. EasyGradePointSet is the one entry through
// which the commands, the order-grading link and the rule engine create,
// find, number and clear points; each change redraws the mark of the point.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "easyorder/easy_grade_state.h"
#include "geometry/records.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"

namespace easyorder {

// The operations of EasyGradePointSet.
enum EasyGradePointOp : int16_t {
  kPointsClear = 0,
  kPointRegister = 1,          // handle, piece
  kPointNearest = 2,           // points[0] -> index, number, piece (any distance)
  kPointNear = 3,              // the same within 3.0 x unit scale
  kPointMainOf = 5,            // number[0] -> points[0], index, count
  kPointRead = 6,              // index -> points[0], number[0], piece
  kPointNumber = 7,            // index, number[0]; a numbered point is refused
  kPointLinksBetween = 8,      // number[0], number[1] -> indices, count
  kPointElementEnds = 10,      // handle -> number[0..2], points[0..2]
  kPointPlace = 12,            // number[0], points[0] -> count
  kPointLinkElement = 13,      // index -> handle
  kPointNearestStored = 14,    // points[0] -> index, number, piece
  kPointNumberClear = 15,      // index
  kPointMakeMain = 16,         // number[0], index
  kPointNumberNearest = 17,    // points[0], number[0] -> index
  kPointNewMain = 18,          // index -> number[0]
  kPointAuxiliary = 19,        // number[0] in/out
  kPointLinkMark = 20,         // index, number[0]
  kPointTemplateNumber = 21,   // points[0], number[0] -> index
  kPointNearUnnumbered = 23,   // points[0] -> index, number, piece
  kPointNearestNumbered = 24,  // points[0] -> index, |number|, piece
  kPointNumberAgain = 25,      // as kPointNumber
  kPointNumberSet = 26,        // index, number[0], unconditionally
};

struct EasyGradePointArgs {
  int16_t number[3] = {};
  geometry::PointF points[3] = {};
  int16_t index = 0;
  std::vector<int16_t> indices;  // kPointLinksBetween
  store::ValueHandle handle;
  int16_t piece = 0;
  int16_t count = 0;
};

// 0 done, 1 refused, full or not found. Each operation reads and writes the
// arguments its row names; the others are untouched.
int16_t EasyGradePointSet(int16_t op, EasyGradePointArgs& a);
// kPointRegister with the element read through the caller's buffers: a
// caller registering a list hands the same buffers for every element.
int16_t EasyGradePointRegister(EasyGradePointArgs& a, store::ElementScratchBuffers& buffers);

// While one is alive, registering (kPointRegister) draws no mark for the
// points it adds: a caller that registers a whole list redraws every mark
// once the list is in, and each mark is then drawn once instead of twice.
class EasyGradeMarksHeld {
 public:
  EasyGradeMarksHeld();
  ~EasyGradeMarksHeld();
  EasyGradeMarksHeld(const EasyGradeMarksHeld&) = delete;
  EasyGradeMarksHeld& operator=(const EasyGradeMarksHeld&) = delete;
};

// Moves point index (1-based, stored or auxiliary) to `to` in the base and
// the working table, its mark erased and drawn again; the elements ending
// there stay as they are (the point edit reshapes them). 0, or 1 for an
// index outside the table.
int16_t EasyGradePointMove(int16_t index, geometry::PointF to);

// The point table's places and links as a command leaves them, kept with
// its undo step so that undo and redo put the table back with the elements.
struct EasyGradeTableImage {
  std::vector<EasyGradePoint> points, working;
  int16_t storedCount = 0, auxCount = 0;
  std::vector<EasyGradeLink> links;
  std::vector<int16_t> registered;
  std::vector<std::array<int16_t, 5>> linkMarks;
  std::vector<float> linkWidths;
  std::vector<int32_t> linkOfElement;
};
EasyGradeTableImage EasyGradeTableImageTake();
// Puts `image` in when the table's places and links are still those of
// `left` (what the step left), every view then to be redrawn; the numbers
// given since stay on their slots. false, and the table untouched, when it
// has changed since (a clear, new pieces, a point moved outside the step).
bool EasyGradeTableImagePut(const EasyGradeTableImage& image, const EasyGradeTableImage& left);

// The 1-based slots of the point table (stored and auxiliary) whose number
// is +-number, in table order; kept while the numbers and the table stay.
const std::vector<int32_t>& EasyGradeSlotsOf(int16_t number);

// The absolute point number that a label shows: n below 10000, n - 10000
// from 10000, n - 20000 from 20000; a negative stored number by its
// absolute value.
int16_t EasyGradeShownNumber(int16_t stored);

// The two end points of a stored element of work file 1 as registration
// takes them; false for a kind whose ends are not defined (it is passed over).
bool EasyGradeElementEnds(int16_t kind, const float* rec, const int16_t* aux,
                          geometry::PointF ends[2]);

}  // namespace easyorder
