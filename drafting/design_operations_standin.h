// The design operations of the design page that run their own prompts and
// loops, held here until the drafting operations are built. Each tells the
// user that the command is not available yet and answers 1 (ends, nothing
// changed).
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace drafting {

// Cut-and-open of a piece, variants 1 to 5.
int16_t PieceCutOpenRun(int16_t variant, int16_t item, const store::ValueHandle* values);
int16_t TuckRun(int16_t item);
int16_t SpreadLinesRun(int16_t item);
int16_t DartRotateRun();
int16_t DartDragRotateRun();

}  // namespace drafting
