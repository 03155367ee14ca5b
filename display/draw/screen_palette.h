// The screen palette (palette index -> RGB colour), the pen style and rubber
// line width of the screen primitives, the two interface fonts, and the
// primitives that paint the main window in palette colours: rectangles,
// lines, bevels, button and shadow boxes, texts at cells and pixels, text
// extents, pixels, the inverting polyline, the clearing of cells and of the
// drawing area, and bitmap files painted into the window.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace display {
inline namespace core {

inline constexpr int16_t kCustomColour = -99;
inline constexpr int16_t kPolylineEnd = -9999;  // x of the pair that ends a polyline list
inline constexpr int16_t kPolylineLift = 9999;  // x of the pair that lifts the pen
inline constexpr int16_t kTextExtentMaxHeight = 17;

// The colour of a palette index: indexes above 32 fold onto 16..31, 0..5 and
// 9..17 are the user's colour settings, -99 the custom colour, other unknown
// negatives black.
platform::ui::ColorRef PaletteColour(int16_t index);
// Basic text colour codes 1..7 (red, green, yellow, blue, magenta, cyan,
// white); black otherwise.
platform::ui::ColorRef PaletteBasicColour(int16_t code);
int16_t PaletteCustomSet(int16_t red, int16_t green, int16_t blue);

// -1 (0xFFFF) solid, 0x9999 dotted, 0xF18F dash-dot, 0xE667 dash-dot-dot,
// any other value used as the pen style itself.
int16_t ScreenPenStyleSet(int16_t style);
int16_t ScreenPenStyleGet();
void RubberLineWidthSet(int16_t width);
int16_t RubberLineWidthGet();

int16_t ScreenRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t ScreenRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t ScreenRectDraw(int16_t flag, int16_t left, int16_t top, int16_t right, int16_t bottom,
                       int16_t colour);
int16_t ScreenLineDraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
int16_t ScreenPixelSet(int16_t x, int16_t y, int16_t colour);
int16_t ScreenBevelDraw(int16_t left, int16_t top, int16_t right, int16_t bottom, float width,
                        int16_t light, int16_t dark, int16_t face);
int16_t ScreenButtonBox(int16_t inset, int16_t left, int16_t top, int16_t right, int16_t bottom,
                        int16_t face);
int16_t ScreenShadowBox(int16_t mode, int16_t left, int16_t top, int16_t right, int16_t bottom,
                        int16_t direction, int16_t depth, int16_t face, int16_t shadow);
int16_t ScreenTextAtCell(int16_t row, int16_t column, int16_t colourCode, const char* text,
                         int16_t maxLength);
int16_t ScreenTextAt(const char* text, int16_t maxLength, int16_t x, int16_t y, int16_t colour);
int16_t ScreenTextExtent(const char* text, int16_t length, int16_t* width, int16_t* height);
int16_t ScreenTextExtentAlt(const char* text, int16_t length, int16_t* width, int16_t* height);
// Pairs of shorts: x -9999 ends the list, x 9999 lifts the pen. Drawn
// inverting, so the same list drawn twice restores the pixels.
int16_t ScreenXorPolyline(const int16_t* points, int16_t colour);
int16_t ScreenCellsClear(int16_t mode, int16_t row, int16_t column, int16_t count);
int16_t ScreenDrawAreaClear();
// The pixel height the interface font (slot 0) or the second font (slot 1)
// gets for a size (see ScreenFontCreate); the font itself is then made.
int16_t ScreenFontCreate(float size);
int16_t ScreenFontAltCreate(float size);
int16_t ScreenFontHeight(int16_t slot);
// The interface font (slot 0) or the second font (slot 1) itself, for
// windows that show text in it (the entry box); 0 before it is made.
platform::ui::Hgdi ScreenFontHandle(int16_t slot);
// Deletes both interface fonts (the window going away, or a reset).
void ScreenFontsRelease();

// Paints the bitmap file stretched into the rectangle of the main window;
// nothing while the window is minimised or the rectangle is empty. 0, or 1
// when the file cannot be read.
int16_t BitmapFilePaint(const char* path, int16_t left, int16_t top, int16_t right, int16_t bottom);

// Start-up state: custom colour black, solid pen, rubber width 1, no fonts.
void ScreenPaletteReset();

}  // namespace core
}  // namespace display
