// The measurement calculator of the system page: it combines the last value
// (store/elements/last_value.h) with a typed number, keeps it in and fetches it from
// eight named registers, and runs an in-window calculator panel that can
// also measure lengths and distances in the pattern.
//
// "$$regist.par" holds the register names: no floats, 8 records of 6 bytes
// (registers 1 to 8, blank-padded), no shorts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/values/value_heap.h"

namespace editing {

inline constexpr int kRegisterCount = 8;
inline constexpr int kRegisterNameBytes = 6;
inline constexpr int kCalculatorEntryMax = 5;       // characters of a number typed on the panel
inline constexpr int16_t kCalculatorEntryEnd = 58;  // the key that ends a number entry
inline constexpr int16_t kCalculatorEquals = 5;

// Items 1 to 9 on a and x: add, subtract, multiply, divide, power, square
// root of x, sine, cosine and tangent of x degrees. 0 with the result; 1
// when refused (x = 0 for items 4 and 5, x < 0 for item 6, another item).
int16_t CalculatorApply(int16_t item, float a, float x, float& result);
// x degrees in radians, with the value of pi the calculator has always used.
float CalculatorRadians(float degrees);

struct RegisterNames {
  char name[kRegisterCount][kRegisterNameBytes];
};
// Reads "$$regist.par": 0, or 1 when it cannot be read (all names blank).
int16_t RegisterNamesRead(RegisterNames& names);
int16_t RegisterNamesWrite(const RegisterNames& names);
// A text field's content as a register name: cut to 6 bytes, blank-padded.
void RegisterNameSet(RegisterNames& names, int register_, const char* text, int length);

// The calculator panel's state: operand A, operand B, the result and the
// spare, the pending operator, which operand takes what is entered, and
// the number being typed.
struct CalculatorPanel {
  float a = 0, b = 0, result = 0, spare = 0;
  int16_t pending = 0;
  bool onB = false;
  std::string entry;
  float& Current() { return onB ? b : a; }
};
// One key of the panel: the item that closed it and the five state shorts
// (1 measuring keys, 2 operator keys, 3 number entry, 4 the memory key).
// registers: the eight registers; memory: asks the register to store A in
// (0 when none). 1 when the key ends the panel, else 0.
int16_t CalculatorPanelKey(CalculatorPanel& panel, int16_t item, const int16_t states[5],
                           float* registers, const std::function<int16_t()>& memory);

// The system page's group 1: items 1 to 9 combine the last value with the
// number step values[0] (items 7 to 9 leave the radians in it), 10 stores
// the last value in a register, 11 recalls one, 12 runs the panel. 0 done;
// 1 finished, abandoned or refused.
int16_t CalculatorRun(int16_t item, const store::ValueHandle* values);

}  // namespace editing
