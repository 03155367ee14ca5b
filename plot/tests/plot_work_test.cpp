// The plot work file, pointers and page lists: frames appended, read,
// removed and found by state and size; the full group; pointer runs and
// their bound; page entries on either side of the two blocks and the
// smallest entry found under a point; what a reset leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/draw_attrs.h"
#include "display/tests/display_test_support.h"
#include "plot/layout/plot_work.h"

namespace {

using plot::PlotPageEntry;
using plot::PlotWorkItem;

// Fixture for the frame, pointer and page stores, which keep their contents between calls without
// a handle. Each test therefore starts from a reset and frees all three stores before the base
// fixture is torn down.
class PlotWorkTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    plot::PlotWorkReset();
  }
  void TearDown() override {
    plot::PlotWorkFileAccess(plot::kWorkFree);
    plot::PlotWorkPointerAccess(plot::kPointerFree);
    plot::PlotPageListAccess(plot::kPageFree);
    DrawingTest::TearDown();
  }

  // Frame x..x+1 wide, marked by its left edge.
  static int16_t Append(int16_t group, float x, int16_t state = plot::kFrameFree) {
    // The top edge stays at 1, so a frame appended at x covers x..x+1 by 0..1. The result is the
    // frame's number within its group, counted from 1, or -1 when the append is refused.
    PlotWorkItem f;
    f.box[0] = x;
    f.box[1] = 0;
    f.box[2] = x + 1;
    f.box[3] = 1;
    f.state = state;
    int16_t item = 0;
    return plot::PlotWorkFileAccess(plot::kWorkAppend, group, item, f) == 0 ? item : -1;
  }
  static std::vector<float> Lefts(int16_t group) {
    std::vector<float> out;
    int16_t n = 0;
    PlotWorkItem f;
    plot::PlotWorkFileAccess(plot::kWorkCount, group, n, f);
    for (int16_t i = 1; i <= n; ++i) {
      // The access takes the item by reference, so it gets a copy and the loop counter stays
      // untouched.
      int16_t item = i;
      plot::PlotWorkFileAccess(plot::kWorkRead, group, item, f);
      out.push_back(f.box[0]);
    }
    return out;
  }
  // The point to look for travels in the first two box values. On a hit the access fills in group
  // and item; 0 can stand for no hit because frames count from 1.
  static int16_t FindAt(int16_t op, float x, float y, int16_t& group) {
    PlotWorkItem f;
    f.box[0] = x;
    f.box[1] = y;
    int16_t item = 0;
    group = 0;
    return plot::PlotWorkFileAccess(op, group, item, f) == 0 ? item : 0;
  }
};

TEST_F(PlotWorkTest, RemovingTheThirdOfFiveFramesMovesTheLaterOnesDown) {
  for (float x : {1, 2, 3, 4, 5}) Append(7, x);
  int16_t group = 7, item = 3;
  PlotWorkItem f;
  ASSERT_EQ(plot::PlotWorkFileAccess(plot::kWorkRemove, group, item, f), 0);
  EXPECT_EQ(Lefts(7), (std::vector<float>{1, 2, 4, 5}));
  // Four frames remain, so number 5, valid before the removal, must now be refused for reading and
  // removing alike.
  item = 5;
  EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkRead, group, item, f), 1) << "beyond the count";
  EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkRemove, group, item, f), 1);
}

TEST_F(PlotWorkTest, TheTwoHundredFiftyFirstFrameOfAGroupIsRefused) {
  for (int i = 0; i < 250; ++i) ASSERT_EQ(Append(3, static_cast<float>(i)), i + 1);
  // The left edge 999 differs from the stored 0 to 249, so an overwritten last frame would show in
  // the checks below.
  EXPECT_EQ(Append(3, 999), -1);
  EXPECT_EQ(Lefts(3).size(), 250u);
  EXPECT_EQ(Lefts(3).back(), 249) << "nothing stored over the last frame";
  EXPECT_EQ(Append(4, 999), 1) << "the next group has its own room";
}

