// The view windows saved with a work file: a round trip through the store's
// environment gives the same windows back, and a damaged view-state block
// still gives usable windows.
#include <cmath>
#include <cstring>
#include <limits>

#include "display/tests/display_test_support.h"
#include "display/views/view_state.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"

namespace {

using display::ViewTable;
using disptest::DrawingTest;

// Fixture for round trips of the view state. Its tests fill the live view table and the kept state
// beside it, turn them into a block or a work file, disturb the live table and restore it. Both
// are reached by reference through global accessors, so a test changes the same table the display
// code works on.
class ViewStateTest : public DrawingTest {
 protected:
  // Three windows that differ in every field a work file keeps.
  static void ThreeDistinctWindows() {
    // The layout comes first because it creates the windows set up below. A failed ASSERT here
    // ends only this helper, not the calling test.
    ASSERT_EQ(display::ViewLayoutArrange(3), 0);
    ViewTable& t = display::ViewTableCurrent();
    ASSERT_EQ(t.viewCount, 3);
    float boxes[3][4] = {{0, 0, 500, 300}, {-40, 10, 60, 90}, {100, 100, 120, 140}};
    for (int16_t w = 1; w <= 3; ++w) {
      float scale = 0;
      ASSERT_EQ(display::ViewBoxAccess(display::kBoxSet, w, boxes[w - 1], &scale), 0);
    }
    // The per-window arrays are indexed by slot, not by window number, so the numbers are
    // translated once the layout has set the order.
    const int16_t s2 = display::ViewSlotOf(2), s3 = display::ViewSlotOf(3);
    t.gridMode[s2] = 4;
    t.gridOrigin[s2] = {1.5f, -2.5f};
    t.gridStep[s2] = {2.0f, 7.5f};
    // Different bits at indices 0 and 15, with 0x8000 as the top bit of a 16-bit word, show up
    // words that are shifted, swapped or cut short.
    t.sizesShown[s3][0] = 0x0005;
    t.sizesShown[s3][15] = 0x8000;
    t.displayMode[s3] = 2;
    t.testBox = {3, 4, 5, 6};
    // These two values live outside ViewTable, so ExpectSameWindows does not see them and the test
    // compares them itself.
    display::ViewStateKeptCurrent().gridSetting = 24;
    display::ViewStateKeptCurrent().displayOption2 = 9;
    // Window 3 has display mode 2, so the current window's mode differs from window 1's, which
    // stays 1.
    display::ViewSelect(3);
  }
};

// Compares the table-wide fields, then for each window the fields of its slot; slots that no
// window uses are left out. Floats are compared without a tolerance because the round trip must
// return them exactly. The count is an ASSERT because it bounds the loop.
void ExpectSameWindows(const ViewTable& a, const ViewTable& b) {
  ASSERT_EQ(a.viewCount, b.viewCount);
  EXPECT_EQ(a.currentSlot, b.currentSlot);
  EXPECT_EQ(a.drawSlot, b.drawSlot);
  EXPECT_EQ(0, std::memcmp(&a.testBox, &b.testBox, sizeof a.testBox));
  for (int n = 1; n <= a.viewCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(a.windowSlot[n], b.windowSlot[n]);
    // The slot from a indexes both tables. If the orders differ, the check above reports it and
    // the rest still compares like slots.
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
  // A copy, not a reference: the reset below would otherwise change the expected values too.
  const ViewTable saved = display::ViewTableCurrent();
  ASSERT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRewrite), 0);

  // Leaves one window with a box of 1000 units each way, so a read that restored nothing would
  // fail on the count, 1 against 3.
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
  // Asked by window number, the answers differ: 2 for window 3 and 1 for window 1, so neither is
  // just the current window's mode.
  EXPECT_EQ(store::ViewModeFlagIo(4, 0, 3), 2);
  EXPECT_EQ(store::ViewModeFlagIo(4, 0, 1), 1);
}

