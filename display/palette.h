// The drawing palette and the current drawing attributes.
//
// Stand-in: the palette's screen colour slots come from the environment
// settings once the display is built; until then every index has a fixed
// default colour, and the current drawing attributes are the six shorts the
// store's display stand-in keeps (DrawAttrsValues) (docs/stand-ins.md).
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace display {

// The current drawing attributes that new elements take, six shorts in the
// order the work files store them.
struct DrawAttrs {
  int16_t size = 43;      // grading size
  int16_t colour = 7;     // palette index
  int16_t penKind = 1;    // pen kind; for a point its mark kind, for a decorative line its sub-style
  int16_t lineStyle = 1;  // 1 solid, 2 dotted, 3 dash-dot, 4 dash-dot-dot; 101..255 decorative lines
  int16_t lineWidth = 0;
  int16_t group = 0;      // group number, 0 none
};

// The one set of current drawing attributes.
DrawAttrs& DrawAttrsCurrent();

// The custom colour index.
inline constexpr int16_t kCustomColour = -99;

// The RGB colour of a palette index: 0..32 from the palette, higher indexes
// folded onto 16..31, -99 the custom colour, -1..-6 the interface greys.
// Never fails.
platform::ui::ColorRef PaletteColour(int16_t index);

// Back to the start-up attributes and palette (tests).
void PaletteReset();

}  // namespace display
