// The notch records written and read back through their field lists: the
// expected images are laid out from the records' offset/width tables (a
// definition block of 256 bytes, a notch mark body of 40).
#include <gtest/gtest.h>

#include <vector>

#include "notches/notch_def_block.h"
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

}  // namespace
}  // namespace notches
