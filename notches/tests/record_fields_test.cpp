// The notch records written and read back through their field lists: the
// expected images are laid out from the records' offset/width tables (a
// definition block of 256 bytes, a notch mark body of 40; the columns of a
// seam-allowance record and the link fields of a mark block the shared
// record level reads).
#include <gtest/gtest.h>

#include <vector>

#include "notch_records/notch_def_block.h"
#include "notch_records/seam_columns.h"
#include "notches/notch_mark.h"
#include "store/tests/layout_bytes.h"

namespace notches {
namespace {

using storetest::LayoutBytes;

TEST(NotchRecordFields, DefinitionBlock) {
  NotchDefBlock b;
  b.blockCount = 4;
  b.blockNumber = 3;
  b.chainCount = 2;
  b.chain[0] = 101;
  b.chain[9] = 110;
  b.direction[0] = 1;
  b.direction[1] = -1;
  b.forwardCount = 2;
  b.forward[0] = 201;
  b.forward[1] = 202;  // the reference element of subtypes 4 and 5
  b.forward[8] = 209;
  b.subtype = 5;
  b.forwardSpacing[0] = 1.5f;
  b.forwardSpacing[9] = 2.5f;
  b.forwardExtra[4] = 0.25f;
  b.backwardCount = 1;
  b.backward[0] = 301;
  b.backward[9] = 310;
  b.backwardSpacing[0] = 3.5f;
  b.backwardExtra[9] = -0.5f;
  b.followMode = 2;
  b.markCode = 77;
  b.seamOption = 2;
  LayoutBytes want(kNotchBlockBytes);
  want.I16s(0, {4, 3, 2}).I16(6, 101).I16(6 + 18, 110).I16s(26, {1, -1});
  want.I16(46, 2).I16s(48, {201, 202}).I16(48 + 16, 209).I16(66, 5);
  want.F32(68, 1.5f).F32(68 + 36, 2.5f).F32(108 + 16, 0.25f);
  want.I16(148, 1).I16(150, 301).I16(150 + 18, 310);
  want.F32(170, 3.5f).F32(210 + 36, -0.5f);
  want.I16s(250, {2, 77, 2});
  std::vector<uint8_t> image(kNotchBlockBytes, 0xEE);
  NotchDefBlockEncode(b, image.data());
  EXPECT_EQ(image, want.bytes);

  NotchDefBlock back;
  NotchDefBlockDecode(want.bytes.data(), back);
  EXPECT_EQ(back.blockNumber, 3);
  EXPECT_EQ(back.chain[9], 110);
  EXPECT_EQ(back.direction[1], -1);
  EXPECT_EQ(back.ReferenceElement(), 202);
  EXPECT_EQ(back.forward[8], 209);
  EXPECT_EQ(back.forwardSpacing[9], 2.5f);
  EXPECT_EQ(back.backward[9], 310);
  EXPECT_EQ(back.backwardExtra[9], -0.5f);
  EXPECT_EQ(back.markCode, 77);
  EXPECT_EQ(back.seamOption, 2);
}

TEST(NotchRecordFields, MarkBody) {
  NotchMarkBody m;
  m.endA = {1, 2};
  m.endB = {3, -4};
  m.seam = {2, -1};
  m.angle = 90;
  m.headShape = 4;
  m.headSize = 3;
  m.markCode = 77;
  m.block = 2;
  m.ease = 0.375f;
  LayoutBytes want(kNotchMarkBytes);
  want.F32s(0, {1, 2, 3, -4, 2, -1}).F32(24, 90).I16s(28, {4, 3, 77, 2}).F32(36, 0.375f);
  std::vector<uint8_t> image(kNotchMarkBytes, 0xEE);
  NotchMarkEncode(m, image.data());
  EXPECT_EQ(image, want.bytes);

  const NotchMarkBody back = NotchMarkDecode(want.bytes.data());
  EXPECT_EQ(back.endB.y, -4);
  EXPECT_EQ(back.seam.x, 2);
  EXPECT_EQ(back.angle, 90);
  EXPECT_EQ(back.headSize, 3);
  EXPECT_EQ(back.block, 2);
  EXPECT_EQ(back.ease, 0.375f);
}

// Two entries: edges at 6, seam lines at 206, corner lines at 406, 606 and
// 9406, and the notch-mark column at 9206 read whole (slot 99 too). Bytes of
// entries beyond the count are not the record's.
TEST(NotchRecordFields, SeamColumnsOfTwoEntries) {
  LayoutBytes image(9606);
  image.I16(4, 2).I16s(6, {11, 12}).I16s(206, {21, 22}).I16s(406, {31, 0}).I16s(606, {0, 42});
  image.I16s(9406, {51, 52}).I16(9206, 61).I16(9206 + 2 * 99, 69);
  image.I16(6 + 2 * 2, 999).I16(206 + 2 * 2, 999);  // a stale third entry
  const SeamColumns c = SeamColumnsDecode(image.bytes.data());
  EXPECT_EQ(c.Entries(), 2);
  EXPECT_EQ(std::vector<int16_t>(c.edge, c.edge + 3), (std::vector<int16_t>{11, 12, 0}));
  EXPECT_EQ(std::vector<int16_t>(c.seamLine, c.seamLine + 3), (std::vector<int16_t>{21, 22, 0}));
  EXPECT_EQ(c.cornerLine[0][0], 31);
  EXPECT_EQ(c.cornerLine[1][1], 42);
  EXPECT_EQ(c.cornerLine[2][1], 52);
  EXPECT_EQ(c.notchMark[0], 61);
  EXPECT_EQ(c.notchMark[99], 69);
}

// A count below 1 gives no entries and one above 100 is bounded to the
// columns; the notch marks count whatever the count says.
TEST(NotchRecordFields, SeamColumnsCountOutOfRange) {
  struct Case {
    int count;
    int entries;
  };
  for (const Case c : {Case{0, 0}, Case{-3, 0}, Case{101, 100}, Case{32767, 100}}) {
    LayoutBytes image(9606);
    image.I16(4, c.count).I16(6, 11).I16(6 + 2 * 99, 12).I16(9206 + 2 * 5, 65);
    const SeamColumns columns = SeamColumnsDecode(image.bytes.data());
    EXPECT_EQ(columns.Entries(), c.entries) << c.count;
    EXPECT_EQ(columns.edge[0], c.entries > 0 ? 11 : 0) << c.count;
    EXPECT_EQ(columns.edge[99], c.entries > 0 ? 12 : 0) << c.count;
    EXPECT_EQ(columns.notchMark[5], 65) << c.count;
  }
}

// A mark block as the element store hands it out (16 floats): entry at 36,
// crossing element at 38, mark type at 62.
TEST(NotchRecordFields, MarkNotchLink) {
  LayoutBytes image(64);
  image.F32(0, 1.5f).I16(36, 3).I16(38, 417).I16(62, 4);
  float body[16];  // the floats the store decodes from the stored bytes
  store::LeFieldReader{image.bytes.data()}.Floats(0, body, 16);
  const MarkNotchLink m = MarkNotchDecode(body);
  EXPECT_EQ(m.entry, 3);
  EXPECT_EQ(m.element, 417);
  EXPECT_EQ(m.type, kMarkTypeNotch);
}

}  // namespace
}  // namespace notches
