// The view windows saved with a work file: a round trip through the store's
// environment gives the same windows back, and a damaged view-state block
// still gives usable windows.
#include <cmath>
#include <cstring>
#include <limits>

#include "display/tests/display_test_support.h"
#include "display/view_state.h"
#include "store/element_ops.h"
#include "store/environment_blocks.h"
#include "store/le_codec.h"

namespace {

using display::ViewTable;
using disptest::DrawingTest;

class ViewStateTest : public DrawingTest {
 protected:
  // Three windows that differ in every field a work file keeps.
  static void ThreeDistinctWindows() {
    ASSERT_EQ(display::ViewLayoutArrange(3), 0);
    ViewTable& t = display::ViewTableCurrent();
    ASSERT_EQ(t.viewCount, 3);
    float boxes[3][4] = {{0, 0, 500, 300}, {-40, 10, 60, 90}, {100, 100, 120, 140}};
    for (int16_t w = 1; w <= 3; ++w) {
      float scale = 0;
      ASSERT_EQ(display::ViewBoxAccess(display::kBoxSet, w, boxes[w - 1], &scale), 0);
    }
    const int16_t s2 = display::ViewSlotOf(2), s3 = display::ViewSlotOf(3);
    t.gridMode[s2] = 4;
    t.gridOrigin[s2] = {1.5f, -2.5f};
    t.gridStep[s2] = {2.0f, 7.5f};
    t.sizesShown[s3][0] = 0x0005;
    t.sizesShown[s3][15] = 0x8000;
    t.displayMode[s3] = 2;
    t.testBox = {3, 4, 5, 6};
    display::ViewStateKeptCurrent().gridSetting = 24;
    display::ViewStateKeptCurrent().displayOption2 = 9;
    display::ViewSelect(3);
  }
};

void ExpectSameWindows(const ViewTable& a, const ViewTable& b) {
  ASSERT_EQ(a.viewCount, b.viewCount);
  EXPECT_EQ(a.currentSlot, b.currentSlot);
  EXPECT_EQ(a.drawSlot, b.drawSlot);
  EXPECT_EQ(0, std::memcmp(&a.testBox, &b.testBox, sizeof a.testBox));
  for (int n = 1; n <= a.viewCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(a.windowSlot[n], b.windowSlot[n]);
    const int s = a.windowSlot[n];
    EXPECT_EQ(0, std::memcmp(&a.rect[s], &b.rect[s], sizeof a.rect[s]));
    EXPECT_EQ(0, std::memcmp(&a.world[s], &b.world[s], sizeof a.world[s]));
    EXPECT_EQ(a.scale[s], b.scale[s]);
    EXPECT_EQ(a.gridMode[s], b.gridMode[s]);
    EXPECT_EQ(a.gridOrigin[s].x, b.gridOrigin[s].x);
    EXPECT_EQ(a.gridOrigin[s].y, b.gridOrigin[s].y);
    EXPECT_EQ(a.gridStep[s].x, b.gridStep[s].x);
    EXPECT_EQ(a.gridStep[s].y, b.gridStep[s].y);
    EXPECT_EQ(0, std::memcmp(a.sizesShown[s], b.sizesShown[s], sizeof a.sizesShown[s]));
    EXPECT_EQ(a.displayMode[s], b.displayMode[s]);
  }
}

TEST_F(ViewStateTest, SavedWindowsComeBackFromTheWorkFile) {
  ThreeDistinctWindows();
  const ViewTable saved = display::ViewTableCurrent();
  ASSERT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRewrite), 0);

  display::ViewTableReset();
  display::ViewLayoutArrange(1);
  float box[4] = {-1000, -1000, 1000, 1000}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewSelect(1);

  ASSERT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
  ExpectSameWindows(display::ViewTableCurrent(), saved);
  EXPECT_EQ(display::ViewTableCurrent().maxViewCount, 16);
  EXPECT_EQ(display::ViewStateKeptCurrent().gridSetting, 24);
  EXPECT_EQ(display::ViewStateKeptCurrent().displayOption2, 9);
  // The current window's work file is the program's display mode again, and
  // the store's copy of the block answers per view.
  EXPECT_EQ(store::ViewModeFlagIo(3, 0, 0), 2);
  EXPECT_EQ(store::ViewModeFlagIo(4, 0, 3), 2);
  EXPECT_EQ(store::ViewModeFlagIo(4, 0, 1), 1);
}

