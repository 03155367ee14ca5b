// The help display of the outside library Quarnel: the help of one command,
// read from a help file (a private-profile file) and shown beside the
// control it belongs to.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

// The help record: the command number h, the key of the help's title
// (h x 10), the key of its text (h x 10 + 1) and 0.
struct HelpRecord {
  int32_t command = 0;
  int32_t titleKey = 0;
  int32_t textKey = 0;
  int32_t reserved = 0;
};

// Shows the help kept in section [HELP] of the help file under the
// record's keys (the two characters \n in a text stand for a line break)
// in a box over `window`; the control's screen rectangle is where the user
// looked. Without a text for the command the box says that there is no
// help for it. 0, or 1 for a null record or path.
int16_t QuarnelHelpDisplay(platform::ui::Hwnd window, const HelpRecord* record,
                           const char* helpPath, const platform::ui::Rect& control);

}  // namespace quarnel
