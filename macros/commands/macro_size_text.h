// Two commands of the symbol group that need more than their values: a text
// element written from scalars and the size and layer names (item 3), and
// the size choice of the dialog "mac$usiz" (item 11).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/values/value_heap.h"

namespace macros {

// The text of item 3 with its expansions: "#" the value of the scalar that
// `scalarName` gives (nothing when it gives none or the scalar is unknown),
// "&" the name of the current grading size (up to a blank, 6 characters at
// most), "$" the name of layer (size / 10 - 1) when that quotient lies from
// 2 to 11 (up to a blank, 6 at most); other characters as they stand.
std::string MacroTextExpand(const std::string& text,
                            const std::function<bool(std::string& name)>& scalarName);

// Item 3: a point, height h (0.001 to 1000), direction d (1 horizontal, 2
// vertical) and a text: the text element stored at the point with width,
// height and pitch h, and made the command's result. 0, or 1 when refused.
int16_t MacroTextWrite(const store::ValueHandle* values, int16_t count);

// A text element of `text` at a point with width, height and pitch h,
// across or upright, aligned horizontally by `hAlign` (1 to 3; 0 as the text
// settings have it): stored with
// the text settings put back afterwards, recorded as a made element while
// the facility records and made the command's result. 0, or 1 when nothing
// was stored.
int16_t MacroTextElementStore(float x, float y, float h, bool vertical, int16_t hAlign,
                              const std::string& text);

// Item 11's choice of sizes, kept from one macro command to the next: the
// sizes chosen (in size order, at most 100; item 12 reads them) and the
// first size the dialog showed last.
struct MacroSizeChoiceRecord {
  std::vector<int16_t> sizes;
  int16_t first = 0;
};
MacroSizeChoiceRecord& MacroSizeChoice();

// Item 11's dialog: nine sizes a page from the choice's first size; the
// choice in and out. 0 confirmed, 1 cancelled (the sizes emptied).
int16_t MacroSizeChoose(MacroSizeChoiceRecord& choice);

}  // namespace macros
