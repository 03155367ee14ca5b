// The one-line description of an element shown on the prompt line: its
// kind, layer, group, length or coordinates, points, picture or text, the
// notch and seam-allowance records that use it, and its name. A plain click
// on the drawing while no command waits shows it for the element under the
// mouse; the information commands show it for picked elements.
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace shell {

// The longest information line, in bytes.
inline constexpr size_t kInfoLineMax = 80;

// For a plain click at the client point (x, y) while no command waits: the
// line of the element under it. 0 when a line was shown, 1 when nothing was
// (no view there, no element), the prompt line then left as it was.
int16_t ElementInfoAtCursor(int16_t x, int16_t y);
// Draws the elements the last information click marked in their own colours
// again (the information line has gone).
void ElementInfoMarkClear();

// Shows the line of every element of the list in turn on the prompt line,
// with the line type and weight of a decorative line. 0, or -1 when the user
// abandoned during a recorded macro.
int16_t ElementInfoShow(store::ValueHandle list, int16_t macroSwitch);

// Builds the line of one element into *text (at most kInfoLineMax bytes,
// never a double-byte character cut in two) and marks its points. The kind
// (0 for kinds that have no line), or -1 when abandoned.
int16_t ElementInfoText(store::ValueHandle element, std::string* text, int16_t macroSwitch);

// The part of the line that tells which notch and seam-allowance records
// own or use the element. 0; 1 when more than one record of the seam kinds
// uses it (a box says so and *text is empty).
int16_t VerifyListShow(store::ValueHandle element, std::string* text);

// text cut to at most max bytes without splitting a double-byte character.
void InfoTextCut(std::string* text, size_t max);

}  // namespace shell
