// Stand-in for the text element drawing of the display (stroke-font and
// outline texts with their font choice are not built yet): a text is shown
// as a placeholder mark at its anchor point, so it can be seen and picked.
#pragma once

#include <cstdint>

namespace display {
inline namespace draw {

// data: the nine floats of the text geometry (anchor first); record: the
// text's counts and bytes. Returns the test result of the placeholder.
int16_t TextElementDraw(const float* data, const int16_t* record);

// A short label at a world point in the window's interface font (the stroke
// font texts are not built yet): horizontal alignment 1 left, 2 centre, 3
// right of the point; vertical 1 above, 2 centred, 3 below; the element
// colour number as for every element. Nothing in a test pass.
void LabelTextDraw(float x, float y, int16_t hAlign, int16_t vAlign, int16_t heightPixels,
                   const char* text, int16_t length, int16_t colour);

}  // namespace draw
}  // namespace display