TEST_F(PlotWorkTest, FindingSkipsHandledFramesOnlyForTheFreeSearch) {
  // Both handled frames cover the same square in group 2, while the free one in group 5 covers
  // 10..11.
  Append(2, 0, plot::kFramePlaced);
  Append(2, 0, plot::kFrameMarked);
  Append(5, 10);
  int16_t group = 0;
  EXPECT_EQ(FindAt(plot::kWorkFindFree, 0.5f, 0.5f, group), 0) << "placed and marked skipped";
  EXPECT_EQ(FindAt(plot::kWorkFindAny, 0.5f, 0.5f, group), 1);
  EXPECT_EQ(group, 2);
  EXPECT_EQ(FindAt(plot::kWorkFindFree, 11.0f, 1.0f, group), 1) << "a corner counts as inside";
  EXPECT_EQ(group, 5);

  // Sizes the view does not show are not searched.
  display::ViewSizesShow(3, 0, 5, 5);
  EXPECT_EQ(FindAt(plot::kWorkFindFree, 10.5f, 0.5f, group), 0);

  // Operations 8 and 9 free the handled frames again.
  plot::PlotWorkFileAccess(plot::kWorkUnplace);
  // Group 2 is still shown. Its second frame is still marked, so only the frame just unplaced can
  // be hit.
  EXPECT_EQ(FindAt(plot::kWorkFindFree, 0.5f, 0.5f, group), 1);
  int16_t g = 2, item = 2;
  PlotWorkItem f;
  plot::PlotWorkFileAccess(plot::kWorkRead, g, item, f);
  EXPECT_EQ(f.state, plot::kFrameMarked) << "operation 8 leaves the second mark";
  plot::PlotWorkFileAccess(plot::kWorkUnmark);
  // f is a copy from the earlier read, so the frame must be read again to see its new state.
  plot::PlotWorkFileAccess(plot::kWorkRead, g, item, f);
  EXPECT_EQ(f.state, plot::kFrameFree);
}

TEST_F(PlotWorkTest, TheHighestGroupIsSearchedFirstAndWithinAGroupTheLowestFrame) {
  Append(3, 0);
  Append(9, 0);
  Append(9, 0.5f);
  int16_t group = 0;
  // The point lies in all three frames: 0..1 in groups 3 and 9, and 0.5..1.5 in group 9. Group 9
  // wins over 3, and its frame 1 over 2.
  EXPECT_EQ(FindAt(plot::kWorkFindFree, 0.7f, 0.5f, group), 1);
  EXPECT_EQ(group, 9);

  // Operation 11 looks in the one group it is given.
  PlotWorkItem f;
  // 1.2 is past the first frame's right edge at 1 but inside the second, which ends at 1.5.
  f.box[0] = 1.2f;
  f.box[1] = 0.5f;
  int16_t g = 9, item = -1;
  EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkFindInGroup, g, item, f), 0);
  EXPECT_EQ(item, 2);
  f.box[0] = 5;
  EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkFindInGroup, g, item, f), 1);
  EXPECT_EQ(item, 0);
  g = 50;
  // An empty group returns 0 just as a hit does, so a caller has to look at the item to tell them
  // apart.
  EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkFindInGroup, g, item, f), 0) << "an empty group";
  EXPECT_EQ(item, 0);

  g = 0;
  // The total comes back in item, one frame of group 3 plus two of group 9, and here it is
  // accompanied by a return of 1.
  EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkShownTotal, g, item, f), 1);
  EXPECT_EQ(item, 3);
}

TEST_F(PlotWorkTest, PointerRunsAreReadBackAndBoundedByTheirRoom) {
  int16_t first = 0;
  // Position 1 opens a run and reports its start in first; positions 2 and 3 extend it. The values
  // stored are 41, 42 and 43.
  for (int16_t n = 1; n <= 3; ++n) {
    int16_t value = static_cast<int16_t>(40 + n);
    ASSERT_EQ(plot::PlotWorkPointerAccess(plot::kPointerAppend, value, n, first), 0);
  }
  EXPECT_EQ(first, 1);
  int16_t second = 0, value = 77;
  plot::PlotWorkPointerAccess(plot::kPointerAppend, value, 1, second);
  EXPECT_EQ(second, 4);
  for (int16_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(plot::PlotWorkPointerAccess(plot::kPointerRead, value, n, first), 0);
    EXPECT_EQ(value, 40 + n);
  }
  // The second run starts at entry 4, so its position 2 would be entry 5, with only four in use.
  EXPECT_EQ(plot::PlotWorkPointerAccess(plot::kPointerRead, value, 2, second), 1)
      << "beyond the entries in use";

  while (plot::PlotWorkPointerCount() < plot::kPlotPointersMax) {
    value = 1;
    // Position 2 extends without opening a new run. The assertion also ends the test if an append
    // fails, where the loop would otherwise never finish.
    ASSERT_EQ(plot::PlotWorkPointerAccess(plot::kPointerAppend, value, 2, first), 0);
  }
  value = 5;
  EXPECT_EQ(plot::PlotWorkPointerAccess(plot::kPointerAppend, value, 1, first), 1);
  EXPECT_EQ(plot::PlotWorkPointerCount(), plot::kPlotPointersMax);
}

