// Stand-in palette: fixed default colours for every index and the current
// drawing attributes (see palette.h).
#include "display/palette.h"

#include <type_traits>

#include "display/store_display_standin.h"

namespace display {

namespace {

using platform::ui::ColorRef;
using platform::ui::Rgb;

struct PaletteState {
  ColorRef custom = Rgb(0, 0, 0);
};

PaletteState palette;

// Defaults of indexes 0..32: the screen background, the element colours and
// the fixed group colours 19..28.
constexpr ColorRef kDefaults[33] = {
    Rgb(0, 0, 0),       Rgb(255, 255, 255), Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(0, 128, 255),
    Rgb(255, 255, 0),   Rgb(255, 0, 255),   Rgb(0, 255, 255),   Rgb(128, 128, 128), Rgb(192, 192, 192),
    Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(0, 0, 128),     Rgb(128, 128, 0),   Rgb(128, 0, 128),
    Rgb(255, 255, 255), Rgb(0, 128, 128),   Rgb(255, 128, 0),   Rgb(64, 64, 64),    Rgb(255, 0, 0),
    Rgb(0, 192, 0),     Rgb(0, 0, 255),     Rgb(255, 160, 0),   Rgb(160, 0, 160),   Rgb(0, 160, 160),
    Rgb(160, 96, 0),    Rgb(255, 128, 192), Rgb(96, 96, 255),   Rgb(128, 192, 0),   Rgb(200, 200, 200),
    Rgb(100, 100, 100), Rgb(255, 200, 200), Rgb(200, 255, 200),
};

constexpr ColorRef kGreys[6] = {
    Rgb(240, 240, 240), Rgb(212, 208, 200), Rgb(160, 160, 160),
    Rgb(128, 128, 128), Rgb(64, 64, 64),    Rgb(0, 0, 0),
};

}  // namespace

// The store's work files keep the same six shorts (DrawAttrsValues): both
// names must reach one set of attributes, or a drawing loaded from a file
// would not be the one drawn with.
static_assert(sizeof(DrawAttrs) == 6 * sizeof(int16_t) && std::is_standard_layout_v<DrawAttrs>);
DrawAttrs& DrawAttrsCurrent() { return *reinterpret_cast<DrawAttrs*>(DrawAttrsValues()); }

ColorRef PaletteColour(int16_t index) {
  if (index == kCustomColour) return palette.custom;
  if (index < 0) return index >= -6 ? kGreys[-index - 1] : kGreys[0];
  if (index > 32) index = static_cast<int16_t>(16 + (index - 16) % 16);
  return kDefaults[index];
}

void PaletteReset() {
  palette = PaletteState{};
  DrawAttrsCurrent() = DrawAttrs{};
}

}  // namespace display
