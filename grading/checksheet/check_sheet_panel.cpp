// What the check-sheet screens share in building their in-window dialogs.
#include "grading/checksheet/check_sheet_panel.h"

#include <algorithm>
#include <cstring>

#include "display/panels/panels.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/grading_input.h"
#include "messages/message_text.h"
#include "store/files/bytes.h"
#include "store/environment/drawing_attributes.h"

namespace grading {

// Returns 12 strings whatever the key holds: the buffer starts zeroed, so a line not filled in
// comes back empty. Callers index fixed positions such as [0] or [2] without checking the size and
// depend on this.
std::vector<std::string> SheetLines(const char* key, int width) {
  std::vector<char> buffer(static_cast<size_t>(width) * 12, '\0');
  const int got = messages::MessageLinesGet(kSheetTexts, key, buffer.data(), width, 12);
  std::vector<std::string> out;
  for (int k = 0; k < 12; ++k) {
    const char* line = buffer.data() + static_cast<size_t>(k) * static_cast<size_t>(width);
    // A line that takes up the full width has no terminating zero, so the length is bounded by the
    // width.
    out.emplace_back(line, strnlen(line, static_cast<size_t>(width)));
  }
  (void)got;
  return out;
}

std::string SheetWord(const char* text, int n) {
  if (text == nullptr) return {};
  return std::string(text,
                     static_cast<size_t>(store::TextBlankLength(text, static_cast<int16_t>(n))));
}

// Blanks inside the text stay, unlike in SheetWord: "AB C  " gives "AB C". The text must not be
// null.
std::string SheetTrim(const char* text, int n) {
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

// The layout is set once and the items follow it at `step`. When `states` is not empty it needs
// one entry per text, since only its pointer is handed on.
void SheetItems(int16_t panel, int16_t kind, int16_t row, int16_t column, int16_t step,
                int16_t width, const std::vector<std::string>& texts,
                const std::vector<int16_t>& states, int16_t colour) {
  display::PanelLayoutSet(row, column, step, 1, 15, colour);
  for (const std::string& t : texts)
    display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, t.c_str(),
                          static_cast<int16_t>(t.size()));
  display::PanelChoicesDefine(panel, kind, -1, 0, nullptr,
                              states.empty() ? nullptr : states.data());
}

SheetSizeRange SheetSizeRangeGet(int fit) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  SheetSizeRange r;
  r.first = std::clamp<int>(t.first, 1, kCheckSizesMax);
  r.last = std::clamp<int>(t.last, r.first, kCheckSizesMax);
  // A size table without a usable first or last size overrides the clamped values with the full
  // range.
  if (t.first < 1 || t.last < 1) r.first = 1, r.last = kCheckSizesMax;
  r.page = t.groupWidth > 0 ? std::min<int>(t.groupWidth, r.page) : r.page;
  // With a group width of 12, sizes 3 to 8 and a fit of 9, the page is first cut to 9 and then to
  // the 6 sizes there are. It stays at least 1 even when nothing fits.
  r.page = std::max(1, std::min({r.page, r.last - r.first + 1, fit}));
  return r;
}

std::string SheetSizeName(int s) {
  const std::string n = SheetTrim(files::SizeCodeTableCurrent().names[s - 1], 6);
  return n.empty() ? std::to_string(s) : n;
}

void SheetSizesFill(const SheetSizeRange& range) {
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  const int current = store::DrawAttrsCurrent().size;
  bool on = false;
  // Works inwards from the range's end to the current size. With sizes 1 to 8, current size 4 and
  // flags on 2 and 7, this loop adds 3, the next adds 6 and 5, and the last line adds 4.
  for (int z = range.first; z < current; ++z) {
    if (on) t.sizeFlags[z - 1] = 1;
    if (t.sizeFlags[z - 1] != 0) on = true;
  }
  on = false;
  for (int z = range.last; z > current; --z) {
    if (on) t.sizeFlags[z - 1] = 1;
    if (t.sizeFlags[z - 1] != 0) on = true;
  }
  if (current >= 1 && current <= kCheckSizesMax) t.sizeFlags[current - 1] = 1;
}

void SheetDropList(int16_t panel, int16_t row, int16_t column,
                   const std::vector<std::string>& lines, int entries, int16_t* choice) {
  constexpr int kWidth = 14;
  std::string list;
  for (int e = 0; e <= entries; ++e) {
    std::string t = e < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(e)] : "";
    // The list is one string of fixed 14-byte cells, so each line is padded or cut to that width;
    // 2 entries and the head make 42 bytes.
    t.resize(kWidth, ' ');
    list += t;
  }
  display::PanelLayoutSet(row, column, 0, 1, 15, 7);
  display::PanelDropListDefine(panel, display::kPanelListReport, static_cast<int16_t>(entries + 1),
                               kWidth, list.c_str(), choice);
}

void SheetPagingButtons(int16_t panel) {
  const std::vector<std::string> one = SheetLines("cksize3"), nine = SheetLines("ckfname4"),
                                 rows = SheetLines("ckpich4"), fill = SheetLines("cksize5");
  // The order of this array gives the buttons their answers 1 to 8, which the value screen
  // switches on.
  const struct {
    int16_t row, column, width;
    std::string text;
  } pages[8] = {{1, 1, 3, one[1]},    {1, 5, 3, one[2]},    {1, 9, 3, nine[1]},
                {1, 13, 3, nine[2]},  {2, 1, 6, rows[0]},   {2, 8, 6, rows[1]},
                {16, 1, 14, fill[0]}, {16, 16, 14, fill[1]}};
  for (const auto& p : pages) {
    display::PanelLayoutSet(p.row, p.column, 0, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, p.width, p.text.c_str(),
                          static_cast<int16_t>(p.text.size()));
  }
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, nullptr);
}

}  // namespace grading
