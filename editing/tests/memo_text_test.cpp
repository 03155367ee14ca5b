// Memos: line splitting, the place of each line, a memo made in a box and a
// memo broken into one text per line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "editing/text/memo_text.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_decode.h"

namespace {

using storetest::WorkStoreTest;

TEST(MemoLines, LinesAreSplitAtLineFeedsAndCountedInCharacters) {
  const struct {
    const char* what;
    std::string text;
    int16_t lines;
    std::vector<int16_t> counts;
    int16_t longest;
  } cases[] = {
      {"a final line feed opens no line", "a\nbc\n", 2, {1, 2}, 2},
      {"carriage returns are no characters", "a\r\nbc\r\n", 2, {1, 2}, 2},
      {"a double-byte character counts once", "\x93\xfa\x96\x7b\nx", 2, {2, 1}, 2},
      {"one line", "sleeve", 1, {6}, 6},
      {"nothing", "", 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting at -1 shows that the splitter writes the line count even for the empty text, where
    // 0 is expected.
    int16_t lines = -1;
    int16_t counts[editing::kMemoLinesMax] = {};
    const int16_t longest = editing::MemoTextLinesSplit(
        c.text.data(), static_cast<int16_t>(c.text.size()), &lines, counts, editing::kMemoLinesMax);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(longest, c.longest);
    // Only as many counts as the case lists are compared, so entries behind the last line are not
    // looked at. The four bytes before the line feed in the double-byte case are two Shift-JIS
    // characters, hence a count of 2 and not 4.
    EXPECT_EQ(std::vector<int16_t>(counts, counts + c.counts.size()), c.counts);
  }
  // At most 79 lines are counted.
  std::string many;
  // 85 lines of two bytes make 170 bytes, more lines than the limit lets through, so the result
  // comes from the limit and not from the text.
  for (int i = 0; i < 85; ++i) many += "x\n";
  int16_t lines = 0;
  int16_t counts[editing::kMemoLinesMax] = {};
  editing::MemoTextLinesSplit(many.data(), static_cast<int16_t>(many.size()), &lines, counts,
                              editing::kMemoLinesMax);
  EXPECT_EQ(lines, 79);

  char out[8] = {};
  EXPECT_EQ(editing::MemoLineExtract("ab\r\ncde\nf", 9, 2, out, sizeof out), 3);
  EXPECT_STREQ(out, "cde");
}

// A text element's floats and shorts: anchor (10, 20), line pitch 2, angle
// 0, the given vertical alignment, a font name "F" behind the text.
struct Memo {
  float floats[editing::kTextFloats] = {10, 20, 1, 1, 1, 2, 0, 0, 0};
  std::vector<int16_t> shorts;
  // Builds the short part in the layout the line functions read: slot 1 is the length of the font
  // name, slot 4 the length of the text in bytes, and the characters follow the header shorts. The
  // 140 extra shorts give 280 bytes for text and font name together.
  Memo(int16_t vAlign, const std::string& text) {
    shorts.assign(editing::kTextShorts + 140, 0);
    shorts[1] = 1;
    shorts[2] = 1;
    shorts[3] = vAlign;
    shorts[4] = static_cast<int16_t>(text.size());
    char* bytes = reinterpret_cast<char*>(shorts.data() + editing::kTextShorts);
    std::memcpy(bytes, text.data(), text.size());
    // The font name starts on a whole short. The 13 bytes of "one\ntwo\nthree" put it at byte 14,
    // and byte 13 stays the zero it was filled with.
    bytes[2 * ((text.size() + 1) / 2)] = 'F';
  }
};

TEST(MemoLines, EachLineLiesAcrossTheTextDirectionByTheVerticalAlignment) {
  const struct {
    int16_t vAlign;
    float line1Y, line3Y;
  } cases[] = {{3, 20, 16}, {1, 24, 20}, {2, 22, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vAlign);
    const Memo memo(c.vAlign, "one\ntwo\nthree");
    EXPECT_EQ(editing::MemoTextLineCount(memo.shorts.data()), 3);
    for (int16_t n : {1, 3}) {
      float f[editing::kTextFloats] = {};
      std::vector<int16_t> s(editing::kTextShorts + 144, 0);
      const int16_t bytes =
          editing::MemoTextLineLayout(memo.floats, memo.shorts.data(), n, f, s.data());
      const char* text = reinterpret_cast<const char*>(s.data() + editing::kTextShorts);
      EXPECT_EQ(std::string(text, static_cast<size_t>(bytes)), n == 1 ? "one" : "three");
      EXPECT_EQ(s[4], bytes);
      EXPECT_EQ(s[1], 1) << "the font name goes with every line";
      // The font name moves up behind the shorter text: at byte 4 after "one", at byte 6 after
      // "three".
      EXPECT_EQ(text[2 * ((bytes + 1) / 2)], 'F');
      EXPECT_NEAR(f[0], 10, 1e-4);
      EXPECT_NEAR(f[1], n == 1 ? c.line1Y : c.line3Y, 1e-4);
    }
  }
}

// The values in these tests are handles, so the value heap is created once the work store stands
// and closed before the store is taken down.
class MemoStore : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    ASSERT_EQ(store::DrawingStateInit(0), 0);
  }
  void TearDown() override {
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
};

TEST_F(MemoStore, AMemoFillsItsBoxAndLeavesTheTextSettingsAsTheyWere) {
  const display::TextSettings before = display::TextSettingsCurrent();
  const store::ValueHandle text = store::ValueStringMake("ab\ncd", 5);
  // A box 10 wide and 2 high: two lines of two characters, written across.
  const store::ValueHandle memo = editing::MemoElementMake(1, geometry::PointValueMake(0, 0),
                                                           geometry::PointValueMake(10, 2), text);
  ASSERT_FALSE(store::ValueIsEmpty(memo));
  int16_t kind = 0;
  int16_t info[store::kValueGeometryInfoShorts] = {};
  float g[store::kValueGeometryFloats] = {};
  ASSERT_EQ(geometry::ValueGeometryGet(memo, kind, info, g), 0);
  EXPECT_EQ(kind, store::kValueText);
  EXPECT_FLOAT_EQ(g[0], 5);  // centred: the alignments in force
  EXPECT_FLOAT_EQ(g[1], 1);
  // The box height 2 over two lines gives 1, the width 10 over two characters gives 5, and the
  // smaller one becomes the character height.
  EXPECT_FLOAT_EQ(g[2], 1);  // height: the smaller of line height 1 and cell 5
  EXPECT_FLOAT_EQ(g[4], 5);  // pitch: the box width over the longest line
  EXPECT_FLOAT_EQ(g[5], 1);  // line pitch: the box height over the lines
  EXPECT_EQ(info[0], 0) << "wider than high: horizontal";
  EXPECT_EQ(info[4], 5);
  const display::TextSettings after = display::TextSettingsCurrent();
  EXPECT_EQ(after.height, before.height);
  EXPECT_EQ(after.pitch, before.pitch);
  EXPECT_EQ(after.vertical, before.vertical);

  // Nothing is made of no text or of a box with no room.
  EXPECT_TRUE(store::ValueIsEmpty(editing::MemoElementMake(
      1, geometry::PointValueMake(0, 0), geometry::PointValueMake(10, 2), store::ValueEmpty())));
  // Two lines in a height of 0.05 would leave 0.025 for each, which is refused with an empty
  // value.
  EXPECT_TRUE(store::ValueIsEmpty(editing::MemoElementMake(
      1, geometry::PointValueMake(0, 0), geometry::PointValueMake(10, 0.05f), text)));
}

TEST_F(MemoStore, AMemoOfTwoLinesIsStoredAgainAsTwoTexts) {
  const Memo memo(3, "front\nback");
  store::ElementScratchBuffers sc;
  // Memo fills only the front of the record, so the scratch buffers are cleared first and no unset
  // values get stored behind it.
  std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
  std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
  std::copy(memo.floats, memo.floats + editing::kTextFloats, sc.rec);
  std::copy(memo.shorts.begin(), memo.shorts.end(), sc.aux);
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n), 0);
  EXPECT_EQ(editing::MemoElementLinesStore(n), 2);
  // The memo itself stays in the work file; the two line texts are added behind it as n + 1 and n
  // + 2.
  ASSERT_EQ(store::WorkFileSlot(1).elementCount, 3);
  const char* expected[2] = {"front", "back"};
  for (int16_t k = 0; k < 2; ++k) {
    int16_t kind = 0;
    ASSERT_EQ(store::ElementGet(1, static_cast<int16_t>(n + 1 + k), &kind, sc.attrs, sc.extent,
                                sc.rec, sc.aux),
              0);
    ASSERT_EQ(kind, store::kKindText);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sc.aux + editing::kTextShorts),
                          static_cast<size_t>(sc.aux[4])),
              expected[k]);
    // Alignment 3 leaves the first line on the anchor at y 20, and the second lies one pitch lower
    // at 18.
    EXPECT_NEAR(sc.rec[1], 20 - 2 * k, 1e-4);
  }
  // One line: nothing more is stored.
  EXPECT_EQ(editing::MemoElementLinesStore(static_cast<int16_t>(n + 1)), 0);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, 3);
}

}  // namespace
