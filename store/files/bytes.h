// Byte, text and number helpers of the pattern store.
//
// Records keep their texts in fixed-width, blank-padded fields and the program
// moves bytes between records by 1-based position.  These helpers are the one
// place where that happens: copy, compare, search and fill at positions, the
// blank-terminated length and comparison of fixed-width texts, number <-> text
// for fixed-width fields, bit fields in arrays of shorts and the trimming of
// half-width and full-width (Shift-JIS) blanks.
//
// Argument orders and widths are a contract with hundreds of callers: do not
// reorder them.  Positions are 1-based and never 0 or negative; the byte
// operations trust the caller's positions and counts (they sit in the inner
// loops of the element store and check nothing).
#pragma once

#include <cstdint>

namespace store {

// ---- the byte family (16-bit positions) -------------------------------------

// Copies count bytes from source[sourcePos] to dest[destPos]; overlapping
// ranges in one buffer are copied as a move, in either direction.
void BytesCopyAt(uint16_t count, const void* source, int16_t sourcePos, void* dest,
                 int16_t destPos);

// Compares count bytes as unsigned bytes: -1 when A is smaller at the first
// difference, 0 when equal (always for count 0), +1 when A is greater.  The
// result is both returned and stored in *result.
int16_t BytesCompareAt(int16_t count, const void* a, int16_t posA, const void* b, int16_t posB,
                       int16_t* result);

// Tries start positions 1..n of buffer, one byte apart, comparing width bytes
// with key[keyPos..]; *position = the first matching start, 0 when none.
// Bytes 1 .. n + width - 1 of buffer must be readable.
void BytesFindAt(const void* buffer, uint16_t n, const void* key, int16_t keyPos, uint16_t width,
                 int16_t* position);

// Writes the width bytes of value n times, copy k at start + k * width.
// A width of 0 or less writes nothing.
void BytesFill(void* dest, int16_t start, const void* value, int16_t width, uint16_t n);

// ---- the twins with 32-bit positions (buffers above 32 KB) -------------------

void BytesCopyAtInt(int32_t count, const void* source, int32_t sourcePos, void* dest,
                    int32_t destPos);
int16_t BytesCompareAtInt(int32_t count, const void* a, int32_t posA, const void* b, int32_t posB,
                          int16_t* result);
// n may run up to 65,535, so the position found needs 32 bits.
void BytesFindAtInt(const void* buffer, uint16_t n, const void* key, int32_t keyPos, uint16_t width,
                    int32_t* position);
// The step between copies is width (32-bit); each copy moves the low 16 bits
// of width as an unsigned byte count.
void BytesFillInt(void* dest, int32_t start, const void* value, int32_t width, uint16_t n);

// ---- fixed-width texts and numbers ------------------------------------------

// Bytes before the first blank or NUL, at most n; 0 when n <= 0.
int16_t TextBlankLength(const void* text, int16_t n);

// 1 when the blank-terminated lengths differ (whichever is longer), otherwise
// the BytesCompareAt result over the common length.
int16_t TextBlankCompare(const void* a, const void* b, int16_t n);

// Copies n bytes of source to dest[*length + 1] and adds n to *length.
int16_t TextAppendAt(void* dest, int16_t* length, const void* source, int16_t n);

// Prints value for a fixed-width field: scale >= 0 prints the integer part of
// value * scale, scale < 0 prints value * -scale with three decimals; the
// number is left-aligned in text (not terminated), at most 10 bytes, and its
// length goes to *length.  Returns 0.
int16_t NumberToText(float value, float scale, void* text, int16_t* length);

// Converts bytes first..last of text.  *value gets the number, *shortValue its
// integer part when |value| < 32,767 (else 0).  0 on success; 1 when the field
// is refused (first <= 0, or length negative or above 20), with both outs 0.
int16_t TextToNumber(const void* text, int16_t first, int16_t last, int16_t* shortValue,
                     float* value);

// Bit i of a bit array is bit (i mod 16) of word (i div 16), bit 0 the least
// significant.  Bit numbers are never negative.
// Packs bits first..last into *out, bit first landing in bit 0 (at most 16).
int16_t BitsGet(const int16_t* bits, int16_t first, int16_t last, int16_t* out);
// Sets bits first..last to 1 when flag is non-zero, else to 0.
int16_t BitsSet(int16_t* bits, int16_t first, int16_t last, int16_t flag);

// Flags of TextTrimBlanks; 0 stands for HalfWidth | Leading | Trailing.
enum TrimFlags : int16_t {
  kTrimHalfWidth = 1,  // the blank byte 32 is a blank
  kTrimFullWidth = 2,  // the Shift-JIS blank 0x81 0x40 is a blank
  kTrimLeading = 4,    // remove blanks before the text
  kTrimInside = 8,     // remove blanks inside the text
  kTrimTrailing = 16,  // remove blanks after the text
};

// Trims blanks of the kinds chosen by flags from a zero-terminated text in a
// field of len bytes, in place; the field is NUL-padded afterwards.  The text
// ends at its terminator or at len.  0 on success; -2 bad flags, -3 null or
// empty text, -4 len below 1 (the text is unchanged on these).
int16_t TextTrimBlanks(int16_t flags, char* text, int32_t len);

}  // namespace store
