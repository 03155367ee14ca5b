// The screen and panel drawing services of the main window that the skin
// and other shell code draw with: fills, frames, texts and lines in palette
// colours, the origin of the in-window panels, the custom colour and
// painting a bitmap file.
#pragma once

#include <cstdint>

namespace display {

// 0 sets the panel origin to (point[0], point[1]); 1 shifts the rectangle
// point[0..3] by it; 5 returns the origin in point[0..1]. Returns 0.
int16_t PanelOrigin(int16_t mode, int16_t* point);

int16_t ScreenRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t ScreenRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t ScreenTextAt(const char* text, int16_t length, int16_t x, int16_t y, int16_t colour, int16_t mode);
int16_t ScreenTextExtent(const char* text, int16_t length, int16_t* width, int16_t* height);
int16_t ScreenLineDraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

// The same as the screen forms, shifted by the panel origin.
int16_t PanelRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t PanelRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t PanelTextAt(const char* text, int16_t length, int16_t x, int16_t y, int16_t colour);

// Sets the colour that palette index -99 stands for.
int16_t PaletteCustomSet(int16_t red, int16_t green, int16_t blue);

// Paints the bitmap file stretched into the rectangle of the main window;
// nothing while the window is minimised. 0, or 1 when the file cannot be read.
int16_t BitmapFilePaint(const char* path, int16_t left, int16_t top, int16_t right, int16_t bottom);

// Origin (0, 0) and custom colour black again (tests).
void ScreenDrawReset();

}  // namespace display
