// What the plot layout screen's panels share: the screen's message lines,
// cells and labels laid out on the panel, and the panel's size.
#pragma once

#include <cstdint>
#include <string>

#include "messages/message_text.h"

namespace plot::screenparts {

inline constexpr int16_t kItemAppend = 1;  // PanelItemAdd
inline constexpr int16_t kSaveSlot = 1;
inline constexpr int16_t kPanelColumns = 26;
inline constexpr int16_t kPanelRows = 24;
inline constexpr int16_t kPanelLabels = 16;  // the panel of the static labels

// Line `line` (from 1) of a message key of the category (the exchange texts
// unless told), cut to width and without trailing blanks.
std::string Line(const char* key, int line, int width,
                 int16_t category = messages::kCategoryExchange);
// The text cut or padded with blanks to width.
std::string Cell(const std::string& text, size_t width);
// A panel item of width cells at (row, column).
void Item(int16_t panel, int16_t row, int16_t column, const std::string& text, int16_t width,
          int16_t style = 1);
// A static label (panel kPanelLabels) as wide as its text.
void Label(int16_t row, int16_t column, const std::string& text);
int16_t PanelWidthPixels();

}  // namespace plot::screenparts
