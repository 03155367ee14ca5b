// The editing operations that the tools page calls, held here
// until they are built: each tells the user that the command is not
// available yet and answers as when cancelled (1), with nothing changed.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

int16_t ToolSizesPieceRun(int16_t mode, const store::ValueHandle* values);
int16_t ToolOwnerMarksRun();
int16_t MarkSymbolMake(int16_t item, const store::ValueHandle* values);

}  // namespace editing
