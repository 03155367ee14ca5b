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

#include "store/value_heap.h"

namespace editing {

// Lines a memo counts at most.
inline constexpr int16_t kMemoLinesMax = 80;
// The floats and leading shorts of a text element.
inline constexpr int kTextFloats = 9;
inline constexpr int kTextShorts = 5;

// Splits a text (length bytes) at line feeds: the display characters of each
// line (a double-byte character counts once) into counts[0..], the number of
// lines into *lineCount (a last line without characters is not counted), at
// most maxLines - 1 lines. Returns the longest line's character count.
int16_t MemoTextLinesSplit(const char* text, int16_t length, int16_t* lineCount, int16_t* counts,
                           int16_t maxLines);

// Copies the bytes of line n (1-based) into out, at most outSize bytes,
// terminated when there is room. Returns the bytes of the line copied.
int16_t MemoLineExtract(const char* text, int16_t length, int16_t n, char* out, int16_t outSize);

// The number of lines of a text element from its shorts (at most 79).
int16_t MemoTextLineCount(const int16_t* shorts);

// The floats and shorts of a one-line text element that holds line n of the
// memo given by floats and shorts, placed where that line lies in the memo.
// outShorts holds at least kTextShorts + 144 shorts. Returns the byte length
// of the line.
int16_t MemoTextLineLayout(const float* floats, const int16_t* shorts, int16_t n, float* outFloats,
                           int16_t* outShorts);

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

}  // namespace editing
