// The in-window panels as the sleeve tool's screens build and wait on them.
#pragma once

#include <cstdint>
#include <string>

namespace sleeve {

// One item of a panel at a text-grid cell (style 0 plain, otherwise drawn
// as a skin button or field).
void PanelCellAdd(int16_t panel, int16_t row, int16_t column, int16_t width,
                  const std::string& text, int16_t style = 1);

// Waits on the panels built: true with the panel and the item answered
// (0 when nothing was chosen); false when the answer was a command (the
// wheel, the middle button, a menu command), which has been carried out and
// after which the caller shows its screen again.
bool PanelAnswerWait(int16_t& panel, int16_t& item);

}  // namespace sleeve
