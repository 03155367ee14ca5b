// The display's handlers in the modules below it: its part in the store's
// announcements, the work file a window shows, the windows of the
// view-state block, the lines of a text as drawn and the neighbours at a
// joint picked on the screen.
#pragma once

namespace display {

void HandlersRegister();

}  // namespace display
