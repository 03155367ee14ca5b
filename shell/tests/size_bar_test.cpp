// The size bars: which sizes get a tab as elements come and go, how clicks
// on tabs, the label and the arrows change the sizes shown and the current
// size, the bar's width rule, and the rulers' ticks.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "display/skin.h"
#include "display/tests/display_test_support.h"
#include "files/size_settings.h"
#include "shell/screens/size_bar.h"
#include "shell/screens/view_settings.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"

namespace shell {
namespace {

// Drives the size bar of view 1 as the program does: ViewSizeBarRun takes a mode number and a
// packed point, and the tests then read back the tabs, the element counts per size, the current
// size and the sizes visible. Elements go through the store, whose size usage listener, installed
// in SetUp, keeps the counts in step. SetUp begins with sizes 1 to 20 and current size 1. The
// ruler ticks need none of this and are tested without the fixture.
class SizeBarTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // The bar is drawn with the skin's buttons, read from the program folder.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(QUELMAR_BIN_DIR);
    display::SkinReset();
    ASSERT_EQ(display::SkinLoad(), 0);
    std::filesystem::current_path(here);
    SizeBarReset();
    // Without this listener, storing, deleting or resizing an element would leave the bar's counts
    // as they were.
    store::ElementEventHandlerSet(store::ElementListener::SizeUsage, SizeUsageEventCount);
    store::Environment().sizeBarShown = 1;
    store::Environment().rulersShown = 0;
    SizeRange(1, 20, 0);
    display::DrawSizeSet(1);
    ViewSizeBarSet(0);
  }
  void TearDown() override {
    // The listener goes first, so nothing stored after this test reaches a bar that has been
    // reset.
    store::ElementEventHandlerSet(store::ElementListener::SizeUsage, nullptr);
    SizeBarReset();
    display::SkinReset();
    DrawingTest::TearDown();
  }
  // The size list is derived from the shared size code table, so it is rebuilt after the table is
  // written. The step serves both as the group width and as the build mode.
  static void SizeRange(int16_t first, int16_t last, int16_t step) {
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = first;
    t.last = last;
    t.groupWidth = step;
    display::SizeListBuild(step);
  }
  // A failed store is recorded by EXPECT_EQ but does not stop the test; the number handed back is
  // then whatever n holds.
  static int16_t StoreLine(int16_t size) {
    int16_t attrs[store::kAttrCount] = {size, 1, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = 0, sc.rec[1] = 0, sc.rec[2] = 10, sc.rec[3] = 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  static std::vector<int16_t> Present() {
    int16_t sizes[100];
    const int16_t n = SizeBarPresent(1, sizes);
    return std::vector<int16_t>(sizes, sizes + n);
  }
  // Reads the tabs as last laid out, whereas Present asks which sizes should have one; a test
  // comparing both catches a bar that was not laid out again.
  static std::vector<int16_t> Tabs() {
    const SizeBarView& bar = SizeBarOf(1);
    return std::vector<int16_t>(bar.tabSizes, bar.tabSizes + bar.tabCount);
  }
  // Packs x into the low 16 bits and y into the high ones, the form ViewSizeBarRun takes. A
  // rectangle {10, 40, 30, 60} gives x 20 and y 50, so (50 << 16) | 20. The mask keeps a negative
  // x out of y's half.
  static int32_t Centre(const int16_t r[4]) {
    const int x = (r[0] + r[2]) / 2, y = (r[1] + r[3]) / 2;
    return (x & 0xFFFF) | (y << 16);
  }
  static bool Shown(int16_t size) {
    display::ViewSelect(1);
    return display::ViewSizeVisible(0, 0, size) == 1;
  }
};

TEST_F(SizeBarTest, TabsFollowTheFirstAndLastElementOfASize) {
  ViewSizeBarRun(1, 0);
  EXPECT_EQ(Present(), std::vector<int16_t>{1});  // the current size always has a tab
  const int16_t a = StoreLine(7);
  EXPECT_EQ(Present(), (std::vector<int16_t>{1, 7}));
  // The bar was not run again after the store, so the usage event itself must have brought the new
  // tab.
  EXPECT_EQ(Tabs(), (std::vector<int16_t>{1, 7}));
  const int16_t b = StoreLine(7);
  EXPECT_EQ(SizeUsageGet(1, 7), 2);
  // One of two elements goes: the count falls from 2 to 1 and the tab stays. Only the next delete,
  // to 0, removes it.
  store::ElementDelete(1, a);
  EXPECT_EQ(Present(), (std::vector<int16_t>{1, 7}));
  store::ElementDelete(1, b);
  EXPECT_EQ(Present(), std::vector<int16_t>{1});
  EXPECT_EQ(Tabs(), std::vector<int16_t>{1});
  // A size change moves the element's count.
  const int16_t c = StoreLine(3);
  store::ElementScratchBuffers s;
  int16_t n = c;
  store::ElementUpdate(store::kUpdateSize, 1, 0, &n, 5, s.rec, s.aux);
  EXPECT_EQ(SizeUsageGet(1, 3), 0);
  EXPECT_EQ(SizeUsageGet(1, 5), 1);
  EXPECT_EQ(Present(), (std::vector<int16_t>{1, 5}));
  // The recount from the work file gives the same.
  ViewSizeBarRun(21, 0);
  EXPECT_EQ(Present(), (std::vector<int16_t>{1, 5}));
}

TEST_F(SizeBarTest, SizesOutsideOneToHundredAreNotCounted) {
  // 0 and 101 are the nearest sizes outside the range. Both modes, 1 and 2, must answer 1, which
  // is a refusal.
  for (int16_t size : {0, 101, -3}) {
    EXPECT_EQ(SizeUsageCount(1, 1, size), 1) << size;
    EXPECT_EQ(SizeUsageCount(2, 1, size), 1) << size;
  }
  EXPECT_EQ(SizeUsageCount(1, 3, 5), 1);  // no third work file
  // 100 is the last size counted; the refused 101 must not have landed on it.
  EXPECT_EQ(SizeUsageGet(1, 100), 0);
  EXPECT_EQ(Present(), std::vector<int16_t>{1});
}

TEST_F(SizeBarTest, ClicksShowOneSizeToggleOrShowTheList) {
  StoreLine(2);
  StoreLine(12);
  ViewSizeBarRun(1, 0);
  // The clicks below index the tab rectangles by position, 1 for size 2 and 2 for size 12, so a
  // different set of tabs must stop the test here.
  ASSERT_EQ(Tabs(), (std::vector<int16_t>{1, 2, 12}));
  const SizeBarView& bar = SizeBarOf(1);
  // A plain click on size 12's tab: that size alone (and 112), made current.
  EXPECT_EQ(ViewSizeBarRun(3, Centre(bar.tabRects[2])), 0);
  EXPECT_EQ(display::DrawAttrsCurrent().size, 12);
  EXPECT_TRUE(Shown(12));
  EXPECT_TRUE(Shown(112));
  EXPECT_FALSE(Shown(2));
  // Ctrl: size 2 toggled on, then off again.
  EXPECT_EQ(ViewSizeBarRun(4, Centre(SizeBarOf(1).tabRects[1])), 0);
  EXPECT_TRUE(Shown(2));
  EXPECT_EQ(ViewSizeBarRun(4, Centre(SizeBarOf(1).tabRects[1])), 0);
  EXPECT_FALSE(Shown(2));
  // The label shows every size of the size list.
  EXPECT_EQ(ViewSizeBarRun(3, Centre(SizeBarOf(1).buttons[0])), 0);
  // Size 20 has no element, yet it is shown because the list covers the whole range 1 to 20.
  for (int16_t s : {1, 2, 12, 20}) EXPECT_TRUE(Shown(s)) << s;
  // A point outside every bar hits nothing.
  EXPECT_EQ(ViewSizeBarRun(3, (500 << 16) | 500), 1);
  // SizeBarHit reads a point as two shorts, so a rectangle passed here stands for its left top
  // corner, which counts as inside.
  EXPECT_EQ(SizeBarHit(SizeBarOf(1).buttons[0]), 1);
  const int16_t outside[2] = {500, 500};
  EXPECT_EQ(SizeBarHit(outside), 0);
}

TEST_F(SizeBarTest, SteppingPastTheSizeRangeIsRefused) {
  struct Case {
    int16_t mode;
    int16_t current;
    int arrow;  // 1 left, 2 right
    int16_t answer;
    int16_t after;
  };
  // The last row steps left from 1: 1 - 2 = -1 lies below the first size, so the step is refused
  // and size 1 stays current.
  const Case cases[] = {
      {2, 9, 2, 1, 9},   // 9 + 2 leaves 1..9
      {-2, 9, 2, 1, 9},  // 9 + 1 leaves 1..9 as well
      {2, 5, 2, 0, 7},   // the block of the next step
      {-2, 5, 1, 0, 4},  // a negative mode moves by 1
      {2, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SizeRange(1, 9, 2);
    display::DrawSizeSet(c.current);
    // Replaces the list SizeRange has just built with step 2, while the table's group width stays
    // 2 in every case, also for the negative modes.
    display::SizeListBuild(c.mode);
    // Recount first, then lay the bar out, so that the arrow rectangles used below belong to this
    // case.
    ViewSizeBarRun(21, 0);
    ViewSizeBarRun(1, 0);
    const SizeBarView& bar = SizeBarOf(1);
    EXPECT_EQ(ViewSizeBarRun(5, Centre(bar.buttons[c.arrow])), c.answer)
        << c.mode << " " << c.current;
    EXPECT_EQ(display::DrawAttrsCurrent().size, c.after) << c.mode << " " << c.current;
  }
  // Build mode 0: stepping does nothing.
  display::SizeListBuild(0);
  ViewSizeBarRun(1, 0);
  EXPECT_EQ(ViewSizeBarRun(5, Centre(SizeBarOf(1).buttons[2])), 1);
}

TEST_F(SizeBarTest, ANarrowViewOrAHiddenBarDrawsNoTabs) {
  ViewSizeBarRun(1, 0);
  // Tabs must exist at the ordinary width, or the zero below would prove nothing.
  EXPECT_GT(SizeBarOf(1).tabCount, 0);
  // 150 - 10 leaves a view 140 wide, too narrow for tabs.
  int16_t window = 1, rect[4] = {10, 40, 150, 400}, found = 0;
  display::ViewWindowManage(2, &window, rect, &found);
  ViewSizeBarRun(1, 0);
  EXPECT_EQ(SizeBarOf(1).tabCount, 0);
  // Wide again, 890, so that the refusal below comes from the hidden bar and not from the width.
  int16_t wide[4] = {10, 40, 900, 400};
  display::ViewWindowManage(2, &window, wide, &found);
  store::Environment().sizeBarShown = 2;
  EXPECT_EQ(ViewSizeBarRun(1, 0), 1);
  EXPECT_EQ(SizeBarOf(1).tabCount, 0);
}

TEST_F(SizeBarTest, SizeChosenToShowAlsoShowsTheOneHundredHigher) {
  // Mode 3 shows the size and makes it current, 5 hides it and 4 shows it; each takes the size 100
  // higher along.
  SizeLayerApply(3, 0, 12);
  EXPECT_EQ(display::DrawAttrsCurrent().size, 12);
  EXPECT_TRUE(Shown(12));
  EXPECT_TRUE(Shown(112));
  SizeLayerApply(5, 0, 12);
  EXPECT_FALSE(Shown(12));
  EXPECT_FALSE(Shown(112));
  SizeLayerApply(4, 0, 3);
  EXPECT_TRUE(Shown(3));
  EXPECT_TRUE(Shown(103));
}

TEST(RulerTicks, DensityFollowsTheViewScale) {
  // Steps count multiples of the unit RulerTicks reports: 1 normally, a quarter for inches. Step
  // 24 in inches is therefore 24 x 0.25 = 6, the full length asked for, and the wide tick at step
  // 20 marks 5 inches.
  struct Case {
    float scale;
    bool inches;
    std::vector<int32_t> steps;
    std::vector<int16_t> widths;
    std::vector<int32_t> labelled;
  };
  const Case cases[] = {
      {0.5f, false, {5, 10, 15, 20}, {1, 2, 1, 2}, {}},
      {1.5f, false, {}, {}, {}},
      {0.1f,
       false,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
       {5, 10, 15, 20}},
      {0.2f, true, {4, 8, 12, 16, 20, 24}, {1, 1, 1, 1, 2, 1}, {}},
  };
  for (const Case& c : cases) {
    RulerTick ticks[100];
    float step = 0;
    const int n = RulerTicks(c.inches ? 6.0f : 20.0f, c.scale, c.inches, ticks, 100, &step);
    std::vector<int32_t> steps, labelled;
    std::vector<int16_t> widths;
    for (int k = 0; k < n; ++k) {
      steps.push_back(ticks[k].step);
      widths.push_back(ticks[k].width);
      if (ticks[k].label) labelled.push_back(ticks[k].step);
    }
    EXPECT_EQ(steps, c.steps) << c.scale;
    EXPECT_EQ(widths, c.widths) << c.scale;
    EXPECT_EQ(labelled, c.labelled) << c.scale;
    // The unit is reported even when the scale is too coarse for any tick, as in the 1.5 case.
    EXPECT_FLOAT_EQ(step, c.inches ? 0.25f : 1.0f);
  }
  RulerTick ticks[4];
  // The length would need far more ticks than the array has room for; the count stops at 4, and a
  // null unit pointer is accepted.
  EXPECT_EQ(RulerTicks(1e30f, 0.1f, false, ticks, 4, nullptr), 4);  // bounded by the caller
  // A scale of zero yields no ticks.
  EXPECT_EQ(RulerTicks(20.0f, 0.0f, false, ticks, 4, nullptr), 0);
}

}  // namespace
}  // namespace shell
