// Shared between the palette and the primitives: releasing the interface
// fonts when the screen state is reset.
#pragma once

namespace display {
inline namespace core {
void ScreenFontsRelease();
}  // namespace core
}  // namespace display
