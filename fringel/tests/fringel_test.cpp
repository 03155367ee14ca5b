// The library's parameter block as the main program fills it, and the
// stand-in drawing: a decorative line is a plain line in the block's colour
// on the block's device context, hatching draws nothing, and a damaged block
// draws nothing.
#include "fringel/fringel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/test_support.h"

namespace {

namespace ui = platform::ui;

TEST(FringelBlock, LayoutAndReferences) {
  fringel::FringelCallBlock block;
  const uint8_t* b = block.Block();
  EXPECT_EQ(fringel::BlockInt(b, fringel::kSize), fringel::kBlockSize);
  EXPECT_EQ(fringel::kBlockSize, 432);
  // The fields of the block's layout, by offset.
  EXPECT_EQ(fringel::kLineRgb, 284);
  EXPECT_EQ(fringel::kDc, 304);
  EXPECT_EQ(fringel::kPointsRef, 312);
  EXPECT_EQ(fringel::kXAngle, 368);
  EXPECT_EQ(fringel::kHitFlag, 428);
  block.Real(fringel::kYAngle, 12.5);
  EXPECT_EQ(fringel::BlockReal(block.Block(), fringel::kYAngle), 12.5);
  const int32_t points[4] = {1, 2, 3, -4};
  block.Ref(fringel::kPointsRef, points, sizeof points);
  const uint8_t* data = fringel::BlockRef(block.Block(), fringel::kPointsRef);
  ASSERT_NE(data, nullptr);
  EXPECT_GE(data - block.Block(), fringel::kBlockSize);
  EXPECT_EQ(fringel::BlockInt(data, 12), -4);
  // No reference, or one back into the block, is none.
  EXPECT_EQ(fringel::BlockRef(block.Block(), fringel::kClipRef), nullptr);
  block.Int(fringel::kClipRef, 300);
  EXPECT_EQ(fringel::BlockRef(block.Block(), fringel::kClipRef), nullptr);
}

class FringelDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = ui::MemoryDcCreate();
    bitmap_ = ui::BitmapCreate(40, 20);
    old_ = ui::ObjectSelect(dc_, bitmap_);
    ui::FillRect(dc_, ui::Rect{0, 0, 40, 20}, ui::StockObjectGet(ui::StockObject::WhiteBrush));
  }
  void TearDown() override {
    ui::ObjectSelect(dc_, old_);
    ui::ObjectDelete(bitmap_);
    ui::DcDelete(dc_);
  }
  fringel::FringelCallBlock Block(const std::vector<int32_t>& points, int32_t count) {
    fringel::FringelCallBlock block;
    block.Int(fringel::kLineRgb, 200);
    block.Int(fringel::kLineRgb + 4, 10);
    block.Int(fringel::kLineRgb + 8, 20);
    block.Int(fringel::kLineId, 120);
    block.Int(fringel::kDc, static_cast<int32_t>(dc_));
    block.Int(fringel::kPointCount, count);
    block.Ref(fringel::kPointsRef, points.data(), static_cast<int32_t>(points.size() * 4));
    return block;
  }
  int Coloured() {
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) n += ui::PixelGet(dc_, x, y) == ui::Rgb(200, 10, 20);
    return n;
  }

  ui::Hdc dc_ = 0;
  ui::Hgdi bitmap_ = 0, old_ = 0;
};

TEST_F(FringelDrawTest, ADecorativeLineIsAPlainLineInTheBlockColour) {
  fringel::FringelCallBlock block = Block({2, 10, 30, 10}, 2);
  EXPECT_NE(FringelDraw(block.Block()), 0);
  EXPECT_GE(Coloured(), 27);
  EXPECT_EQ(ui::PixelGet(dc_, 15, 10), ui::Rgb(200, 10, 20));
  EXPECT_EQ(ui::PixelGet(dc_, 15, 5), ui::Rgb(255, 255, 255));
}

TEST_F(FringelDrawTest, HatchingAndDamagedBlocksDrawNothing) {
  fringel::FringelCallBlock square = Block({2, 2, 30, 2, 30, 18, 2, 18}, 4);
  EXPECT_EQ(HatchingDraw(square.Block()), 0);
  const struct {
    const char* label;
    std::vector<int32_t> points;
    int32_t count;
  } cases[] = {
      {"one point", {2, 2}, 1},
      {"a negative count", {2, 2, 9, 9}, -3},
      {"a count beyond any drawing", {2, 2, 9, 9}, 1 << 30},
  };
  for (const auto& c : cases) {
    fringel::FringelCallBlock block = Block(c.points, c.count);
    EXPECT_EQ(FringelDraw(block.Block()), 0) << c.label;
  }
  fringel::FringelCallBlock noPoints = Block({2, 2, 9, 9}, 2);
  noPoints.Int(fringel::kPointsRef, 0);
  EXPECT_EQ(FringelDraw(noPoints.Block()), 0);
  EXPECT_EQ(FringelDraw(nullptr), 0);
  EXPECT_EQ(Coloured(), 0);
}

}  // namespace
