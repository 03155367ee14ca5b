// The layout screen's sheet and pages: the usable sheet of each paper kind,
// model and orientation; the sheet held within the model's plot area; the
// scale's bounds; pages added and removed with their frames released and
// later pages moved down; the counter.
#include <gtest/gtest.h>

#include "display/tests/display_test_support.h"
#include "plot/layout/plot_layout_edit.h"
#include "plot/plot_screen.h"
#include "plot/plot_settings.h"
#include "plot/layout/plot_work.h"

namespace {

// Each test starts from an emptied work file, sets the model's settings, then calls the page
// functions and reads the shared plot state back. A frame lives in two places, as a work item in
// group 1 and as an entry in a page's list that names the item, so the helpers write and read both
// sides.
class PlotScreenTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // The tests name items by number, so the reset must come before any frame is placed: the first
    // one is then item 1.
    plot::PlotWorkReset();
  }
  // The settings in effect: model, paper kind, orientation, sheet 90 by 110.
  static void Settings(int16_t model, int16_t kind, int16_t orientation, int16_t variant = 3) {
    // Starting from the model's defaults supplies the 90 by 110 sheet and all fields not set
    // below.
    plot::PlotSettingsBlock b = plot::PlotModelDefaultValues(model);
    b.shorts[plot::kShortPaperKind] = kind;
    b.shorts[plot::kShortOrientation] = orientation;
    b.shorts[plot::kShortVariant] = variant;
    plot::PlotSettingsInstall(plot::kInstallIntoSettings, b);
    float area[2];
    plot::PlotterMaxAreaOf(model, variant, area);
    plot::PlotSettings().maxArea[0] = area[0];
    plot::PlotSettings().maxArea[1] = area[1];
  }
  // A placed frame of size 1 on page, at x.
  static void Place(int16_t page, float x) {
    // An ASSERT that fails here leaves only this helper; the calling test runs on.
    plot::PlotWorkItem w;
    w.box[0] = x;
    w.box[1] = 0;
    w.box[2] = x + 5;
    w.box[3] = 5;
    w.state = plot::kFramePlaced;
    int16_t group = 1, item = 0;
    // The append writes the new item's number into item, which the page entry below needs, so this
    // order matters.
    ASSERT_EQ(plot::PlotWorkFileAccess(plot::kWorkAppend, group, item, w), 0);
    plot::PlotPageEntry e;
    for (int i = 0; i < 4; ++i) e.box[i] = w.box[i];
    e.size = 1;
    e.item = item;
    int16_t at = 0;
    ASSERT_EQ(plot::PlotPageListAccess(plot::kPageAppend, page, at, e), 0);
  }
  static int16_t State(int16_t item) {
    plot::PlotWorkItem w;
    int16_t group = 1;
    plot::PlotWorkFileAccess(plot::kWorkRead, group, item, w);
    return w.state;
  }
  static int16_t Count(int16_t page) {
    int16_t n = 0;
    plot::PlotPageEntry e;
    // The count comes back through the position argument; the entry is only there to fill the
    // call.
    plot::PlotPageListAccess(plot::kPageCount, page, n, e);
    return n;
  }
  static int16_t ItemOf(int16_t page, int16_t i) {
    plot::PlotPageEntry e;
    plot::PlotPageListAccess(plot::kPageRead, page, i, e);
    return e.item;
  }
};

