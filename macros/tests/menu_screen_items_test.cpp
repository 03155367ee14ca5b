// The item record, the registered screens' names and the settings files of
// the item forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "macros/screens/menu_screen_items.h"
#include "store/files/le_codec.h"

namespace {

using macros::MenuScreenArrangeSettings;
using macros::MenuScreenGenSettings;

// The digits are 31072 less the number, with 100000 added when that falls below zero: 5 gives
// 31067, 21073 gives 09999 with its leading zero, and 31073 gives -1 and so 99999. Different
// screen numbers therefore never share a name.
TEST(MenuScreenFileName, EveryScreenNumberNamesAFileOfItsOwn) {
  struct Case {
    int16_t number;
    const char* name;
  };
  const Case cases[] = {
      {0, "AB$31072    "},     {5, "AB$31067    "},     {7, "AB$31065    "},
      {21072, "AB$10000    "}, {21073, "AB$09999    "}, {30073, "AB$00999    "},
      {31072, "AB$00000    "}, {31073, "AB$99999    "}, {32000, "AB$99072    "},
  };
  for (const Case& c : cases) {
    // Twelve characters and a terminator: two of prefix, the dollar sign, five digits and four
    // blanks. The comparison covers the blanks too.
    char name[13] = {};
    macros::MenuScreenFileName("AB", c.number, name);
    EXPECT_STREQ(name, c.name) << c.number;
  }
}

// Pins the stored layout, since records already in drawings depend on it: four shorts from offset
// 0, two option bytes at 8 and 9, the text length at 10 and the text from 12. The negative values
// check that the sign survives.
TEST(MenuScreenItemRecord, FieldsLieAtTheirOffsets) {
  macros::MenuScreenItem item;
  item.group = -8;
  item.value = -32767;
  item.length = 12;
  item.style = 1;
  item.option[0] = 3;
  item.option[1] = 5;
  item.textLength = 4;
  std::memcpy(item.text, "MENU", 4);
  uint8_t bytes[macros::kMenuItemBytes] = {};
  macros::MenuScreenItemEncode(item, bytes);
  EXPECT_EQ(store::LeShortGet(bytes + 0), -8);
  EXPECT_EQ(store::LeShortGet(bytes + 2), -32767);
  EXPECT_EQ(store::LeShortGet(bytes + 4), 12);
  EXPECT_EQ(store::LeShortGet(bytes + 6), 1);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes[9], 5);
  EXPECT_EQ(store::LeShortGet(bytes + 10), 4);
  EXPECT_EQ(std::memcmp(bytes + 12, "MENU", 4), 0);

  // Decoding cuts 500 down to 80 instead of refusing the record, so code that takes textLength
  // characters from a decoded item has a bounded count.
  store::LeShortPut(bytes + 10, 500);  // a damaged text length
  EXPECT_EQ(macros::MenuScreenItemDecode(bytes).textLength, 80);
}

class MenuScreenSettingsTest : public disptest::DrawingTest {
 protected:
  // Opening truncates, so each case replaces the file of the case before. Binary mode keeps a byte
  // of value 10 from being expanded on Windows.
  void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
};

// A missing file is reported as 1, yet the settings are still filled in. The fields set beforehand
// (kind 3, row step 4) show that old contents are overwritten and not left standing.
TEST_F(MenuScreenSettingsTest, MissingFilesGiveTheDefaults) {
  MenuScreenGenSettings gen;
  gen.switches[0] = 3;
  EXPECT_EQ(macros::MenuScreenGenRead(gen), 1);
  EXPECT_EQ(gen.switches[macros::kSwitchKind], 7);
  EXPECT_EQ(gen.switches[macros::kSwitchVariant], 2);
  EXPECT_EQ(gen.switches[macros::kSwitchFollowText], 1);
  EXPECT_EQ(gen.switches[macros::kSwitchHAlign], 0);
  EXPECT_EQ(gen.switches[macros::kSwitchVAlign], 0);
  EXPECT_FLOAT_EQ(gen.value, 0.0f);
  EXPECT_FLOAT_EQ(gen.flagGroup, 1.0f);
  EXPECT_FLOAT_EQ(gen.length, 0.0f);

  MenuScreenArrangeSettings arrange;
  arrange.rowStep = 4;
  EXPECT_EQ(macros::MenuScreenArrangeRead(arrange), 1);
  EXPECT_FLOAT_EQ(arrange.rowStep, 1.0f);
  EXPECT_FLOAT_EQ(arrange.columnStep, 10.0f);
  EXPECT_EQ(arrange.selection, 1);
  EXPECT_EQ(arrange.order, 2);
}

