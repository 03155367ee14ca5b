// What the armhole and sleeve tool asks of the modules above it: the drag
// input of the editing commands and their element transform.
#pragma once

namespace shell {

void SleeveHooksRegister(bool on);

}  // namespace shell
