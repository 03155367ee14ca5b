// The parts of the information page that tests reach on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell::page_info {

// One pass with the collected values: 0 another pass, 1 finished.
int16_t InfoPassRun(const CommandTriple& t, store::ValueHandle* v);
// The manual of an item of group 7 and its opening from the program folder
// (0 opened; 1 missing or no program to open it, after a notice).
const char* ManualName(int16_t item);
int16_t ManualOpen(int16_t item);
// The points the element dump marks (at most 128) and the mark colour of the
// index-th element of a pass (0-based).
std::vector<geometry::PointF> DumpPoints(int16_t kind, const float* rec, const int16_t* aux);
int16_t DumpColour(int index);

}  // namespace shell::page_info
