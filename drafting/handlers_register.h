// The drafting module's handlers in the modules below it: the curve ruler's
// template reader and shape chooser, and the point drag editor that the
// ruler, the corner cut and the fitted curve hand their points to.
#pragma once

namespace drafting {

// Registers them (on) or takes them away again.
void HandlersRegister(bool on);

}  // namespace drafting
