// The prompt-line and status-field faces, held here until the display
// subsystem brings them: plain fills and texts at the bottom of the main
// window, without the skin's face bitmaps.
//
// Calls up: shell/input_state.h (client size).
#include "display/button_face_standin.h"

#include "display/screen_palette.h"
#include "shell/input_state.h"

namespace display {

int16_t ScreenButtonFaceDraw(int16_t mode, int16_t area, int16_t field, const char* text,
                             int16_t length, int16_t colour)
{
    const shell::ScreenMetrics& m = shell::ScreenMetricsCurrent();
    int16_t left = 2;
    const int16_t top = static_cast<int16_t>(m.clientHeight - 58);
    int16_t right = static_cast<int16_t>(m.clientWidth * 8 / 10);
    const int16_t bottom = static_cast<int16_t>(m.clientHeight - 34);
    if (area != 1) {
        left = static_cast<int16_t>(right + (field - 1) * 10 * 12);
        right = static_cast<int16_t>(left + 10 * 12);
    }
    if (mode == 2)
        return ScreenRectFill(left, top, right, bottom, 15);
    if (mode == 1 && text && length > 0)
        return ScreenTextAt(text, length, static_cast<int16_t>(left + 4), static_cast<int16_t>(top + 3),
                            colour < 0 ? 0 : colour);
    return 0;
}

}  // namespace display
