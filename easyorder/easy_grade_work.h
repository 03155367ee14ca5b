// The working point table of the size being run: where the rule engine
// reads and places the current positions of numbered points, and how the
// sub points of a number follow its main point.
#pragma once

#include <cstdint>

#include "easyorder/points/easy_grade_points.h"

namespace easyorder {

// The operations of EasyGradeWorkPointSet.
enum EasyGradeWorkOp : int16_t {
  kWorkCurrentOf = 5,  // number[0] -> points[0], index, count
  kWorkPlace = 12,     // number[0], points[0] -> count
};

// 0 done, 1 refused or not found (argument conventions of
// EasyGradePointSet).
int16_t EasyGradeWorkPointSet(int16_t op, EasyGradePointArgs& a);
// After number n was placed: its sub points move by the move of its main
// point.
void EasyGradePointFollow(int16_t number);
// A size starts: the working table is the base point table again, with no
// point placed by a rule and no link marked.
void EasyGradeWorkStart();

}  // namespace easyorder
