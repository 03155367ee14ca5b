// Memos: text elements whose text holds several lines (line feeds between
// them), laid out in a box. How a memo is made from two corners and a text,
// how its text splits into lines, where each line lies, and how a memo is
// broken into one text element per line; the drawing, the extents, the
// exports and the version-10003 save rely on these rules so that a memo
// looks the same everywhere.
//
// A text element, as the element store keeps it:
//   floats  anchor x, y; character height, width, pitch; line pitch; slant;
//           angle; character turn (degrees)
//   shorts  vertical writing (0, 1); font-name length; horizontal alignment
//           (1 left, 2 centre, 3 right); vertical alignment (1 bottom,
//           2 middle, 3 top); text length (1..255); then the text (line feed
//           between lines, carriage returns ignored), padded to an even
//           length, then the font name
#pragma once

#include <cstdint>

#include "editing/text/memo_lines.h"
#include "store/values/value_heap.h"

namespace editing {

// The floats and leading shorts of a text element.
inline constexpr int kTextFloats = 9;
inline constexpr int kTextShorts = 5;

// Stores one new text element of work file 1 for each line of text element n
// when it has two lines or more (the memo itself stays). Returns the number
// of lines stored (0 when n is no text element or has one line).
int16_t MemoElementLinesStore(int16_t n);

// Makes a memo of the text (a string value) in the box of two corners (point
// values): mode 1 the box as given, mode 2 a box narrower or lower than 0.1
// takes its size from the current text settings, mode 3 as mode 1 but always
// written vertically. The text value made, or the empty value.
store::ValueHandle MemoElementMake(int16_t mode, store::ValueHandle cornerA,
                                   store::ValueHandle cornerB, store::ValueHandle text);

// Each memo of the list (element references) of two lines or more is
// replaced by one text element per line; every view is redrawn. The number
// of memos replaced.
int16_t MemoElementsExplode(store::ValueHandle list);

// The memo text dialog. When *value refers to a text element, its text is
// shown and its face becomes the current face. On acceptance of a text that
// is not empty, *value becomes a string value of it and its byte length is
// returned (the face chosen becomes the current face); otherwise 0 and
// *value stays.
int16_t MemoEditDialog(store::ValueHandle* value);

}  // namespace editing
