// The editing operations that the dimension and tools pages call, held here
// until they are built: each tells the user that the command is not
// available yet and answers as when cancelled (1), with nothing changed.
#pragma once

#include <cstdint>

#include "editing/dimension_settings.h"
#include "store/value_heap.h"

namespace editing {

// The dimension builder: type 1 to 5 from the points to the position, with
// the current dimension settings.
int16_t DimensionMake(int16_t type, const store::ValueHandle* points, int16_t pointCount,
                      store::ValueHandle position);
// What the last DimensionMake was asked to build (tests).
struct DimensionMakeCall {
  int calls = 0;
  int16_t type = 0;
  int16_t pointCount = 0;
  DimensionSettings settings;
};
DimensionMakeCall& DimensionMakeLastCall();

int16_t ToolSizesPieceRun(int16_t mode, const store::ValueHandle* values);
int16_t ToolOwnerMarksRun();
int16_t DimensionSetRun();
int16_t MarkSymbolMake(int16_t item, const store::ValueHandle* values);

}  // namespace editing
