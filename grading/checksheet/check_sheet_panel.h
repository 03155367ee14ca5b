// What the check-sheet screens share in building their in-window dialogs:
// the lines of a message key of category 11, labels and rows of buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grading {

inline constexpr int16_t kSheetTexts = 11;  // message category of the check sheet

// Answers of the panels' wait beside the panels: the mouse wheel, a
// redraw of the views, an edited field.
inline constexpr int16_t kWheelBack = -11;
inline constexpr int16_t kWheelOn = -12;
inline constexpr int16_t kViewsRedraw = -99;
inline constexpr int16_t kFieldsChanged = -1;

// The lines of a key (up to 12, each cut at `width`).
std::vector<std::string> SheetLines(const char* key, int width = 40);
// A text up to its first blank or zero, at most n bytes.
std::string SheetWord(const char* text, int n);
// A text of n bytes, blank-padded, without its trailing blanks and zeros.
std::string SheetTrim(const char* text, int n);

// A static label at a cell of the dialog in a colour (panel `labels`).
void SheetLabel(int16_t labels, int16_t row, int16_t column, const std::string& text,
                int16_t colour = 7);
// Items of one kind in a row (step <= 0: -step columns apart) or a column
// (step 1 to 99 rows apart), each `width` cells wide; `states` per item or
// none.
void SheetItems(int16_t panel, int16_t kind, int16_t row, int16_t column, int16_t step,
                int16_t width, const std::vector<std::string>& texts,
                const std::vector<int16_t>& states = {}, int16_t colour = 7);

// The size range of the sheet's size columns: the first and last size of
// the current size table (1 to 100 when it has none) and the columns a page
// (9, or the page width kept with the range), at most `fit`.
struct SheetSizeRange {
  int first = 1, last = 1, page = 9;
};
SheetSizeRange SheetSizeRangeGet(int fit);
// The name of size s (its number when it has none).
std::string SheetSizeName(int s);
// Flags every size between a flagged one and the current size, from both
// ends of the range, and the current size itself.
void SheetSizesFill(const SheetSizeRange& range);
// A pull-down list whose head is its first line; entries answered 1 to n.
void SheetDropList(int16_t panel, int16_t row, int16_t column,
                   const std::vector<std::string>& lines, int entries, int16_t* choice);

// The eight paging buttons of a sheet screen (answered 1 to 8): a size
// column left and right and a page of them in row 1, a page of items up
// and down in row 2, the size flags filled and cleared in row 16.
void SheetPagingButtons(int16_t panel);

}  // namespace grading