// The 110 bytes are three floats (0 to 11), six switches (12 to 23), 80 bytes of text (24 to 103)
// and the first three switches once more (104 to 109). The values chosen differ from the defaults,
// so a read that fell back to those would show.
TEST_F(MenuScreenSettingsTest, GeneratorFileIsWrittenWithBothSwitchCopiesAndReadBack) {
  MenuScreenGenSettings s;
  s.value = -3;
  s.flagGroup = 4;
  s.length = 9;
  // The 7 in the fourth place is there to be dropped: it must reach neither the file nor the
  // settings read back.
  const int16_t switches[6] = {8, 5, 2, 7, 3, 4};
  std::copy(switches, switches + 6, s.switches);
  std::memcpy(s.text, "Name", 4);
  ASSERT_EQ(macros::MenuScreenGenWrite(s), 0);

  std::ifstream in("cgamen.par", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 110u);
  EXPECT_FLOAT_EQ(store::LeFloatGet(bytes.data() + 0), -3.0f);
  EXPECT_FLOAT_EQ(store::LeFloatGet(bytes.data() + 4), 4.0f);
  EXPECT_FLOAT_EQ(store::LeFloatGet(bytes.data() + 8), 9.0f);
  const int16_t onDisk[6] = {8, 5, 2, 0, 3, 4};  // switch 4 always 0
  for (int k = 0; k < 6; ++k) EXPECT_EQ(store::LeShortGet(bytes.data() + 12 + 2 * k), onDisk[k]);
  EXPECT_EQ(std::memcmp(bytes.data() + 24, "Name", 4), 0);
  // The second copy matters because the reader takes switches 1 to 3 from here, not from offset
  // 12.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(store::LeShortGet(bytes.data() + 104 + 2 * k), onDisk[k]);

  MenuScreenGenSettings back;
  ASSERT_EQ(macros::MenuScreenGenRead(back), 0);
  EXPECT_FLOAT_EQ(back.value, -3.0f);
  EXPECT_FLOAT_EQ(back.flagGroup, 4.0f);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(back.switches[k], onDisk[k]);
  EXPECT_EQ(back.text[0], '\0');  // the text starts empty for every item
}