// Three windows laid out on the fixture's 1112 x 800 client area and saved
// with the work file, read back and announced as a loaded drawing on client
// areas of other sizes: on another width or height they are arranged again
// as the single window of that area, showing window 1's box; on the same
// size they stay as saved.
TEST_F(ViewStateTest, WindowsSavedOnAnotherClientAreaAreArrangedForThisOne) {
  ThreeDistinctWindows();
  uint8_t block[display::kViewStateBlockBytes];
  display::ViewStatePack(block);
  EXPECT_EQ(store::LeShortGet(block + 6), 1112) << "the client size the windows were laid for";
  EXPECT_EQ(store::LeShortGet(block + 8), 800);
  ASSERT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRewrite), 0);
  struct Case {
    const char* what;
    int16_t width, height;
    int16_t count;
    bool held = false;        // start-up holds the fit: it arranges them itself
    bool windowless = false;  // a program without a main window
  } cases[] = {
      {"the same client area", 1112, 800, 3},
      {"a narrower one", 800, 800, 1},
      {"a lower one", 1112, 600, 1},
      {"a larger one", 1600, 1000, 1},
      {"a narrower one while start-up holds the fit", 800, 800, 3, true},
      {"a narrower one in a program without a main window", 800, 800, 3, false, true},
  };
  WindowOpen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display::ViewStateClientFitHold(c.held);
    store::ScreenWindowSet(c.windowless ? 0 : window_);
    display::ScreenMetrics& m = display::ScreenMetricsCurrent();
    m.clientWidth = c.width;
    m.clientHeight = c.height;
    m.drawBottom = static_cast<int16_t>(c.height - 65);
    // Zero marks that nothing has been arranged; the checks below take a non-zero size as proof
    // that the layout ran.
    m.laidOutWidth = m.laidOutHeight = 0;
    display::ViewTableReset();
    ASSERT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
    store::ElementEvent loaded;
    loaded.kind = store::ElementEventKind::DrawingLoaded;
    store::ElementEventAnnounce(loaded);
    // The hold and the missing window are global state, so both are undone before the count check,
    // which can leave the test early.
    display::ViewStateClientFitHold(false);
    store::ScreenWindowSet(window_);
    const ViewTable& t = display::ViewTableCurrent();
    ASSERT_EQ(t.viewCount, c.count);
    if (c.held || c.windowless) {
      EXPECT_EQ(m.laidOutWidth, 0) << "nothing arranged";
      EXPECT_EQ(display::ViewStateKeptCurrent().layout[0], 1112) << "the size saved, still";
      continue;
    }
    EXPECT_EQ(display::ViewStateKeptCurrent().layout[0], c.width);
    EXPECT_EQ(display::ViewStateKeptCurrent().layout[1], c.height);
    if (c.count == 3) {
      EXPECT_EQ(m.laidOutWidth, 0) << "nothing arranged";
      continue;
    }
    EXPECT_EQ(m.laidOutWidth, c.width);
    EXPECT_EQ(m.laidOutHeight, c.height);
    // The margin is 8 pixels on each side. For the 800 x 800 area the right edge is 792 and the
    // bottom 800 - 65 - 8 = 727.
    const display::ViewRect& r = t.rect[display::ViewSlotOf(1)];
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, m.drawTop + 8);
    EXPECT_EQ(r.right, c.width - 8);
    EXPECT_EQ(r.bottom, c.height - 65 - 8);
    // Window 1 showed (0, 0)-(500, 300); it still shows all of it.
    const geometry::BoundBox& w = t.world[display::ViewSlotOf(1)];
    // Inequalities, because fitting the box to a window of another shape may show more than the
    // box in one direction; 0.001 allows for float rounding.
    EXPECT_LE(w.xmin, 0.001f);
    EXPECT_LE(w.ymin, 0.001f);
    EXPECT_GE(w.xmax, 499.999f);
    EXPECT_GE(w.ymax, 299.999f);
  }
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
         // The window order starts at byte 10, two bytes a window. Windows 1 and 2 now both name
         // slot 1, and one of the three slots is named by none.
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
         // Twelve floats are the x and y steps of the six slots a block keeps, bytes 266 to 313.
         for (int i = 0; i < 12; ++i) store::LeFloatPut(b + 266 + 4 * i, 0.0f);
         store::LeShortPut(b + 506, 7);
         store::LeShortPut(b + 0, 12);
       },
       3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t b[display::kViewStateBlockBytes];
    // Each case starts from the undamaged block, so damage does not add up from one case to the
    // next.
    std::memcpy(b, good, sizeof b);
    c.damage(b);
    display::ViewTableReset();
    display::ViewStateUnpack(b);
    const ViewTable& t = display::ViewTableCurrent();
    ASSERT_EQ(t.viewCount, c.count);
    // Indexed by slot from 1 to 16; entry 0 is unused. With the ASSERT below it proves that the
    // order names each slot from 1 to the count exactly once.
    bool seen[17] = {};
    for (int n = 1; n <= t.viewCount; ++n) {
      const int s = t.windowSlot[n];
      ASSERT_TRUE(s >= 1 && s <= t.viewCount && !seen[s]);
      seen[s] = true;
      const display::ViewRect& r = t.rect[s];
      EXPECT_GT(r.right, r.left);
      EXPECT_GT(r.bottom, r.top);
      EXPECT_TRUE(std::isfinite(t.world[s].xmin) && std::isfinite(t.world[s].xmax));
      // A NaN fails both comparisons, so this also catches a scale that is not a number.
      EXPECT_TRUE(t.scale[s] >= display::kScaleMin && t.scale[s] <= display::kScaleMax);
      EXPECT_GE(t.gridStep[s].x, 0.001f);
      EXPECT_TRUE(t.displayMode[s] == 1 || t.displayMode[s] == 2);
      // Size here is width plus height, so a 100 x 50 window counts as 150. No window may be
      // larger than the one before it.
      if (c.resorted && n > 1) {
        const display::ViewRect& p = t.rect[t.windowSlot[n - 1]];
        EXPECT_GE((p.right - p.left) + (p.bottom - p.top), (r.right - r.left) + (r.bottom - r.top));
      }
    }
    // A saved current slot of 12 with three windows must come back as 1, 2 or 3.
    EXPECT_TRUE(t.currentSlot >= 1 && t.currentSlot <= t.viewCount);
    EXPECT_EQ(t.drawSlot, t.currentSlot);
    if (c.singleLayout) {
      EXPECT_EQ(t.rect[1].left, display::kLayoutMargin);
    }
  }
}

}  // namespace
