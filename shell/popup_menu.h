// The right-button popup menus.
#pragma once

#include <cstdint>

namespace shell {

// Mode 5 maps a command id to its row 1..5 of popup 1 (0 when it is none of
// them); the other modes build, show and destroy the popups.
int16_t PopupMenuRun(int16_t mode, int32_t position);

// Until the popups are built from the command table, the ids of rows 1..5 of
// popup 1 are set here (tests).
void PopupMenuRowIdsSet(const int32_t ids[5]);

}  // namespace shell