TEST_F(ViewStateTest, DamagedBlocksStillGiveUsableWindows) {
  ThreeDistinctWindows();
  uint8_t good[display::kViewStateBlockBytes];
  display::ViewStatePack(good);
  struct Case {
    const char* what;
    void (*damage)(uint8_t* b);
    int16_t count;      // windows after restoring
    bool singleLayout;  // the single-window layout replaced the saved one
    bool resorted;      // the window order was rebuilt by size
  } cases[] = {
      {"count beyond the six kept", [](uint8_t* b) { store::LeShortPut(b + 2, 9); }, 1, false,
       false},
      {"count zero", [](uint8_t* b) { store::LeShortPut(b + 2, 0); }, 1, false, false},
      {"order names a slot twice",
       [](uint8_t* b) {
         store::LeShortPut(b + 12, 1);
         store::LeShortPut(b + 10, 1);
       },
       3, false, true},
      {"empty rectangle", [](uint8_t* b) { store::LeShortPut(b + 22 + 8 + 4, 0); }, 1, true, false},
      {"scale not a number",
       [](uint8_t* b) { store::LeFloatPut(b + 182, std::numeric_limits<float>::quiet_NaN()); }, 3,
       false, false},
      {"box not a number",
       [](uint8_t* b) { store::LeFloatPut(b + 70 + 16, std::numeric_limits<float>::infinity()); },
       3, false, false},
      {"grid step zero, work file 7, current slot 12",
       [](uint8_t* b) {
         for (int i = 0; i < 12; ++i) store::LeFloatPut(b + 266 + 4 * i, 0.0f);
         store::LeShortPut(b + 506, 7);
         store::LeShortPut(b + 0, 12);
       },
       3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t b[display::kViewStateBlockBytes];
    std::memcpy(b, good, sizeof b);
    c.damage(b);
    display::ViewTableReset();
    display::ViewStateUnpack(b);
    const ViewTable& t = display::ViewTableCurrent();
    ASSERT_EQ(t.viewCount, c.count);
    bool seen[17] = {};
    for (int n = 1; n <= t.viewCount; ++n) {
      const int s = t.windowSlot[n];
      ASSERT_TRUE(s >= 1 && s <= t.viewCount && !seen[s]);
      seen[s] = true;
      const display::ViewRect& r = t.rect[s];
      EXPECT_GT(r.right, r.left);
      EXPECT_GT(r.bottom, r.top);
      EXPECT_TRUE(std::isfinite(t.world[s].xmin) && std::isfinite(t.world[s].xmax));
      EXPECT_TRUE(t.scale[s] >= display::kScaleMin && t.scale[s] <= display::kScaleMax);
      EXPECT_GE(t.gridStep[s].x, 0.001f);
      EXPECT_TRUE(t.displayMode[s] == 1 || t.displayMode[s] == 2);
      if (c.resorted && n > 1) {
        const display::ViewRect& p = t.rect[t.windowSlot[n - 1]];
        EXPECT_GE((p.right - p.left) + (p.bottom - p.top), (r.right - r.left) + (r.bottom - r.top));
      }
    }
    EXPECT_TRUE(t.currentSlot >= 1 && t.currentSlot <= t.viewCount);
    EXPECT_EQ(t.drawSlot, t.currentSlot);
    if (c.singleLayout) {
      EXPECT_EQ(t.rect[1].left, display::kLayoutMargin);
    }
  }
}

}  // namespace
