// Single text and line elements stored straight into the work file with
// the current drawing attributes (group 0), for tables and labels that
// commands write as they lay them out.
#pragma once

#include <cstdint>

namespace display {
inline namespace draw {

// A text element at (x, y): character height, width and pitch all `height`,
// angle 0, the alignments (1 left or bottom, 2 centred, 3 right or top)
// and the first `length` bytes of text (at most 255). The new element's
// number, 0 when nothing was stored.
int16_t TextElementAdd(float x, float y, float height, int16_t hAlign, int16_t vAlign,
                       const char* text, int16_t length);
// A line element from (x1, y1) to (x2, y2): its number, 0 when not stored.
int16_t LineElementAdd(float x1, float y1, float x2, float y2);

}  // namespace draw
}  // namespace display
