// The line rules of memo texts: a text element whose text holds several
// lines separated by line feeds (carriage returns are ignored wherever they
// stand). The display draws and measures memos by these rules, the exports
// and area handling take them line by line, so a memo looks the same
// everywhere.
//
// Text element layout as the store's record codec hands it over:
//   float part: anchor x, anchor y, character height, character width,
//               character pitch, line pitch, slant, angle, character turn
//   short part: vertical writing, font-name length (above 31 counts as 0),
//               horizontal alignment, vertical alignment, text length, then
//               the text padded to an even length and the font name
#pragma once

#include <cstdint>

namespace editing {

// The most lines a memo counts (the callers' limit).
inline constexpr int16_t kMemoLinesMax = 80;
inline constexpr int kMemoTextMax = 255;
inline constexpr int kMemoFaceMax = 31;
inline constexpr int kMemoFloats = 9;

// Splits text (length bytes) at line feeds and counts the display characters
// of each line (a double-byte character counts once; a combining mark of the
// Thai mode none). counts[0 .. *lineCount - 1] receive the counts of lines
// 1 .. *lineCount; counts holds maxLines entries. Counting stops when the
// line number reaches maxLines; a last line without characters is dropped,
// so a final line feed opens no line. Returns the longest line's count.
int16_t MemoTextLinesSplit(const char* text, int32_t length, int16_t* lineCount, int16_t* counts,
                           int16_t maxLines);

// Copies the bytes of line n (1-based) into out, at most outSize bytes, with
// a terminating zero behind them when there is room. Returns the number of
// bytes of the line copied.
int16_t MemoLineExtract(const char* text, int32_t length, int16_t n, char* out, int32_t outSize);

// The number of lines of a text element's text (at most 80 counted).
int16_t MemoTextLineCount(const int16_t* shorts);

// The float and short parts of a one-line text element holding line n of the
// memo: its text, the memo's font name, the memo's sizes, angle and
// alignments, and the anchor moved to where that line lies. outShorts holds
// 5 shorts and 288 bytes (text and face name). Returns the line's byte
// length.
int16_t MemoTextLineLayout(const float* floats, const int16_t* shorts, int16_t n, float* outFloats,
                           int16_t* outShorts);

}  // namespace editing