TEST_F(PlotWorkTest, PageEntriesOnBothSidesOfTheFirstBlockReadBack) {
  // Page 6 holds records 2,500 to 2,999: the first 2,978 records end within
  // the first 65,535 bytes, the later ones live in the second block.
  for (int16_t i = 1; i <= plot::kPlotPageEntries; ++i) {
    PlotPageEntry e;
    e.box[0] = i;
    e.angle = 90;
    e.size = 6;
    e.item = i;
    int16_t at = 0;
    ASSERT_EQ(plot::PlotPageListAccess(plot::kPageAppend, 6, at, e), 0);
    ASSERT_EQ(at, i);
  }
  PlotPageEntry e;
  int16_t at = 0;
  EXPECT_EQ(plot::PlotPageListAccess(plot::kPageAppend, 6, at, e), 1) << "a full page";
  // Entry 478 is record 2,500 + 477 = 2,977, the last of the first block counting from 0; 479 and
  // 480 are the first two of the second.
  for (int16_t i : {int16_t{478}, int16_t{479}, int16_t{480}}) {
    int16_t item = i;
    ASSERT_EQ(plot::PlotPageListAccess(plot::kPageRead, 6, item, e), 0);
    EXPECT_EQ(e.box[0], i);
    EXPECT_EQ(e.item, i);
  }
}

TEST_F(PlotWorkTest, TheSmallerOfTwoNestedEntriesIsFoundWhicheverCameFirst) {
  for (bool bigFirst : {true, false}) {
    // Opening empties the lists, so the second round numbers its entries from 1 again.
    plot::PlotPageListAccess(plot::kPageOpen);
    const float big[4] = {0, 0, 100, 100}, small[4] = {10, 10, 20, 20};
    for (const float* b :
         bigFirst ? std::vector<const float*>{big, small} : std::vector<const float*>{small, big}) {
      PlotPageEntry e;
      std::copy(b, b + 4, e.box);
      int16_t at = 0;
      plot::PlotPageListAccess(plot::kPageAppend, 2, at, e);
    }
    PlotPageEntry probe;
    // The point (15, 15) lies inside both boxes, so only their size can decide.
    probe.box[0] = probe.box[1] = 15;
    int16_t item = 0;
    ASSERT_EQ(plot::PlotPageListAccess(plot::kPageFind, 2, item, probe), 0);
    EXPECT_EQ(item, bigFirst ? 2 : 1);
    // A hit copies the found entry into the probe, replacing the point that was searched for; 20
    // is the small box's right edge.
    EXPECT_EQ(probe.box[2], 20);
    EXPECT_EQ(plot::PlotPageListAccess(plot::kPageFind, 0, item, probe), 1) << "page 0";
    EXPECT_EQ(plot::PlotPageListAccess(plot::kPageFind, 3, item, probe), 1) << "an empty page";
  }
}

TEST_F(PlotWorkTest, AResetEmptiesTheCountsAndStartsAtPageOneOfTen) {
  Append(1, 0);
  int16_t first = 0, value = 3;
  plot::PlotWorkPointerAccess(plot::kPointerAppend, value, 1, first);
  PlotPageEntry e;
  int16_t at = 0;
  plot::PlotPageListAccess(plot::kPageAppend, 4, at, e);
  // Neither value matches what a reset leaves, so the checks below fail if the reset skips them.
  plot::PlotPages().pageCount = 30;
  plot::PlotPages().currentPage = 7;
  plot::PlotWorkReset();
  EXPECT_TRUE(Lefts(1).empty());
  EXPECT_EQ(plot::PlotWorkPointerCount(), 0);
  // Starting at -1 shows that the count of 0 was really written.
  int16_t n = -1;
  plot::PlotPageListAccess(plot::kPageCount, 4, n, e);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(plot::PlotPages().pageCount, 10);
  EXPECT_EQ(plot::PlotPages().currentPage, 1);
}

}  // namespace
