// Stand-in for the eight registers of the measurement calculator, which the
// work-file environment keeps with a drawing.
#pragma once

namespace editing {

float* CalculatorRegisters();  // eight floats

}  // namespace editing
