// Stand-in for the image-trace mode's share of the mouse and keyboard.
#pragma once

#include <cstdint>

namespace digitize {

// 0 when the trace mode took the left click (it still becomes a mouse
// event); -1 while the mode is off, which it always is yet.
int16_t ImageTraceOnLeftButton(const int16_t point[2]);
// Forwarded input of the trace mode; nothing happens while it is off.
void ImageTraceOnMouseMove(const int16_t point[2]);
void ImageTraceOnRightButton(const int16_t point[2]);
void ImageTraceOnChar(int16_t character);

}  // namespace digitize
