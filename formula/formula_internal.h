// What the tokenizer and the evaluation of the formula language share inside
// the library.
#pragma once

#include <cstdint>

#include "formula/formula.h"

namespace formula {

// The longest text taken: a position behind it must still fit the 16-bit
// position of FormulaTokenNext.
inline constexpr int kFormulaTextMax = 32766;

// The priority of an operator code (0 for none).
int16_t OperatorPriority(int16_t code);

// FormulaTokenNext on a text already bounded (length 0 to kFormulaTextMax).
int16_t TokenRead(const char* text, int length, int16_t mode, int* position, FormulaToken* token);

}  // namespace formula
