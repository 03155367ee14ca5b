// The screen skin: the BMP pictures of the folder "g_bmp" that the program
// draws its own panels, buttons, fields, frames, separators, title bars and
// toolbar from, loaded once at start-up, and the routines that compose the
// widgets from three slices or a 3 x 3 frame.
#pragma once

#include <cstdint>

namespace display {

constexpr int kSkinBitmapMax = 300;
constexpr int kSkinNameMax = 20;
constexpr int kSkinStartupCount = 74;

// Loads the 74 pictures of the skin; 0, or 1 at the first failure.
int16_t SkinLoad();
// Loads g_bmp\name.bmp into the next slot; 0 or 1.
int16_t SkinBitmapLoad(const char* name);
// Frees every loaded picture; 1 when none is loaded, else 0.
int16_t SkinFree();
// Paints a loaded picture stretched into the rectangle; 1 when not loaded.
int16_t SkinBitmapShow(const char* name, int16_t left, int16_t top, int16_t right, int16_t bottom);
// Panel-relative; paints g_bmp\name.bmp from disk; 1 when the file is missing.
int16_t SkinBitmapPaint(const char* name, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t SkinThreePartDraw(int16_t vertical, int16_t relative, int16_t left, int16_t top,
                          int16_t right, int16_t bottom, const char* name1, int16_t w1, int16_t h1,
                          const char* name2, int16_t w2, int16_t h2, const char* name3, int16_t w3,
                          int16_t h3);
// Types: 1 command, 2 menu, 3 menu with its label at x 8, 4 command with a
// focus frame, 5 menu with a focus frame, 0 flat white, negative flat of that
// colour. States: 0 normal, 1 down, 2 over.
// The text in textColour (-2: the skin's own text colour).
int16_t SkinButtonDraw(int16_t type, int16_t state, int16_t left, int16_t top, int16_t right,
                       int16_t bottom, const char* text, int16_t length, int16_t textColour = -2);
// Kinds: 1 "GD_REdit", 2 "GD_SEdit", 3 a plain field.
int16_t SkinEditFrameDraw(int16_t kind, int16_t left, int16_t top, int16_t right, int16_t bottom,
                          const char* text, int16_t length, int16_t textColour = -2);
int16_t SkinFrameDraw(int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t SkinSeparatorDraw(int16_t vertical, int16_t left, int16_t top, int16_t right,
                          int16_t bottom);
int16_t SkinTitleDraw(int16_t left, int16_t top, int16_t right, const char* text, int16_t length);
int16_t SkinPixelSample(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title,
                        int16_t length);
// Widens a dialog box drawn by SkinPixelSample to newRight and newBottom:
// the new part gets the face, the title bar runs over the whole width and
// the shade moves to the new edges; what is drawn inside the old box stays.
int16_t SkinDialogWiden(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t newRight,
                        int16_t newBottom, const char* title, int16_t length);

// Number of pictures loaded (tests and the toolbar).
int SkinBitmapCount();
// Forgets the loaded pictures without freeing them (tests start clean).
void SkinReset();

}  // namespace display
