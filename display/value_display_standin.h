// Display services the value operations call (world-to-screen conversion,
// wheel paging, group picks, free-geometry drawing and the shown sizes),
// held here until the display subsystem is built.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/value_heap.h"

namespace display {

// Mode 1: world point to client pixels of the current view (each clamped to
// -32000..32000); mode 2 the other way.
void ViewWorldToScreen(int16_t mode, geometry::PointF* world, int16_t screen[2]);

// Carries out a wheel or middle-button code; 0 after a view change, 1 when
// nothing was done with the code.
int16_t ViewPageScroll(int16_t code, int16_t view, int16_t flag);

// Mode 4 / -4: every live element of work file 1 whose group is `group`, as
// a list of element references in *list and their number in *count.
void ElementPick(int16_t mode, int16_t view, int16_t group, store::ValueHandle* list, int16_t* count);

// Draws one free geometry in the current view and attributes.
void ElementDraw(int16_t kind, const float* points, const int16_t* counts);

// Mode 0: 1 when the grading size is shown in the current view.
int16_t ViewSizeVisible(int16_t mode, int16_t unused, int16_t size);

// How many free geometries were handed to ElementDraw since the last reset
// (tests).
int ElementDrawCount();
void ValueDisplayStandinReset();

}  // namespace display
