// Menu page 3 inside: one pass of an editing command with its collected
// values, split by groups over page_edit*.cpp, and the helpers they share.
// Tests drive a pass directly.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell::page_edit {

// A pass answers kDone (0: the command repeats from its repeat step) or
// anything else (the command ends).
inline constexpr int16_t kDone = 0;
inline constexpr int16_t kEnd = 1;

struct EditPass {
  CommandTriple triple;
  store::ValueHandle v[5];
};

// Steps after the input steps and the guard: the group's work, then the
// ending (a non-zero flag ends the command, else the step values are
// emptied and the command repeats). 1 or 0.
int16_t EditPassRun(EditPass& p);

// Groups of their own files.
int16_t PointEditGroup(EditPass& p);   // group 10 (page_edit_points.cpp)
int16_t GradedLinkGroup(EditPass& p);  // group 17 (page_edit_grading.cpp)
int16_t CurveToolGroup(EditPass& p);   // group 18 (page_edit_grading.cpp)

// Item i (1-based) of a value (a single value is its own item 1).
store::ValueHandle Item(store::ValueHandle v, int i);
// The element number of a reference of work file 1 (its first item), else 0.
int16_t ElementOf(store::ValueHandle v);
// A number value truncated to a whole number into out; false when it is no
// number or lies outside lo..hi (checked before the truncation, so that a
// huge number cannot wrap).
bool WholeNumberIn(store::ValueHandle v, int16_t lo, int16_t hi, int16_t& out);

}  // namespace shell::page_edit
