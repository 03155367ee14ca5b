// Stand-in for the mail reception of the outside library, held here until it
// is built: it receives nothing and says so.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

// Starts the mail reception over the owner window, titled title. Nothing can
// be received yet: shows that mail reception is not available and returns 1.
int16_t DllMailReceiveStartUp(platform::ui::Hwnd owner, const char* title, int16_t mode);

}  // namespace quarnel
