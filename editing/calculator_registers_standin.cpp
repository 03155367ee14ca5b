// Stand-in calculator registers; see the header.
#include "editing/calculator_registers_standin.h"

namespace editing {

float* CalculatorRegisters() {
  static float registers[8] = {};
  return registers;
}

}  // namespace editing
