// Palette resolution, the basic text colours, the custom colour, the pen
// style of the screen primitives and the rubber line width.
// The user's colour settings are the store's environment block.
#include "display/draw/screen_palette.h"

#include "store/environment/environment_settings.h"

namespace display {
// Maps palette indexes to RGB colours, taking some from the user's environment settings and the
// others from fixed values. A single static state holds the custom colour, the pen style and the
// rubber line width; the setters change it and the drawing code reads it through the getters.
// Settings are looked up at each call, so a changed user colour takes effect at the next lookup.
inline namespace core {

namespace {

using platform::ui::ColorRef;
using platform::ui::Rgb;

// Fixed colours of palette indexes 18..32.
constexpr ColorRef kFixedHigh[15] = {
    Rgb(153, 102, 255), Rgb(255, 153, 51),  Rgb(33, 255, 102),  Rgb(204, 102, 153),
    Rgb(255, 153, 102), Rgb(255, 204, 153), Rgb(204, 102, 255), Rgb(255, 51, 153),
    Rgb(153, 255, 102), Rgb(33, 66, 255),   Rgb(255, 204, 51),  Rgb(255, 255, 255),
    Rgb(0, 0, 0),       Rgb(255, 153, 204), Rgb(0, 255, 204),
};

// Windows pen styles of the line patterns the callers pass.
constexpr int16_t kPatternSolid = -1;  // 0xFFFF
// The cast makes the constant negative (-26215), as the same bits are in an int16_t argument.
// Compared as plain 0x9999 it would never match.
constexpr int16_t kPatternDot = static_cast<int16_t>(0x9999);
constexpr int16_t kPatternDashDot = static_cast<int16_t>(0xF18F);
constexpr int16_t kPatternDashDotDot = static_cast<int16_t>(0xE667);

// These defaults are also the state that ScreenPaletteReset restores.
struct PaletteState {
  ColorRef custom = Rgb(0, 0, 0);
  int16_t penStyle = 0;
  int16_t rubberWidth = 1;
};

PaletteState& Palette() {
  static PaletteState state;
  return state;
}

// The mask keeps the three colour bytes and drops whatever the setting holds above them.
ColorRef Setting(int index) {
  return static_cast<ColorRef>(store::Environment().screenColours[index]) & 0xFFFFFF;
}

}  // namespace

ColorRef PaletteColour(int16_t index) {
  // Index 33 becomes 17, 47 becomes 31 and 48 becomes 16. The folding comes first, so a result of
  // 16 or 17 is then read from the user's settings.
  if (index > 32) index = static_cast<int16_t>(16 + index % 16);
  if (index >= 0 && index <= 5) return Setting(index);
  if (index >= 9 && index <= 17) return Setting(index);
  switch (index) {
    case 6: return Rgb(81, 95, 129);
    case 7: return Rgb(34, 34, 34);
    case 8: return Rgb(128, 128, 128);
    case -1: return Rgb(223, 227, 235);
    case -2: return Rgb(0, 0, 0);
    case -3: return Rgb(128, 128, 128);
    case -4: return Rgb(255, 255, 255);
    case -5: return Rgb(255, 255, 255);  // the button highlight of the platform's look
    case -6: return Rgb(220, 220, 220);
    case kCustomColour: return Palette().custom;
    default: break;
  }
  if (index >= 18 && index <= 32) return kFixedHigh[index - 18];
  return Rgb(0, 0, 0);
}

ColorRef PaletteBasicColour(int16_t code) {
  switch (code) {
    case 1: return Rgb(255, 0, 0);
    case 2: return Rgb(0, 255, 0);
    case 3: return Rgb(255, 255, 0);
    case 4: return Rgb(0, 0, 255);
    case 5: return Rgb(255, 0, 255);
    case 6: return Rgb(0, 255, 255);
    case 7: return Rgb(255, 255, 255);
    default: return Rgb(0, 0, 0);
  }
}

int16_t PaletteCustomSet(int16_t red, int16_t green, int16_t blue) {
  // Only the low byte of each part counts, so 256 becomes 0 rather than 255.
  Palette().custom = Rgb(red & 0xFF, green & 0xFF, blue & 0xFF);
  return 0;
}

// A value that is none of the four patterns is stored as it is; the drawing code falls back to a
// solid pen when it lies outside 0..5.
int16_t ScreenPenStyleSet(int16_t style) {
  int16_t s = style;
  if (style == kPatternSolid)
    s = 0;
  else if (style == kPatternDot)
    s = 2;
  else if (style == kPatternDashDot)
    s = 3;
  else if (style == kPatternDashDotDot)
    s = 4;
  if (s != Palette().penStyle) Palette().penStyle = s;
  return 0;
}

int16_t ScreenPenStyleGet() { return Palette().penStyle; }
void RubberLineWidthSet(int16_t width) { Palette().rubberWidth = width; }
int16_t RubberLineWidthGet() { return Palette().rubberWidth; }

void ScreenPaletteReset() {
  // The fonts are kept outside this state, so they need a release of their own.
  Palette() = PaletteState{};
  ScreenFontsRelease();
}

}  // namespace core
}  // namespace display
