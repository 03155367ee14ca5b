// The commands of the macro page that exist for macros: points offset by
// typed amounts and reflected (group 6) with the ask-and-branch, symbols
// named, tested, forgotten and computed (group 16), points matched along
// seams (group 17), the confirmation (group 11), the remembered pick
// positions moved (group 19) and picks forgotten inside a box (group 4,
// item 6). Each takes its item and the values its input steps collected;
// symbol names and labels are asked by the command itself and written into
// the line without their "@", so that playing hands them over unreplaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace macros {

// The groups of page 10 these commands belong to.
enum MacroCommandGroup : int16_t {
  kGroupForgetBox = 4,  // item 6
  kGroupPoints = 6,
  kGroupControl = 7,
  kGroupConfirm = 11,
  kGroupCombination = 12,
  kGroupConstruct = 15,
  kGroupSymbols = 16,
  kGroupMatch = 17,
  kGroupPickMove = 19,
  kGroupTextSlots = 20,
};
inline constexpr int16_t kForgetBoxItem = 6;

// Runs (group, item) of the command set, the control commands, the
// construction and combination commands; the rest of the page's commands
// that are not built yet tell the user so. 1 (the command is finished).
int16_t MacroCommandGroupsRun(int16_t group, int16_t item, const store::ValueHandle* values,
                              int16_t count);

// 0 done, 1 refused (the command result stays empty).
int16_t MacroPointCommands(int16_t item, const store::ValueHandle* values, int16_t count);
int16_t MacroSymbolCommands(int16_t item, const store::ValueHandle* values, int16_t count);
int16_t MacroMatchPointCommands(int16_t item, const store::ValueHandle* values, int16_t count);
// The notches, above the macros, place the marks of match item 5: the seam
// chain, the elements crossing it, the chain the marks go on, the length
// added and the reference point; 0 when marks were placed. Registered by
// the shell at start-up; without it item 5 tells the user it is not
// available.
using MacroMatchMarksHook =
    std::function<int16_t(store::ValueHandle seam, store::ValueHandle crossing,
                          store::ValueHandle chain, float added, store::ValueHandle reference)>;
void MacroMatchMarksSet(MacroMatchMarksHook hook);
int16_t MacroPickPositionMove(int16_t item, const store::ValueHandle* values, int16_t count);
int16_t MacroConfirm();
int16_t MacroForgetInBox(const store::ValueHandle* values, int16_t count);

// The arithmetic of the commands, for their callers and tests.
// The value rounded to n decimals, half away from zero, in double for any
// value (no 16-bit step that would overflow).
double MacroRoundDecimals(double value, int decimals);
// The n - 1 points that divide a..b into n equal parts, from a.
std::vector<geometry::PointF> MacroDividePoints(geometry::PointF a, geometry::PointF b, int n);
// Position p (1..count) moved by k, once round the list.
int MacroListOffsetPosition(int p, int k, int count);
// The most points a division or a collection of digitised points may make:
// what a symbol's list value in the node file holds.
inline constexpr int kMacroPointsMax = 500;

}  // namespace macros
