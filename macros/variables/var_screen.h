// What the variable tools' in-window screens share: the lines of a message
// key, labels and rows of items, the dialog's placement and the answers of
// the wait beside the panels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace macros {

// Answers of the panels' wait beside the panels: an edited text or number
// field, the mouse wheel, a redraw of the views.
inline constexpr int16_t kVarAnswerTexts = -1;
inline constexpr int16_t kVarAnswerNumbers = -2;
inline constexpr int16_t kVarWheelBack = -11;
inline constexpr int16_t kVarWheelOn = -12;
inline constexpr int16_t kVarViewsRedraw = -99;

// The lines of a key of the category (at least `least`, each cut at
// `width` and trimmed of trailing blanks).
std::vector<std::string> VarLines(int16_t category, const char* key, int width = 40,
                                  int least = 12);
// The same of category 13 (the variables' texts).
std::vector<std::string> VarTexts(const char* key, int width = 40);
// Line `line` (from 1) of the key of category 13, or "".
std::string VarText(const char* key, int line, int width = 40);

// A new dialog of rows x columns cells, titled, placed by the alignment
// codes (1 at the left margin, 2 centred).
void VarScreenStart(int16_t rows, int16_t columns, const std::string& title, int16_t hAlign,
                    int16_t vAlign);
// A static label (panel `labels`, defined by VarScreenLabelsEnd).
void VarScreenLabel(int16_t labels, int16_t row, int16_t column, const std::string& text,
                    int16_t colour = 7);
void VarScreenLabelsEnd(int16_t labels);
// Items of one kind in a row (step <= 0: -step columns apart) or a column
// (step 1 to 99 rows apart), each `width` cells wide; `states` per item.
void VarScreenItems(int16_t panel, int16_t kind, int16_t row, int16_t column, int16_t step,
                    int16_t width, const std::vector<std::string>& texts,
                    const std::vector<int16_t>& states = {});
// One item appended to a panel at a cell (the panel is defined later with
// VarScreenPanelEnd).
void VarScreenItem(int16_t panel, int16_t row, int16_t column, int16_t width,
                   const std::string& text, int16_t style = 1);
void VarScreenPanelEnd(int16_t panel, int16_t kind, const std::vector<int16_t>& states = {});
// Number fields of one panel, one per value, in a row `step` columns apart.
void VarScreenNumbers(int16_t panel, int16_t row, int16_t column, int16_t step, int16_t width,
                      const std::vector<float>& values);
// The values of a number panel read back (the given ones when none).
std::vector<float> VarScreenNumbersRead(int16_t panel, std::vector<float> kept);
// A text field's text read back, trailing blanks dropped.
std::string VarScreenTextRead(int16_t panel, int width, const std::string& kept);
// The states of a panel's items (toggles, radio choices).
std::vector<int16_t> VarScreenStatesRead(int16_t panel, std::vector<int16_t> kept);
// Waits for the answer; false when a command event was carried out (the
// dialog is shown again).
bool VarScreenWait(int16_t* panel, int16_t* item);
// Ends the dialog's panels.
void VarScreenEnd();
// Whether the answer leaves the dialog (the right button, Escape).
bool VarScreenLeft(int16_t panel, int16_t item);

// A number as the prompt line shows it: three decimals, trailing zeros and
// point dropped.
std::string VarValueText(float v);
// The same for a number field: "" for 9999 (no value).
std::string VarNumberText(float v);
// |v - 9999| < 0.0001.
bool VarUndefined(float v);

}  // namespace macros
