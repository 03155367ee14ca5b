// The seam-allowance records written and read back through their field
// lists: the expected images are laid out from the records' offset/width
// tables (corner item 68 bytes, mark block 64, record image 9,606).
#include <gtest/gtest.h>

#include <vector>

#include "seams/records/seam_record.h"
#include "store/tests/layout_bytes.h"

namespace seams {
namespace {

using storetest::LayoutBytes;

// Only cornerCode depends on base: 17 for base 0, 18 for base 1, which tells neighbouring items
// apart. The other values must stay in step with CornerLayout.
SeamCornerItem SampleCorner(int16_t base) {
  SeamCornerItem c;
  c.side = 1;
  c.cornerCode = static_cast<int16_t>(base + 17);
  c.param1 = 1.5f;
  c.param2 = 2.5f;
  c.param3 = -3.25f;
  c.angle = 135;
  c.param5 = 0.75f;
  c.shapeFlag = -1;
  c.shape = 7;
  c.partnerRecord = 412;
  c.partnerEntry = 9;
  c.partnerSide = 2;
  c.ownSide = 1;
  c.referenceLength = 12.5f;
  c.runOutLength = 4;
  c.linkRole = 1;
  // The spare bytes are not zero, so a coder that skips them is noticed.
  c.spare46 = {0xA1, 0xA2};
  c.extraLength = 0.125f;
  c.spare52 = {0xB1, 0xB2, 0xB3, 0xB4};
  c.markState = 2;
  c.hold = 1;
  c.code17Mode = 3;
  c.spare62 = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6};
  return c;
}

// The bytes SampleCorner must encode to, placed from at on so that the record test can lay out
// several items.
void CornerLayout(LayoutBytes& b, size_t at, int16_t base) {
  b.I16(at + 0, 1).I16(at + 2, base + 17);
  b.F32s(at + 4, {1.5f, 2.5f, -3.25f, 135, 0.75f});
  b.I16s(at + 24, {-1, 7, 412, 9, 2, 1});
  b.F32(at + 36, 12.5f).F32(at + 40, 4).I16(at + 44, 1).Raw(at + 46, {0xA1, 0xA2});
  b.F32(at + 48, 0.125f).Raw(at + 52, {0xB1, 0xB2, 0xB3, 0xB4});
  b.I16(at + 56, 2).I16(at + 58, 1).I16(at + 60, 3);
  // Ends at 62 + 6 = 68, the size of an item.
  b.Raw(at + 62, {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6});
}

TEST(SeamRecordFields, CornerItem) {
  LayoutBytes want(kSeamCornerItemBytes);
  CornerLayout(want, 0, 0);
  // Filled with 0xEE so that a byte the encoder leaves unwritten differs from the expected image.
  std::vector<uint8_t> image(kSeamCornerItemBytes, 0xEE);
  SeamCornerItemEncode(SampleCorner(0), image.data());
  EXPECT_EQ(image, want.bytes);

  SeamCornerItem back;
  // Decodes the hand-made layout, not the encoder's output, so the same mistake in both directions
  // cannot cancel out.
  SeamCornerItemDecode(want.bytes.data(), back);
  EXPECT_EQ(back.cornerCode, 17);
  EXPECT_EQ(back.angle, 135);
  EXPECT_EQ(back.shapeFlag, -1);
  EXPECT_EQ(back.partnerRecord, 412);
  EXPECT_EQ(back.ownSide, 1);
  EXPECT_EQ(back.runOutLength, 4);
  EXPECT_EQ(back.linkRole, 1);
  EXPECT_EQ(back.extraLength, 0.125f);
  EXPECT_EQ(back.code17Mode, 3);
  EXPECT_EQ(back.spare62[5], 0xC6);
}

TEST(SeamRecordFields, MarkBlock) {
  SeamMarkBlock m;
  m.stroke1[0] = {1, 2};
  m.stroke1[1] = {3, 4};
  m.stroke2[0] = {-5, 6.5};
  m.stroke2[1] = {7, -8};
  m.form1 = 1;
  m.form2 = 3;
  m.entry = 12;
  m.element = 345;
  m.spare40 = {1, 2, 3, 4, 5, 6, 7, 8};
  m.length = 0.5f;
  m.formWidth = 0.25f;
  m.offset = 1.75f;
  m.side = 1;
  m.markType = 4;
  LayoutBytes want(kSeamMarkBlockBytes);
  // Eight floats take 0 to 31 and four two-byte fields 32 to 39.
  want.F32s(0, {1, 2, 3, 4, -5, 6.5f, 7, -8}).I16s(32, {1, 3, 12, 345});
  // Spare bytes 40 to 47, floats 48 to 59 and two short fields to 63 complete the 64.
  want.Raw(40, {1, 2, 3, 4, 5, 6, 7, 8}).F32s(48, {0.5f, 0.25f, 1.75f}).I16s(60, {1, 4});
  std::vector<uint8_t> image(kSeamMarkBlockBytes, 0xEE);
  SeamMarkBlockEncode(m, image.data());
  EXPECT_EQ(image, want.bytes);

  SeamMarkBlock back;
  SeamMarkBlockDecode(want.bytes.data(), back);
  EXPECT_EQ(back.stroke2[0].y, 6.5);
  EXPECT_EQ(back.stroke2[1].x, 7);
  EXPECT_EQ(back.form2, 3);
  EXPECT_EQ(back.element, 345);
  EXPECT_EQ(back.offset, 1.75f);
  EXPECT_EQ(back.markType, 4);
}

// A record of two entries: every per-entry column holds its two positions,
// positions 2..99 stay zero, the notch-mark column is written over all its
// positions whatever the count.
TEST(SeamRecordFields, RecordImageOfTwoEntries) {
  SeamAllowanceRecord r;
  r.size = 3;
  r.colour = 5;
  r.count = 2;
  for (int16_t i = 0; i < 2; ++i) {
    r.edge[i] = static_cast<int16_t>(10 + i);
    r.seamLine[i] = static_cast<int16_t>(20 + i);
    r.cornerLine[i] = static_cast<int16_t>(30 + i);
    r.cornerLine2[i] = static_cast<int16_t>(40 + i);
    r.cornerMark[i] = static_cast<int16_t>(50 + i);
    r.widthLabel[i][0] = static_cast<int16_t>(60 + i);
    r.widthLabel[i][1] = static_cast<int16_t>(70 + i);
    r.direction[i] = i == 0 ? 1 : -1;
    r.width[i][0] = 1.0f + i;
    r.width[i][1] = 0.5f + i;
    r.corner[i] = SampleCorner(i);
    r.cornerLine3[i] = static_cast<int16_t>(80 + i);
  }
  // Both ends of the column are set, the last one far beyond the count of 2.
  r.notchMark[0] = 91;
  r.notchMark[99] = 92;
  LayoutBytes want(kSeamRecordImageBytes);
  want.I16s(0, {3, 5, 2});
  // Each two-byte column reserves 100 positions, 200 bytes, whatever the count: edge at 6,
  // seamLine at 206, cornerLine at 406.
  want.I16s(6, {10, 11}).I16s(206, {20, 21}).I16s(406, {30, 31}).I16s(606, {40, 41});
  // widthLabel holds two values per entry, stored entry by entry: 60, 70, then 61, 71. It
  // therefore takes 400 bytes.
  want.I16s(806, {50, 51}).I16s(1006, {60, 70, 61, 71}).I16s(1406, {1, -1});
  want.F32s(1606, {1.0f, 0.5f, 2.0f, 1.5f});
  CornerLayout(want, 2406, 0);
  // Items follow each other by 68 bytes; 100 of them from 2406 end at 9206, where notchMark
  // starts.
  CornerLayout(want, 2406 + 68, 1);
  want.I16(9206, 91).I16(9206 + 2 * 99, 92).I16s(9406, {80, 81});

  std::vector<uint8_t> image(kSeamRecordImageBytes, 0xEE);
  SeamRecordEncode(r, image.data());
  EXPECT_EQ(image, want.bytes);

  SeamAllowanceRecord back;
  SeamRecordDecode(want.bytes.data(), back);
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(back.colour, 5);
  EXPECT_EQ(back.widthLabel[1][1], 71);
  EXPECT_EQ(back.direction[1], -1);
  EXPECT_EQ(back.width[1][1], 1.5f);
  EXPECT_EQ(back.corner[1].cornerCode, 18);
  EXPECT_EQ(back.notchMark[99], 92);
  EXPECT_EQ(back.cornerLine3[1], 81);
  EXPECT_EQ(back.edge[2], 0);
}

// A count outside 1..100 is written as 0 with no entry columns, and a stored
// count outside it reads as no entries.
TEST(SeamRecordFields, CountOutOfRangeHasNoEntries) {
  SeamAllowanceRecord r;
  // One more than the table holds.
  r.count = 101;
  r.edge[0] = 7;
  r.notchMark[3] = 9;
  LayoutBytes want(kSeamRecordImageBytes);
  // notchMark[3] lies at 9206 + 3 * 2; all else is zero, also edge[0], which was set.
  want.I16(9206 + 6, 9);
  std::vector<uint8_t> image(kSeamRecordImageBytes, 0xEE);
  SeamRecordEncode(r, image.data());
  EXPECT_EQ(image, want.bytes);

  LayoutBytes stored(kSeamRecordImageBytes);
  // A count of -3 at 4, an edge at 6 that must be ignored, and a notch mark that must still be
  // read.
  stored.I16(4, -3).I16(6, 7).I16(9206, 9);
  SeamAllowanceRecord back;
  SeamRecordDecode(stored.bytes.data(), back);
  EXPECT_EQ(back.count, 0);
  EXPECT_EQ(back.edge[0], 0);
  EXPECT_EQ(back.notchMark[0], 9);
}

}  // namespace
}  // namespace seams
