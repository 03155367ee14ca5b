// What grading hands to the modules below it at start-up: the value labels'
// grading settings of the display (the mark level, the size-difference
// detail and rows, the formula values) and the grading check sheet's item
// lookup of the formula language (mode-0 names).
#pragma once

namespace grading {

void HandlersRegister(bool on);
// Start-up: the mark level, the size colours and the size-difference
// settings (with the check sheet their formulas read).
void GradingStart();

}  // namespace grading
