// See check_sheet_panel.h.
#include "grading/check_sheet_panel.h"

#include <cstring>

#include "display/panels.h"
#include "grading/grading_input.h"
#include "messages/message_text.h"
#include "store/bytes.h"

namespace grading {

// Fetches message texts as strings, cuts blanks off fixed-width fields, and places texts on a
// panel as labels or choice items. Message lines lie in one zeroed buffer, one every width bytes.
// SheetLines returns 12 strings each time, an unset line as an empty one, so callers can index
// them without a count.
std::vector<std::string> SheetLines(const char* key, int width) {
  std::vector<char> buffer(static_cast<size_t>(width) * 12, '\0');
  const int got = messages::MessageLinesGet(kSheetTexts, key, buffer.data(), width, 12);
  std::vector<std::string> out;
  for (int k = 0; k < 12; ++k) {
    const char* line = buffer.data() + static_cast<size_t>(k) * static_cast<size_t>(width);
    out.emplace_back(line, strnlen(line, static_cast<size_t>(width)));
  }
  (void)got;
  return out;
}

// A null text gives an empty string here, while SheetTrim needs a real pointer.
std::string SheetWord(const char* text, int n) {
  if (text == nullptr) return {};
  return std::string(text,
                     static_cast<size_t>(store::TextBlankLength(text, static_cast<int16_t>(n))));
}

std::string SheetTrim(const char* text, int n) {
  // strnlen stops at n, so a field filled to its last byte needs no terminator.
  std::string s(text, strnlen(text, static_cast<size_t>(n)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void SheetLabel(int16_t labels, int16_t row, int16_t column, const std::string& text,
                int16_t colour) {
  if (text.empty()) return;
  display::PanelLayoutSet(row, column, 0, 0, 0, colour);
  display::PanelItemAdd(kItemAppend, labels, 0, 0, 0, static_cast<int16_t>(text.size()),
                        text.c_str(), static_cast<int16_t>(text.size()));
}

void SheetItems(int16_t panel, int16_t kind, int16_t row, int16_t column, int16_t step,
                int16_t width, const std::vector<std::string>& texts,
                const std::vector<int16_t>& states, int16_t colour) {
  // Set once, before the items of the list are added.
  display::PanelLayoutSet(row, column, step, 1, 15, colour);
  for (const std::string& t : texts)
    display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, t.c_str(),
                          static_cast<int16_t>(t.size()));
  // Follows the items; an empty states list is passed on as null.
  display::PanelChoicesDefine(panel, kind, -1, 0, nullptr,
                              states.empty() ? nullptr : states.data());
}

}  // namespace grading
