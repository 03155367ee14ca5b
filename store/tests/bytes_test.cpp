// Tests of the byte, text and number helpers.
#include "store/files/bytes.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes exactly n bytes, NULs included, so buffers without a terminator can be compared and
// printed by gtest.
std::string Str(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// Positions count from 1, hence the "- 1" in the expected copy. That copy goes through tmp, so it
// is right for overlapping ranges too and can judge the in-place copy.
TEST(BytesCopyAt, OverlappingRangesMoveBothWays) {
  struct Case {
    int16_t from, to;
    uint16_t count;
  };
  // From 1 to 4 the target overlaps the end of the source, so a plain ascending copy would
  // overwrite bytes 4 to 10 before reading them. From 4 to 1 a descending copy would do the same
  // harm, so the direction has to follow the positions.
  for (Case c : {Case{1, 4, 10}, Case{4, 1, 10}, Case{3, 3, 5}, Case{2, 3, 15}}) {
    char buf[20], expect[20], tmp[20];
    for (int i = 0; i < 20; ++i) buf[i] = expect[i] = static_cast<char>('a' + i);
    std::memcpy(tmp, expect + c.from - 1, c.count);
    std::memcpy(expect + c.to - 1, tmp, c.count);
    store::BytesCopyAt(c.count, buf, c.from, buf, c.to);
    EXPECT_EQ(Str(buf, 20), Str(expect, 20)) << c.from << "->" << c.to;
  }
}

TEST(BytesCopyAt, ZeroCountAndIntTwinAboveShortPositions) {
  char a[4] = {'w', 'x', 'y', 'z'};
  store::BytesCopyAt(0, "ABCD", 1, a, 1);
  EXPECT_EQ(Str(a, 4), "wxyz");

  // Position 40000 is past the int16_t range and 65537 past the uint16_t range, where it would
  // wrap to 1. Only the Int form can take them.
  std::vector<char> big(70000, '.');
  big[40000 - 1] = 'Q';
  store::BytesCopyAtInt(1, big.data(), 40000, big.data(), 65537);
  EXPECT_EQ(big[65537 - 1], 'Q');
}

// The bytes compare as unsigned: 0x81 is 129 and ranks above 0x41 (65), though as a signed char it
// would be negative and rank below. A count of 0 makes any two texts equal.
TEST(BytesCompareAt, UnsignedAndEmpty) {
  struct Case {
    const char* a;
    const char* b;
    int16_t count;
    int16_t expect;
  } cases[] = {
      {"abc", "abd", 3, -1}, {"abd", "abc", 3, 1},   {"abc", "abd", 2, 0},
      {"abc", "xyz", 0, 0},  {"\x81", "\x41", 1, 1}, {"\x41", "\x81", 1, -1},
  };
  for (const Case& c : cases) {
    // 99 is no possible result, so a call that leaves the out value unwritten fails the check
    // below.
    int16_t out = 99;
    EXPECT_EQ(store::BytesCompareAt(c.count, c.a, 1, c.b, 1, &out), c.expect) << c.a << " " << c.b;
    EXPECT_EQ(out, c.expect);
    int16_t outInt = 99;
    EXPECT_EQ(store::BytesCompareAtInt(c.count, c.a, 1, c.b, 1, &outInt), c.expect);
  }
  int16_t out;
  EXPECT_EQ(store::BytesCompareAt(2, "xxAB", 3, "AB", 1, &out), 0);
}

// The key is given by its buffer, its position from 1 and its length. The answer is a position
// from 1 as well, which leaves 0 free to mean "not found".
TEST(BytesFindAt, StepsOneByteAndReportsFirstMatch) {
  const char text[] = "ab\\cd\\ef";
  int16_t pos = -1;
  store::BytesFindAt(text, 8, "\\", 1, 1, &pos);
  EXPECT_EQ(pos, 3);
  store::BytesFindAt(text, 8, "q", 1, 1, &pos);
  EXPECT_EQ(pos, 0);
  // A key at a position of its buffer; an unaligned match is found.
  store::BytesFindAt("xaabaab", 6, "--ab", 3, 2, &pos);
  EXPECT_EQ(pos, 3);
  // n limits the start positions, not the bytes compared.
  store::BytesFindAt("abc.egp", 4, ".egp", 1, 4, &pos);
  // The match starts at 4 and runs to byte 7, so a limit of 4 still admits it while a limit of 3
  // ends the search one start too early.
  EXPECT_EQ(pos, 4);
  store::BytesFindAt("abc.egp", 3, ".egp", 1, 4, &pos);
  EXPECT_EQ(pos, 0);

  // The match sits at the last start the limit allows, and 65535 needs the 32-bit result because
  // an int16_t cannot hold it.
  std::vector<char> big(65535 + 1, 'a');
  big[65535 - 1] = 'K';
  int32_t posInt = 0;
  store::BytesFindAtInt(big.data(), 65535, "K", 1, 1, &posInt);
  EXPECT_EQ(posInt, 65535);
}

// The arguments after the buffer are start position, value, width and repeat count: 2 bytes 4
// times from position 3 fill positions 3 to 10. A count of 0 writes nothing.
TEST(BytesFill, RepeatsValueAtSteps) {
  char buf[13];
  std::memset(buf, '.', sizeof buf);
  store::BytesFill(buf, 3, "xy", 2, 4);
  EXPECT_EQ(Str(buf, 12), "..xyxyxyxy..");
  store::BytesFill(buf, 1, "Z", 1, 0);
  EXPECT_EQ(buf[0], '.');
  // A width of 0 or less has nothing to write.
  store::BytesFill(buf, 1, "Z", 0, 5);
  store::BytesFill(buf, 1, "Z", -1, 5);
  store::BytesFillInt(buf, 1, "Z", -1, 5);
  EXPECT_EQ(Str(buf, 12), "..xyxyxyxy..");

  std::vector<char> big(40010, '.');
  store::BytesFillInt(big.data(), 40001, "ab", 2, 3);
  EXPECT_EQ(Str(big.data() + 40000, 8), "ababab..");
}

// The length is that of the first word: it ends at the first blank or NUL, or at the given size,
// and a size below 0 counts as 0.
TEST(TextBlank, LengthCompareAppend) {
  EXPECT_EQ(store::TextBlankLength("AB CD", 5), 2);
  EXPECT_EQ(store::TextBlankLength("ABCDE", 3), 3);
  EXPECT_EQ(store::TextBlankLength("ABCDE", 0), 0);
  EXPECT_EQ(store::TextBlankLength("ABCDE", -4), 0);
  EXPECT_EQ(store::TextBlankLength("AB\0CD", 5), 2);

  // Words of different length give 1 whichever side is longer, so the sign tells an order only
  // between words of equal length. What follows the first blank is ignored, as "x" and "y" below
  // show.
  EXPECT_EQ(store::TextBlankCompare("AB    ", "ABC   ", 6), 1);
  EXPECT_EQ(store::TextBlankCompare("ABC   ", "AB    ", 6), 1);
  EXPECT_EQ(store::TextBlankCompare("ABD   ", "ABC   ", 6), 1);
  EXPECT_EQ(store::TextBlankCompare("ABC   ", "ABD   ", 6), -1);
  EXPECT_EQ(store::TextBlankCompare("ABC x ", "ABC y ", 6), 0);
  EXPECT_EQ(store::TextBlankCompare("      ", "\0     ", 6), 0);

  // The length is both read and advanced: the first append moves it from 0 to 2, and the second
  // writes from there.
  char out[8] = {};
  int16_t length = 0;
  EXPECT_EQ(store::TextAppendAt(out, &length, "AB", 2), 0);
  store::TextAppendAt(out, &length, "CD", 2);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(Str(out, 4), "ABCD");
}

// A positive scale gives the product cut to a whole number, so -0.75 becomes "0". A negative scale
// multiplies by its magnitude and prints three decimals. Ten characters are kept at most:
// 1234567.500 has eleven and loses its last zero.
TEST(NumberToText, FixedWidthField) {
  struct Case {
    float value, scale;
    const char* expect;
  } cases[] = {
      {12.5f, 1.0f, "12"},
      {12.5f, -1.0f, "12.500"},
      {-3.0f, 1.0f, "-3"},
      {1234567.5f, -1.0f, "1234567.50"},
      {2.5f, 10.0f, "25"},
      {-0.75f, 1.0f, "0"},
      {1.25f, -0.1f, "0.125"},
      {12345678901.0f, 1.0f, "2147483647"},  // beyond 32 bits: held at the limit
      {-1e30f, -1.0f, "-100000001"},         // printed long: its first 10 characters
      {-1e30f, 1.0f, "-214748364"},          // held at the limit, 11 characters: 10 kept
      {std::nanf(""), 1.0f, "0"},
  };
  for (const Case& c : cases) {
    char text[12];
    // The filler shows where writing stopped: a terminator would replace the '#' right after the
    // text. With ten characters at most, text[length] stays inside the 12 bytes.
    std::memset(text, '#', sizeof text);
    int16_t length = -1;
    EXPECT_EQ(store::NumberToText(c.value, c.scale, text, &length), 0);
    EXPECT_EQ(Str(text, static_cast<size_t>(length)), c.expect) << c.value << " x " << c.scale;
    EXPECT_EQ(text[length], '#') << "the text is not terminated";
  }
}

// First and last are inclusive positions from 1, so the length is last - first + 1: 2 to 1 is an
// empty field and accepted, 3 to 1 is -1 and refused. The short value drops the fraction, and is 0
// when the number does not fit, as with 40000.
TEST(TextToNumber, FieldsAndRefusals) {
  struct Case {
    const char* text;
    int16_t first, last;
    int16_t result, shortValue;
    float value;
  } cases[] = {
      {"  12.75 ", 1, 8, 0, 12, 12.75f},
      {"40000", 1, 5, 0, 0, 40000.0f},
      {"-32766.9", 1, 8, 0, -32766, -32766.9f},
      {"xx-7.5yy", 3, 6, 0, -7, -7.5f},
      {"abc", 1, 3, 0, 0, 0.0f},
      {"12", 2, 1, 0, 0, 0.0f},                      // empty field
      {"12", 0, 2, 1, 0, 0.0f},                      // first 0
      {"123456789012345678901", 1, 21, 1, 0, 0.0f},  // 21 characters
      {"12345678901234567890", 1, 20, 0, 0, 12345678901234567890.0f},
      {"12", 3, 1, 1, 0, 0.0f},  // negative length
  };
  for (const Case& c : cases) {
    // Both outputs start at 77 because a refused field must still set them to 0.
    int16_t s = 77;
    float f = 77.0f;
    EXPECT_EQ(store::TextToNumber(c.text, c.first, c.last, &s, &f), c.result) << c.text;
    EXPECT_EQ(s, c.shortValue) << c.text;
    EXPECT_FLOAT_EQ(f, c.value) << c.text;
  }
}

// Bit 0 is the lowest bit of the first word and bit 16 the lowest of the second. A range includes
// both ends, and its first bit becomes the lowest of the value read: bits 4 to 7 of 0x00A0 give
// binary 1010, which is 10.
TEST(Bits, SetAndGetAcrossWords) {
  int16_t word = 0;
  store::BitsSet(&word, 4, 7, 1);
  EXPECT_EQ(word, 0x00F0);
  int16_t a0 = 0x00A0, out = -1;
  store::BitsGet(&a0, 4, 7, &out);
  EXPECT_EQ(out, 10);

  int16_t words[2] = {0, 0};
  store::BitsSet(words, 14, 17, 1);
  // Stored as int16_t, 0xC000 is negative and would not equal the positive constant without the
  // cast.
  EXPECT_EQ(static_cast<uint16_t>(words[0]), 0xC000);
  EXPECT_EQ(words[1], 0x0003);
  store::BitsGet(words, 13, 18, &out);
  // Bits 14 to 17 are set and their neighbours 13 and 18 are clear, so the six bits read 011110,
  // or 0x1E.
  EXPECT_EQ(out, 0x1E);
  store::BitsSet(words, 15, 16, 0);
  EXPECT_EQ(static_cast<uint16_t>(words[0]), 0x4000);
  EXPECT_EQ(words[1], 0x0002);
  // first above last: nothing changes, and get gives 0.
  store::BitsSet(words, 5, 4, 1);
  EXPECT_EQ(static_cast<uint16_t>(words[0]), 0x4000);
  store::BitsGet(words, 14, 13, &out);
  EXPECT_EQ(out, 0);
}

// Full-width blank and a two-byte character whose trail byte is 0x20 or 0x40.
#define FW "\x81\x40"
// These pieces must stay separate literals in the texts below: a hex escape takes in every hex
// digit after it, so an "A" or "B" written straight after \x40 would become part of the escape.
#define KA "\x83\x40"  // katakana small a: lead 0x83, trail 0x40
#define TR "\x88\x20"  // a lead byte followed by 0x20: one character, not a blank

// Flag 1 selects ordinary blanks and 2 full-width ones; 4 trims the start, 8 removes blanks inside
// the text but keeps those at the ends, and 16 trims the end. Flags of 0 trim ordinary blanks at
// both ends.
TEST(TextTrimBlanks, FlagsAndShiftJis) {
  struct Case {
    int16_t flags;
    const char* in;
    int32_t len;
    const char* expect;
  } cases[] = {
      {0, "  ABC", 5, "ABC"},
      {0, "  A B  ", 7, "A B"},
      {0, "ABC   ", 20, "ABC"},  // terminator inside the field
      {1 | 8, " A B C ", 7, " ABC "},
      {1 | 4, "  AB  ", 6, "AB  "},
      {1 | 16, "  AB  ", 6, "  AB"},
      {2 | 4, FW " " FW "AB", 7, " " FW "AB"},  // only full-width blanks before the text
      {2 | 4, FW FW "AB", 6, "AB"},
      {2 | 16, "AB" FW FW, 6, "AB"},
      {3 | 4 | 16, " " FW " AB " FW, 9, "AB"},
      {3 | 8, "A" FW "B C", 6, "ABC"},
      {1 | 16, "A" TR, 3, "A" TR},  // trail byte 0x20 is not a blank
      {2 | 16, "A" KA, 3, "A" KA},  // 0x83 0x40 is not a full-width blank
      {2 | 8, KA FW KA, 6, KA KA},
      {1 | 16, "A" KA " ", 4, "A" KA},
      {0, "   ", 3, ""},
      {2 | 16, "A\x81", 2, "A\x81"},  // a lead byte cut off by the field end
  };
  for (const Case& c : cases) {
    char buf[32];
    std::memset(buf, 'Z', sizeof buf);
    std::memcpy(buf, c.in, std::strlen(c.in) + 1);
    const char before = buf[c.len];
    EXPECT_EQ(store::TextTrimBlanks(c.flags, buf, c.len), 0) << c.in;
    EXPECT_STREQ(buf, c.expect) << "flags " << c.flags << " '" << c.in << "'";
    // In the case with a field of 20, this covers the filler after the old terminator too: bytes 3
    // to 19 must all be NUL.
    for (int32_t i = static_cast<int32_t>(std::strlen(c.expect)); i < c.len; ++i) {
      EXPECT_EQ(buf[i], '\0') << "field is NUL-padded";
    }
    EXPECT_EQ(buf[c.len], before) << "nothing past the field is written";
  }
}

// Flags other than 0 must name both a kind of blank (1 or 2) and a place (4, 8 or 16), or the
// result is -2. An empty or null text gives -3, and a length of 0 or less gives -4.
TEST(TextTrimBlanks, RefusalsLeaveTextAlone) {
  struct Case {
    int16_t flags;
    const char* in;
    int32_t len;
    int16_t result;
  } cases[] = {
      {4, "  AB", 4, -2}, {1, "  AB", 4, -2}, {8 | 16, " A", 2, -2}, {3, "A", 1, -2},
      {0, "", 4, -3},     {0, " A", 0, -4},   {0, " A", -1, -4},
  };
  for (const Case& c : cases) {
    char buf[8] = {};
    std::strcpy(buf, c.in);
    EXPECT_EQ(store::TextTrimBlanks(c.flags, buf, c.len), c.result) << c.flags;
    EXPECT_STREQ(buf, c.in);
  }
  EXPECT_EQ(store::TextTrimBlanks(0, nullptr, 4), -3);
}

}  // namespace
