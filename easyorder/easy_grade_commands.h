// The easy-order commands of menu page 11: the command itself with its
// start and end, the pieces marked on the pattern and the registration of
// their elements, the areas rebuilt from the pieces of the rules with their
// overlap check, the fifteen point-numbering commands and the two ten-key
// commands.
#pragma once

#include <cstdint>
#include <vector>

#include "easyorder/easy_grade_state.h"
#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace easyorder {

// The handler of menu page 11 (group 1 to 13, item). 0, or 1 when the
// input was abandoned.
int16_t EasyGradeCommand(int16_t group, int16_t item);
// The measurement-item list screen: 1 when the user cancels, else 0.
int16_t EasyGradeSizeList();

// Draws the macro pane again (its buttons, scroll bar and text) after the
// end of easy-order grading showed the seam lines again with the pane's
// refresh held back. The program registers it at start-up; without it the
// pane is left as the view redraws drew it. nullptr takes it away.
void EasyGradeMacroPaneRedrawSet(void (*redraw)());

// ---- pieces ------------------------------------------------------------------

// The modes of EasyGradePiecePick and EasyGradePiecesRegister.
enum EasyGradePickMode : int16_t {
  kPickClear = 0,      // clears the pieces
  kPickWithPiece = 1,  // choose or name a piece, then span its box
  kPickBoxOnly = 2,    // only span a box
};

// 0 with the elements inside the box and the chosen piece (1-based; 0 for
// kPickBoxOnly); 1 when abandoned or refused.
int16_t EasyGradePiecePick(int16_t mode, int16_t* piece, store::ValueHandle* elements);
// Picks and registers until the pick ends. 1.
int16_t EasyGradePiecesRegister(int16_t mode);

// Appends the seam records of the picked elements to the picked pieces'
// seam list, then their notch groups, each by the element `field` names
// (the master of a mark stands for the mark's notch definition); false
// when a list overflowed.
bool EasyGradeSideListsAppend(store::ValueHandle elements, int16_t field);

// The captions of the overlap message (EasyGradeAreaOverlapCheck's mode).
enum EasyGradeOverlapCaption : int16_t {
  kOverlapAreas = 1,
  kOverlapPieces = 2,
  kOverlapPick = 3,
};
// found = 1, after the message "areascan", when the centre of the box
// (corners in any order) lies strictly inside the frame box of a piece;
// else 0. 0.
int16_t EasyGradeAreaOverlapCheck(int16_t mode, const EasyGradeBox& box, int16_t* found);
// Builds a piece from the pattern elements inside the frame box of every
// piece of the rules, once the end screen has saved the work: 0 done, 1
// stopped.
int16_t EasyGradeAreasFromPieces();

// ---- point numbers -------------------------------------------------------------

// Commands 1 to 15 (see the command table in the easy-order command). 0 or 1.
int16_t EasyGradePointNumbers(int16_t command);

// ---- ten-key numbering ---------------------------------------------------------

// Directions 1 to 8 (up, left, right, down, up-right, up-left, down-right,
// down-left) search the points without a number, 9 to 16 the same over all
// points. 0 with the 1-based index in *found; 1 when none.
int16_t EasyGradePointStep(int16_t direction, geometry::PointF from, int16_t* found);
// The direction of a keypad digit (8 up, 2 down, 4 left, 6 right, 9 7 3 1
// the diagonals) among the points without a number; 0 for other keys.
int16_t EasyGradeKeypadDirection(char key);
int16_t EasyGradeTenKeyNumber();
int16_t EasyGradeTenKeyRenumber();

// ---- the point edit ------------------------------------------------------------

// Moves point index (1-based) to `to`, and with it every registered element
// ending there: lines, curves and arcs stretched and turned about their
// other end, points and texts moved along; their seam allowances and
// notches made again and their links registered again. 0, or 1 (nothing
// changed, the user told) when an element would shrink to a point, or for
// an index outside the table.
int16_t EasyGradePointMoveTo(int16_t index, geometry::PointF to);
// Picks numbered points and moves each to a place clicked or typed as a
// step from it, until the pick ends. 0.
int16_t EasyGradePointEdit();

}  // namespace easyorder
