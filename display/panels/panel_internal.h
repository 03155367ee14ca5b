// Helpers shared by the panel files (items, wait, painting, moves, input,
// forms); not for other modules.
#pragma once

#include <cstdint>

#include "display/panels/panels.h"

namespace display::panel_detail {

// Copies at most n bytes of text (stopping at a zero byte) into out and
// zero-fills out up to size; returns the bytes copied.
int16_t TextCopyBounded(char* out, int size, const char* text, int n);
// A real printed "%-20.3f" (mode 2), "%-20.8f" (3) or "%-20.2f" (4), cut at
// its first blank, trailing zeros and then a trailing point dropped; returns
// the length (out holds at least 24 bytes).
int16_t NumberTextFormat(int16_t mode, float value, char* out);
// Reads a real from the first length bytes; 1 when nothing can be read.
int16_t NumberTextRead(const char* text, int16_t length, float* value);
float FloatFromBits(int32_t bits);
int32_t FloatToBits(float value);
// The text colour of form colour codes 1..7 (10, 12, 14, 9, 11, 13, 15).
int16_t ColourCodePalette(int16_t code);

// The save-under picture of a slot (window pixels); 1 when the slot holds none.
int16_t SaveSlotRect(int16_t slot, int16_t* rect);
// Copies a window rectangle between the screen and the slot's bitmap
// (toScreen true: bitmap to screen).
void SaveSlotCopy(int16_t slot, int16_t left, int16_t top, int16_t right, int16_t bottom,
                  bool toScreen);
void SaveSlotRectMove(int16_t slot, int16_t dx, int16_t dy);
// The effective origin (drawing origin) of the panels.
void EffectiveOriginGet(int16_t* x, int16_t* y);
void EffectiveOriginSet(int16_t x, int16_t y);
// The window metrics the panels use.
int16_t ClientWidth();
int16_t ClientBottom();
int16_t AreaTop();
int16_t AreaBottom();
// Window pixel rectangle of a cell run relative to the panel origin.
void CellRect(int16_t row, int16_t column, int16_t width, int16_t* rect);
// The item hit by a cell (panels 1..64, items without text skipped);
// false when none.
bool ItemAtCell(int16_t row, int16_t column, int16_t* panel, int16_t* item, PanelItem* record);

// The field edit in progress (a clicked field): the text a focus move takes
// with it, storing it into the field being left; false when no edit runs.
void EditBufferSet(const char* text, int16_t length);
bool EditCommit();
bool EditActive();
// A left click that ended the input of a field (outside it) is kept for the
// wait of the panels, which takes it as its next input: a click on a button
// while a field is being filled in acts on that button.
bool FieldEndClickWaiting();
bool FieldEndClickTake(int16_t position[2]);
void FieldEndClickForget();
// The codes of the Escape key in the input of the panels: the key itself,
// and the character it types.
inline constexpr int16_t kEscapeKeyCode = 31;
inline constexpr int16_t kEscapeCharCode = 32;
// Escape pressed while a field was being filled in leaves the whole form,
// not only that field: the walk through the fields stops and the wait of the
// panels ends as for Escape pressed on the form.
bool FieldEscapeWaiting();
bool FieldEscapeTake();

void ItemsStateReset();
void PaintStateReset();
void MovesStateReset();
void InputStateReset();
void FormStateReset();

}  // namespace display::panel_detail
