// What the exchange imports need of the command layer and the editing tools
// (the placement point, grain lines, drill marks), registered at start-up.
#pragma once

namespace shell {

// On registers the exchange hooks, off empties them.
void ExchangeHooksRegister(bool on);

}  // namespace shell
