// The program's stroke font and the Shift-JIS character stepping that every
// text routine uses.
//
// The font is two files beside the program, opened once at start-up:
// "qkindx.dat" (a header page, then one 4-byte entry per glyph index) and
// "qkanji.dat" (the stroke bytes of all glyphs).  A stroke byte other than
// 255 is a point of the 15 x 17 glyph grid (column b mod 15, row b div 15,
// row 0 at the bottom); 255 lifts the pen.
//
// Character codes are 16-bit codes of the two-byte character table (row byte
// high, cell byte low, both 0x21..0x7E); half-width characters are stepped as
// their full-width forms.  The language mode comes from the live environment
// block.
#pragma once

#include <cstdint>

namespace display {

// Stroke font file names, opened from the current (program) folder.
inline constexpr const char* kStrokeFontIndexFile = "qkindx.dat";
inline constexpr const char* kStrokeFontDataFile = "qkanji.dat";

// The glyph grid and the stroke bytes.
inline constexpr int kStrokeGridColumns = 15;
inline constexpr int kStrokeGridRows = 17;
inline constexpr uint8_t kStrokePenUp = 255;
// A glyph holds at most this many stroke bytes; a caller's buffer holds them.
inline constexpr int kStrokeGlyphMax = 255;

// The index file: a 256-byte header page, then 64 four-byte entries a page.
inline constexpr int kStrokeFontPage = 256;
inline constexpr int kStrokeFontEntrySize = 4;
inline constexpr int16_t kStrokeFontMarker = 999;
// What a header without the marker stands for.
inline constexpr int32_t kStrokeFontDefaultHighest = 7500;
inline constexpr int32_t kStrokeFontDefaultNextFree = 0x40000;

// The header of "qkindx.dat" (bytes 0..9, little-endian).
struct StrokeFontHeader {
  int16_t marker = 0;        // 999 when valid
  int32_t highestIndex = 0;  // highest glyph index present
  int32_t nextFree = 0;      // next free byte position in "qkanji.dat"
};
inline constexpr int kStrokeFontHeaderBytes = 10;

// The header's image, one field list for both directions; the writer touches
// bytes 0..9 only.
void StrokeFontHeaderDecode(const uint8_t* bytes, StrokeFontHeader& h);
void StrokeFontHeaderEncode(const StrokeFontHeader& h, uint8_t* bytes);

// Mode-multiplexed access to the font files:
//   0   open both files for shared reading and read the header: 0, or 1 when
//       either file cannot be opened (then neither stays open), else the read
//       status;
//   1   glyph of character code `code`: *count = 0, then the stroke bytes into
//       `strokes` (room for kStrokeGlyphMax bytes) and their number into
//       *count; 0, or 1 when the glyph lies beyond the highest index or a read
//       fails (a missing glyph is 0 with count 0);
//   -2  close both files;
//   any other mode does nothing.
inline constexpr int16_t kStrokeFontOpen = 0;
inline constexpr int16_t kStrokeFontGlyph = 1;
inline constexpr int16_t kStrokeFontClose = -2;
int16_t StrokeFontGlyphIo(int16_t mode, int32_t code = 0, uint8_t* strokes = nullptr,
                          int16_t* count = nullptr);

// The header as last read (defaults filled in when the marker is missing).
StrokeFontHeader StrokeFontHeaderGet();
// Changes whenever the font is opened or closed.
uint32_t StrokeFontGeneration();

// The glyph index of a character code in a language mode (0 Japanese,
// 1 Korean, 2 Chinese, 3 Thai face, 4 western).  May be negative for codes
// below the table; such a code has no glyph.
int32_t StrokeFontGlyphIndex(int32_t code, int16_t languageMode);

// The next character of `text` (length bytes) after *position bytes already
// consumed: its code, or -1 when no whole character follows.
int32_t SjisCharNext(const char* text, int32_t* position, int32_t length);

// Combining-mark classification of the Thai-face language mode: updates
// *code and *flag (in: the previous character's flag; out: 0 spacing, -1
// spacing before a raised mark, 1 drawn over the previous character).
// Returns 0.
int16_t SjisVerticalForm(int32_t* code, int16_t* flag);

// Display characters of a text (at most 1,000 characters are read).
int32_t SjisTextCount(const char* text, int32_t length);

// Byte position where the last whole character of the text ends (at most
// 1,000 characters are read).
int32_t SjisTextLastChar(const char* text, int32_t length);

// Mode 1: SjisCharNext with the code in *result; any other mode: the display
// characters of the whole text into *result (no limit), *position left at the
// end.  Returns 0.
int16_t SjisTextStep(int16_t mode, const char* text, int32_t length, int32_t* position,
                     int32_t* result);

// The file-page command; nothing to do.  Returns 0.
int16_t StrokeFontCommand();

// Closes the font and forgets the header (tests).
void StrokeFontReset();

}  // namespace display
