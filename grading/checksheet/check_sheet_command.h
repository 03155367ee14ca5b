// The check-sheet commands of the editing page: the value screen and its
// loop, new / save as / open, element names on and off, and naming an
// element from a macro line.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace grading {

// The commands 1 to 10 (see the .cpp); the values are the two collected by
// the menu command's input steps (command 10 only).
int16_t CheckSheetCommand(int16_t item, const store::ValueHandle* values);

// The value loop: the value screen shown until the user leaves it, the
// working copy written after every action.
void CheckSheetValuesRun();

// The same loop on the grading check sheet that grading formulas read,
// kept in the working copy "$$temp.grn": leaving it, cancelled or not,
// marks that copy to be packed with the pattern. 0.
int16_t GradingSheetRun();

// The action loop of the items that change the pattern (1 "modify", 2
// "aijirs", 3 "nuisro").
void CheckSheetActionsRun(int16_t type);

// The pattern-variable panel around the two loops: hidden (mode 11) at the
// start and shown again (mode 12) at the end. The variables register their
// panel at start-up; without one nothing is hidden.
using CheckSheetVarPanel = int16_t (*)(int16_t mode);
void CheckSheetVarPanelSet(CheckSheetVarPanel panel);
// The registered panel (the grading status panel hides it too); nullptr
// without one.
CheckSheetVarPanel CheckSheetVarPanelGet();

}  // namespace grading
