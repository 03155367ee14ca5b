// The calculator of the variable panel: an entry line and a keypad drawn
// below the variable rows (or alone). Expressions are built from keys, typed
// characters, variable values, functions, fractions and measures taken on
// the pattern, worked out by the formula language with the variables' names,
// and handed to the number the running command waits for or kept as a
// formula variable. Ctrl and Shift together show and hide it.
#pragma once

#include <cstdint>

namespace macros {

inline constexpr int kVarCalcEntryMax = 255;

// The extra rows shown below the keypad.
enum VarCalcToolMode : int16_t {
  kVarCalcToolsNone = 0,
  kVarCalcToolsMeasure = 1,
  kVarCalcToolsFunctions = 2,
  kVarCalcToolsFractions = 3,
};

struct VarCalcState {
  int16_t shown = 0;
  char entry[kVarCalcEntryMax + 1] = {};
  int16_t length = 0;
  int16_t resultFlag = 0;  // 1: the entry holds the last result
  int16_t toolMode = kVarCalcToolsNone;
  int16_t typedLength = 0;  // text typed on the prompt line (kept by the shell)
  int16_t skipCount = 0;    // typed characters left alone after a hand-over
};
VarCalcState& VarCalc();

// Actions of VarCalcRun.
enum VarCalcAction : int16_t {
  kVarCalcReset = 0,
  kVarCalcClick = 1,   // a = cell kind, b = index
  kVarCalcTyped = 2,   // a = the character; 1 when taken
  kVarCalcSwitch = 3,  // 1 when refused
};
int16_t VarCalcRun(int16_t action, int16_t a, int16_t b);

// Operations of VarCalcEntryOp.
enum VarCalcEntryOpCode : int16_t {
  kVarCalcClear = 0,
  kVarCalcAppend = 1,
  kVarCalcBackspace = 2,
  kVarCalcClearEntry = 4,
  kVarCalcSign = 5,
  kVarCalcEvaluate = 6,
  kVarCalcEvaluateHand = 7,
  kVarCalcHand = 8,
};
// 0; 1 when an append was refused (the entry is full: beep).
int16_t VarCalcEntryOp(int16_t op, const char* text, int16_t length);

// Cell kinds of the calculator in the panel's cell table.
enum VarCalcCellKind : int16_t {
  kVarCalcCellEntry = 9,
  kVarCalcCellKey = 10,
  kVarCalcCellFunction = 11,
  kVarCalcCellTool = 12,
  kVarCalcCellMeasure = 13,
  kVarCalcCellName = 14,
  kVarCalcCellFraction = 15,
};
// Draws the calculator cells from panel row `top`, column `column`.
void VarCalcDraw(int16_t top, int16_t column);
// The panel rows the tools add below the keypad (0, 1 or 2).
int16_t VarCalcToolRows();

}  // namespace macros