TEST_F(PlotScreenTest, UsableSheetByKindModelAndOrientation) {
  struct Case {
    const char* what;
    int16_t model, kind, orientation, mode;
    float width, height;
  };
  // Mode 1 takes 1.2 off both sides of the 90 by 110 sheet, giving 88.8 by 108.8 for model 16.
  // Mode 2 takes 1.5 and 3, giving 88.5 by 107, which model 17 turned returns swapped.
  const Case cases[] = {
      {"kind 1 standard sheet", 17, 1, 1, 2, 81.1f, 113.9f},
      {"kind 2 standard sheet", 17, 2, 1, 2, 56.4f, 79.1f},
      {"kind 1 turned", 1, 1, 2, 2, 113.9f, 81.1f},
      {"model 7 at its standard sheet: taller", 7, 1, 1, 2, 81.1f, 113.9f},
      {"model 7 roll: length across", 7, 3, 1, 2, 110, 90},
      {"model 7 roll turned back", 7, 3, 2, 2, 90, 110},
      {"model 3 roll", 3, 3, 1, 2, 90, 110},
      {"model 3 turned", 3, 3, 2, 2, 110, 90},
      {"model 22 never turns", 22, 3, 2, 2, 90, 110},
      {"model 18 turned", 18, 3, 2, 2, 110, 90},
      {"model 18 turned, narrow mode", 18, 3, 2, 1, 90, 110},
      {"model 16, narrow margins", 16, 8, 1, 1, 88.8f, 108.8f},
      {"model 16, wide margins", 16, 8, 1, 2, 88.5f, 107},
      {"model 17 custom sheet turned", 17, 3, 2, 2, 107, 88.5f},
      {"model 16 first cut sheet", 16, 5, 1, 2, 28.2f, 39},
      {"model 16 second cut sheet, narrow", 16, 6, 1, 1, 19.8f, 28.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings(c.model, c.kind, c.orientation);
    float w = 0, h = 0;
    plot::PlotPageSize(c.mode, w, h);
    EXPECT_NEAR(w, c.width, 1e-4);
    EXPECT_NEAR(h, c.height, 1e-4);
  }
}

TEST_F(PlotScreenTest, SheetHeldWithinThePlotAreaForRollKinds) {
  struct Case {
    int16_t model, kind;
    float width, length;
    bool clamped;
    float keptWidth, keptLength;
  };
  // Width and length are held separately: 150 by 110 becomes 102 by 110. A sheet exactly at the
  // limit, 102 by 300, counts as not clamped, and kind 1 is left alone even at 150 by 400.
  const Case cases[] = {
      {17, 3, 150, 110, true, 102, 110},  {17, 4, 90, 400, true, 90, 300},
      {17, 1, 150, 400, false, 150, 400}, {17, 3, 102, 300, false, 102, 300},
      {3, 3, 101, 121, true, 100, 120},
  };
  for (const Case& c : cases) {
    Settings(c.model, c.kind, 1);
    // The sheet is set after Settings, which installs a whole block and would overwrite it.
    plot::PlotSettings().block.reals[plot::kRealPaperWidth] = c.width;
    plot::PlotSettings().block.reals[plot::kRealPaperLength] = c.length;
    EXPECT_EQ(plot::PlotSheetClamp(), c.clamped) << c.model << "/" << c.kind;
    EXPECT_FLOAT_EQ(plot::PlotSettings().block.reals[plot::kRealPaperWidth], c.keptWidth);
    EXPECT_FLOAT_EQ(plot::PlotSettings().block.reals[plot::kRealPaperLength], c.keptLength);
  }
  for (float s : {0.001f, 0.0099f, 100.5f, -1.0f}) EXPECT_FALSE(plot::PlotScaleAcceptable(s)) << s;
  // Both bounds, 0.01 and 100, are themselves accepted.
  for (float s : {0.01f, 1.0f, 100.0f}) EXPECT_TRUE(plot::PlotScaleAcceptable(s)) << s;
}

TEST_F(PlotScreenTest, PagesAddedAndRemoved) {
  plot::PlotPageState& pages = plot::PlotPages();
  // Exactly 10 pages: removing does nothing.
  Place(1, 0);
  EXPECT_FALSE(plot::PlotPageRemove());
  EXPECT_EQ(pages.pageCount, 10);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(State(1), plot::kFramePlaced);
  // Eleven pages; page 2 (frames 2 and 3) removed, 3 and 11 move down.
  ASSERT_TRUE(plot::PlotPageAdd());
  Place(2, 10);
  Place(2, 20);
  Place(3, 30);
  Place(11, 40);
  // Removal acts on the current page. Items are now 1 on page 1, 2 and 3 on page 2, 4 on page 3
  // and 5 on page 11.
  pages.currentPage = 2;
  EXPECT_TRUE(plot::PlotPageRemove());
  EXPECT_EQ(pages.pageCount, 10);
  // The number stays 2, but it now stands for the former page 3, so item 4 is found there.
  EXPECT_EQ(pages.currentPage, 2);
  EXPECT_EQ(State(2), plot::kFrameFree);
  EXPECT_EQ(State(3), plot::kFrameFree);
  EXPECT_EQ(State(4), plot::kFramePlaced);
  EXPECT_EQ(State(5), plot::kFramePlaced);
  EXPECT_EQ(Count(1), 1);
  ASSERT_EQ(Count(2), 1);
  EXPECT_EQ(ItemOf(2, 1), 4);
  EXPECT_EQ(Count(3), 0);
  ASSERT_EQ(Count(10), 1);
  EXPECT_EQ(ItemOf(10, 1), 5);
  // The slot left behind by the move must be emptied, or item 5 would be listed on both 10 and 11.
  EXPECT_EQ(Count(11), 0);
  // Items 1, 4 and 5 remain, hence 3, padded to three places. Only the first 20 characters are
  // compared.
  EXPECT_EQ(plot::PlotCounterText().substr(0, 20), "Page(10) Frames(  3 ");
  // The last page removed: the current page stays within the count.
  pages.pageCount = 11;
  pages.currentPage = 11;
  EXPECT_TRUE(plot::PlotPageRemove());
  EXPECT_EQ(pages.currentPage, 10);
  // Up to 99 pages.
  pages.pageCount = 98;
  EXPECT_TRUE(plot::PlotPageAdd());
  // At 99 the add is refused and the count stays unchanged.
  EXPECT_FALSE(plot::PlotPageAdd());
  EXPECT_EQ(pages.pageCount, 99);
}

}  // namespace
