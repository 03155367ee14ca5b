// Stand-in for the easy-order grading workspace, held here until easy-order
// grading is built: it is never active.
#pragma once

#include <cstdint>

namespace easyorder {

// -1 marks the workspace inactive (start-up). 0.
int16_t EasyGradeReset(int16_t mode);

}  // namespace easyorder
