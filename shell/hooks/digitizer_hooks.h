// What the tablet digitizer asks of the modules above it: grain lines, the
// background plot's tick and the pattern-variable panel; the image tracing's
// menu bar, running command and view-redraw hooks.
#pragma once

namespace shell {

void DigitizerHooksRegister(bool on);

}  // namespace shell
