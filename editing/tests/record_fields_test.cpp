// The editing records written and read back through their field lists: the
// expected images are laid out from the records' offset/width tables (the
// dimension settings of 30 bytes, the placement check record of 32).
#include <gtest/gtest.h>

#include <vector>

#include "editing/dimensions/dimension_settings.h"
#include "editing/transform/temporary_placement.h"
#include "store/tests/layout_bytes.h"

namespace editing {
namespace {

using storetest::LayoutBytes;

TEST(EditingRecordFields, DimensionSettings) {
  DimensionSettings s;
  s.arrowSize = 2.5f;
  s.firstGap = 0.75f;
  s.secondGap = 1.25f;
  s.textHeight = 3;
  s.outsideLimit = 10;
  s.type4Limit = 60;
  s.decimals = 1;
  s.flag = 2;
  LayoutBytes want(kDimensionSettingsBytes);
  want.F32s(0, {2.5f, 0.75f, 1.25f, 3, 10, 60, 1}).I16(28, 2);
  std::vector<uint8_t> image(kDimensionSettingsBytes, 0xEE);
  DimensionSettingsEncode(s, image.data());
  EXPECT_EQ(image, want.bytes);

  const DimensionSettings back = DimensionSettingsDecode(want.bytes.data());
  EXPECT_EQ(back.arrowSize, 2.5f);
  EXPECT_EQ(back.secondGap, 1.25f);
  EXPECT_EQ(back.outsideLimit, 10);
  EXPECT_EQ(back.type4Limit, 60);
  EXPECT_EQ(back.decimals, 1);
  EXPECT_EQ(back.flag, 2);
}

// Element, flip flag, the six attribute words, the reference pair.
TEST(EditingRecordFields, PlacementCheckRecord) {
  PlacementCheckRecord r;
  r.element = 812;
  r.flipped = 1;
  const int16_t attrs[6] = {3, 7, 1, 2, 0, -4};
  for (int k = 0; k < 6; ++k) r.attrs[k] = attrs[k];
  r.pair[0] = 1;
  r.pair[1] = -2;
  r.pair[2] = 3.5f;
  r.pair[3] = 40;
  LayoutBytes want(kPlacementRecordBytes);
  want.I16s(0, {812, 1}).I16s(4, {3, 7, 1, 2, 0, -4}).F32s(16, {1, -2, 3.5f, 40});
  std::vector<uint8_t> image(kPlacementRecordBytes, 0xEE);
  PlacementRecordEncode(r, image.data());
  EXPECT_EQ(image, want.bytes);

  PlacementCheckRecord back;
  PlacementRecordDecode(want.bytes.data(), back);
  EXPECT_EQ(back.element, 812);
  EXPECT_EQ(back.flipped, 1);
  EXPECT_EQ(back.attrs[5], -4);
  EXPECT_EQ(back.pair[2], 3.5f);
  EXPECT_EQ(back.pair[3], 40);
}

}  // namespace
}  // namespace editing
