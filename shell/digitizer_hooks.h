// What the tablet digitizer asks of the modules above it: grain lines, the
// background plot's tick and the pattern-variable panel.
#pragma once

namespace shell {

void DigitizerHooksRegister(bool on);

}  // namespace shell