// Each field is judged alone, so a bad one falls back to its default while its neighbours keep
// what the file says. In the fourth case kind 9 stays, while variant 0 becomes 2, switch 3 goes
// from 3 to 1 and the codes 6 and -1 both become 0.
TEST_F(MenuScreenSettingsTest, GeneratorFileOutsideTheFormsRangesGivesDefaults) {
  struct Case {
    int16_t first[3];   // switches 1 to 3 at offset 12
    int16_t again[3];   // switches 1 to 3 at offset 104
    int16_t align[2];   // switches 5 and 6
    int16_t expect[6];  // switches read
  };
  const Case cases[] = {
      {{1, 1, 1}, {9, 3, 2}, {1, 2}, {9, 3, 2, 0, 1, 2}},   // the second copy wins
      {{9, 3, 2}, {0, 3, 2}, {1, 2}, {7, 3, 2, 0, 1, 2}},   // kind 0
      {{9, 3, 2}, {11, 3, 2}, {1, 2}, {7, 3, 2, 0, 1, 2}},  // kind 11
      {{9, 3, 2}, {9, 0, 3}, {6, -1}, {9, 2, 1, 0, 0, 0}},  // variant, switch 3, codes
      {{9, 3, 2}, {9, 99, 2}, {5, 5}, {9, 2, 2, 0, 5, 5}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(110, 0);
    store::LeFloatPut(bytes.data(), 2.0f);
    const float nan = std::nanf("");
    // A NaN fails every ordered comparison, so a range check that only asks whether a value is too
    // small or too large would let it through.
    store::LeFloatPut(bytes.data() + 4, nan);
    for (int k = 0; k < 3; ++k) {
      store::LeShortPut(bytes.data() + 12 + 2 * k, c.first[k]);
      store::LeShortPut(bytes.data() + 104 + 2 * k, c.again[k]);
    }
    // Switches 5 and 6 lie at 12 + 2 * 4 = 20 and 22. They have no second copy, and switch 4 at 18
    // stays zero.
    store::LeShortPut(bytes.data() + 20, c.align[0]);
    store::LeShortPut(bytes.data() + 22, c.align[1]);
    WriteFile("cgamen.par", bytes);
    MenuScreenGenSettings s;
    ASSERT_EQ(macros::MenuScreenGenRead(s), 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s.switches[k], c.expect[k]) << k;
    EXPECT_FLOAT_EQ(s.value, 2.0f);
    EXPECT_FLOAT_EQ(s.flagGroup, 1.0f);  // not a number: the default
  }
}

// The file is 12 bytes: row step at 0, column step at 4, selection at 8 and order at 10. The first
// case is kept whole; in the other two every field is out of range and gives its default, with the
// read still returning 0 because the file exists.
TEST_F(MenuScreenSettingsTest, ArrangeFileOutsideTheFormsRangesGivesDefaults) {
  struct Case {
    float row, column;
    int16_t selection, order;
    MenuScreenArrangeSettings expect;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Selection 3 is kept while 0 and 4 are not, and order 1 is kept while 3 and -1 are not, so both
  // ends of each range are tried.
  const Case cases[] = {
      {2.0f, 3.0f, 3, 1, {2.0f, 3.0f, 3, 1}},
      {-1.0f, 100.0f, 0, 3, {1.0f, 10.0f, 1, 2}},
      {inf, std::nanf(""), 4, -1, {1.0f, 10.0f, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(12, 0);
    store::LeFloatPut(bytes.data(), c.row);
    store::LeFloatPut(bytes.data() + 4, c.column);
    store::LeShortPut(bytes.data() + 8, c.selection);
    store::LeShortPut(bytes.data() + 10, c.order);
    WriteFile("cgapos.par", bytes);
    MenuScreenArrangeSettings s;
    ASSERT_EQ(macros::MenuScreenArrangeRead(s), 0);
    EXPECT_FLOAT_EQ(s.rowStep, c.expect.rowStep);
    EXPECT_FLOAT_EQ(s.columnStep, c.expect.columnStep);
    EXPECT_EQ(s.selection, c.expect.selection);
    EXPECT_EQ(s.order, c.expect.order);
  }
  // All four values are in range and differ from the defaults 1, 10, 1 and 2, so the read back can
  // only match if the file was really written and used.
  MenuScreenArrangeSettings s{3.0f, 20.0f, 2, 1};
  ASSERT_EQ(macros::MenuScreenArrangeWrite(s), 0);
  MenuScreenArrangeSettings back;
  ASSERT_EQ(macros::MenuScreenArrangeRead(back), 0);
  EXPECT_FLOAT_EQ(back.rowStep, 3.0f);
  EXPECT_FLOAT_EQ(back.columnStep, 20.0f);
  EXPECT_EQ(back.selection, 2);
  EXPECT_EQ(back.order, 1);
}

}  // namespace
