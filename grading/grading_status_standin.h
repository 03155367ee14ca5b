// Stand-in for the grading status panel as the main window procedure calls it.
#pragma once

#include <cstdint>

namespace grading {

// 0 when the grading status panel took the left click at point (client
// pixels); there is no panel yet, so never (1).
int16_t GradingStatusClick(const int16_t point[2]);
// 11 hides the panel, 12 the size bar is active again, 13 shows it again
// after a repaint; nothing to show yet.
int16_t GradingStatusDisplay(int16_t code);
// Shows (1) or hides (-1) the grading status: not available yet, the user
// is told (answers 1).
int16_t GradingStatusCommand(int16_t mode, int16_t flag);

}  // namespace grading
