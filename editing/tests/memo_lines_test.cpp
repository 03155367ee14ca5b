// The memo line rules: splitting into lines and counting characters, taking
// one line out, and placing each line of a memo as a one-line text.
#include "editing/text/memo_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace editing {
namespace {

// The Japanese language mode (the environment's start value) steps the
// Shift-JIS texts.
class MemoLinesTest : public ::testing::Test {};

struct SplitCase {
  const char* label;
  std::string text;
  int16_t maxLines;
  std::vector<int16_t> counts;  // one per line
  int16_t longest;
};

TEST_F(MemoLinesTest, SplitCountsTheCharactersOfEachLine) {
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "x\n";
  const SplitCase cases[] = {
      {"empty", "", 80, {}, 0},
      {"one line", "ABC", 80, {3}, 3},
      {"a final line feed opens no line", "A\nBC\n", 80, {1, 2}, 2},
      {"CR LF counts as LF", "A\r\nBC\r\n", 80, {1, 2}, 2},
      {"double-byte characters count once", "\x82\xa0\x82\xa2\x82\xa4", 80, {3}, 3},
      {"an empty line inside stays", "A\n\nB", 80, {1, 0, 1}, 1},
      {"counting stops at the limit", "A\nB\nC\nD", 3, {1, 1}, 1},
      {"eighty lines count seventy-nine", eighty, 80, std::vector<int16_t>(79, 1), 1},
  };
  for (const SplitCase& c : cases) {
    int16_t counts[kMemoLinesMax] = {};
    int16_t lines = -1;
    const int16_t longest = MemoTextLinesSplit(c.text.data(), static_cast<int32_t>(c.text.size()),
                                               &lines, counts, c.maxLines);
    EXPECT_EQ(longest, c.longest) << c.label;
    ASSERT_EQ(lines, static_cast<int16_t>(c.counts.size())) << c.label;
    for (int i = 0; i < lines; ++i) EXPECT_EQ(counts[i], c.counts[i]) << c.label << " line " << i;
  }
}

TEST_F(MemoLinesTest, ExtractTakesOneLineWithoutCarriageReturns) {
  const std::string text = "AB\r\nCDE\nF";
  char out[8];
  EXPECT_EQ(MemoLineExtract(text.data(), static_cast<int32_t>(text.size()), 2, out, sizeof out), 3);
  EXPECT_STREQ(out, "CDE");
  EXPECT_EQ(MemoLineExtract(text.data(), static_cast<int32_t>(text.size()), 1, out, sizeof out), 2);
  EXPECT_STREQ(out, "AB");
  EXPECT_EQ(MemoLineExtract(text.data(), static_cast<int32_t>(text.size()), 4, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  // A buffer too small keeps its room and gets no terminator.
  char small[2] = {'?', '?'};
  EXPECT_EQ(MemoLineExtract(text.data(), static_cast<int32_t>(text.size()), 2, small, 2), 2);
  EXPECT_EQ(std::string(small, 2), "CD");
}

// A text element's short part: the five shorts, the text padded to an even
// length, the face name.
std::vector<int16_t> Shorts(int16_t vAlign, const std::string& text, const std::string& face) {
  std::vector<int16_t> s(5 + 160, 0);
  s[0] = 0;
  s[1] = static_cast<int16_t>(face.size());
  s[2] = 1;
  s[3] = vAlign;
  s[4] = static_cast<int16_t>(text.size());
  char* bytes = reinterpret_cast<char*>(s.data() + 5);
  std::memcpy(bytes, text.data(), text.size());
  std::memcpy(bytes + 2 * ((text.size() + 1) / 2), face.data(), face.size());
  return s;
}

TEST_F(MemoLinesTest, LayoutPlacesEachLineAcrossTheAngle) {
  // Angle 90: the lines step along -x, one line pitch (2) apart.
  const float floats[kMemoFloats] = {10, 20, 1, 1, 1, 2, 0, 90, 0};
  struct Case {
    int16_t vAlign;
    int16_t line;
    float x;  // the anchor's y stays 20
  };
  // Three lines: alignment 3 puts line 1 on the anchor, 1 the last line,
  // 2 the middle one.
  const Case cases[] = {{3, 1, 10}, {3, 2, 12}, {3, 3, 14}, {1, 3, 10},
                        {1, 1, 6},  {2, 2, 10}, {2, 1, 8}};
  for (const Case& c : cases) {
    const std::vector<int16_t> in = Shorts(c.vAlign, "AB\nCDE\nF", "Gothic");
    float out[kMemoFloats] = {};
    int16_t shorts[5 + 144] = {};
    const int16_t bytes = MemoTextLineLayout(floats, in.data(), c.line, out, shorts);
    EXPECT_NEAR(out[0], c.x, 1e-4) << "alignment " << c.vAlign << " line " << c.line;
    EXPECT_NEAR(out[1], 20, 1e-4);
    EXPECT_EQ(out[7], 90);
    EXPECT_EQ(shorts[4], bytes);
    const char* text = reinterpret_cast<const char*>(shorts + 5);
    EXPECT_EQ(shorts[1], 6);
    EXPECT_EQ(std::string(text + 2 * ((bytes + 1) / 2), 6), "Gothic");
  }
  const std::vector<int16_t> in = Shorts(3, "AB\nCDE\nF", "");
  float out[kMemoFloats];
  int16_t shorts[5 + 144] = {};
  EXPECT_EQ(MemoTextLineLayout(floats, in.data(), 2, out, shorts), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(shorts + 5), 3), "CDE");
  EXPECT_EQ(MemoTextLineCount(in.data()), 3);
}

TEST_F(MemoLinesTest, DamagedCountsStayInsideTheRecord) {
  // A text length beyond 255 and a face length beyond 31 are bounded.
  std::vector<int16_t> in = Shorts(1, "A\nB", "");
  in.resize(5 + 160, 'x');
  in[4] = 30000;
  in[1] = 500;
  EXPECT_EQ(MemoTextLineCount(in.data()), 2);
  float out[kMemoFloats];
  int16_t shorts[5 + 144] = {};
  const float floats[kMemoFloats] = {0, 0, 1, 1, 1, 1, 0, 0, 0};
  MemoTextLineLayout(floats, in.data(), 1, out, shorts);
  EXPECT_EQ(shorts[1], 0);
}

}  // namespace
}  // namespace editing
