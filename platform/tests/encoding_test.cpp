// Shift-JIS (CP932) <-> UTF-8 and the lead-byte test.
#include <gtest/gtest.h>

#include "platform/encoding.h"

namespace {

TEST(Encoding, LeadBytes) {
  struct Case {
    unsigned char byte;
    bool lead;
  } cases[] = {
      {0x40, false}, {0x5C, false}, {0x80, false}, {0x81, true}, {0x9F, true},  {0xA0, false},
      {0xB1, false}, {0xDF, false}, {0xE0, true},  {0xFC, true}, {0xFD, false}, {0xFF, false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsLeadByte(c.byte), c.lead) << int(c.byte);
}

TEST(Encoding, Cp932ToUtf8) {
  struct Case {
    std::string cp932;
    std::string utf8;
    int status;
  } cases[] = {
      {"C:\\work", "C:\\work", 0},      // a backslash stays one
      {"~", "~", 0},                    // and a tilde a tilde
      {"\x95\x5C", "\xE8\xA1\xA8", 0},  // 表: second byte 0x5C
      {"\x81\x40", "\xE3\x80\x80", 0},  // the full-width blank
      {"\xB1", "\xEF\xBD\xB1", 0},      // half-width katakana
      {"\x87\x40", "\xE2\x91\xA0", 0},  // circled 1 (NEC row 13)
      {"\xED\x40", "\xE7\xBA\x8A", 0},  // NEC-selected IBM extension
      {std::string("a\0b", 3), std::string("a\0b", 3), 0},
      {"ab\x81", "ab\xEF\xBF\xBD", 1},     // cut short at the end
      {"\x81\x20z", "\xEF\xBF\xBD z", 1},  // a lead byte without its pair
      {"", "", 0},
  };
  for (const Case& c : cases) {
    std::string out = "junk";
    EXPECT_EQ(platform::Cp932ToUtf8(c.cp932, &out), c.status) << c.utf8;
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(Encoding, Utf8ToCp932) {
  struct Case {
    std::string utf8;
    std::string cp932;
    int status;
  } cases[] = {
      {"\xE8\xA1\xA8\xE7\xA4\xBA", "\x95\x5C\x8E\xA6", 0},  // 表示
      {"\xE2\x91\xA0", "\x87\x40", 0},
      {"\xEF\xBD\x9E", "\x81\x60", 0},  // full-width tilde
      {"x\xE2\x82\xACy", "x?y", 1},     // the euro sign is not in the code page
      {"x\xC3y", "x?y", 1},             // a broken sequence loses only its bad byte
      {"\xF0\x9F\x98\x80", "?", 1},     // a character outside the page, skipped whole
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(platform::Utf8ToCp932(c.utf8, &out), c.status) << c.cp932;
    EXPECT_EQ(out, c.cp932);
  }
  // Long texts go through in pieces.
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += "\x95\x5C";
  std::string utf8, back;
  ASSERT_EQ(platform::Cp932ToUtf8(longText, &utf8), 0);
  EXPECT_EQ(utf8.size(), 9000u);
  ASSERT_EQ(platform::Utf8ToCp932(utf8, &back), 0);
  EXPECT_EQ(back, longText);
}

}  // namespace
