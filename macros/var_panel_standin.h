// Stand-in for the pattern-variable panel and its calculator as the main
// window procedure calls them.
#pragma once

#include <cstdint>

namespace macros {

// 0 when the variable panel took the left click at point (client pixels);
// there is no panel yet, so never (1).
int16_t VarPanelClick(const int16_t point[2]);
// 11 hides the panel, 12 shows it again; nothing to hide yet.
int16_t VarPanelDraw(int16_t code);
// Mode 2: 1 when the variable calculator took the typed character (never
// yet); mode 3 opens it (nothing yet); mode 0 resets it. Returns 0 otherwise.
int16_t VarCalcRun(int16_t mode, int16_t character, int16_t unused);

}  // namespace macros
