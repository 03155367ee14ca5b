// The button faces of the prompt line and the status fields, held here until
// the display subsystem draws them with its skin faces.
#pragma once

#include <cstdint>

namespace display {

// Mode 2 clears and mode 1 writes a text on a face: area 1 the prompt line,
// area 2 field n of the status line. Returns 0.
int16_t ScreenButtonFaceDraw(int16_t mode, int16_t area, int16_t field, const char* text,
                             int16_t length, int16_t colour);

}  // namespace display
