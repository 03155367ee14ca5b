// Stand-in for the tracing over the pictures: the figure points of a click
// in the picture window, and the tools, dialogs, work files and layout of
// the trace screen's buttons and menu tools.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace digitize {

// A button or menu tool of the tracing (colour, width, the nested commands,
// grain line, notch, the dialogs, work saves, piece assignment): the prompt
// line says tracing is not available yet and the button is shown released.
void TraceToolRun(int16_t action);

}  // namespace digitize
