// The parts of the area check that decide without a window: the repeat test
// of the deleting check and the fill of the size chooser.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/areas/area_check.h"

namespace shell {
namespace {

TEST(AreaCheck, AreasHoldingEachOthersCentresAreCheckedOnce) {
  float checked[kCheckedBoxesMax][4];
  int16_t count = 0;
  struct {
    float box[4];
    int16_t repeat;
  } cases[] = {
      {{0, 0, 10, 10}, 0},
      {{12, 12, 2, 2}, 1},    // corners reversed; each holds the other's centre
      {{4, 4, 6, 6}, 1},      // its centre inside the first
      {{-5, -5, 30, 30}, 1},  // the first's centre inside it
      {{20, 0, 30, 10}, 0},   // apart
      {{10, 0, 20, 10}, 0},   // touching both, neither centre strictly inside
  };
  for (auto& c : cases) EXPECT_EQ(AreaBoxDuplicateTest(checked, &count, 3, c.box), c.repeat);
  // The three boxes that were no repeat are kept.
  EXPECT_EQ(count, 3);
  EXPECT_FLOAT_EQ(checked[0][2], 10);
  EXPECT_FLOAT_EQ(checked[1][0], 20);
}

TEST(AreaCheck, FillMarksTowardsTheCurrentSize) {
  struct {
    std::vector<int> marked;
    int16_t current;
    std::vector<int> want;
  } cases[] = {
      {{2}, 5, {2, 3, 4, 5}},
      {{8}, 5, {5, 6, 7, 8}},
      {{2, 9}, 5, {2, 3, 4, 5, 6, 7, 8, 9}},
      {{}, 5, {5}},
      {{3}, 101, {3, 4, 5, 6, 7, 8, 9, 10}},  // a current size past the flags marks nothing more
  };
  for (auto& c : cases) {
    int16_t flags[kCheckSizes] = {};
    for (int s : c.marked) flags[s - 1] = 1;
    AreaCheckSizesFill(flags, 1, 10, c.current);
    std::vector<int> got;
    for (int s = 1; s <= kCheckSizes; ++s)
      if (flags[s - 1] != 0) got.push_back(s);
    EXPECT_EQ(got, c.want) << "current " << c.current;
  }
}

TEST(AreaCheck, SizeChooserPages) {
  struct {
    int16_t first, last, group, wanted;
    AreaSizePage want;
  } cases[] = {
      {1, 5, 0, -1, {1, 5, 9}},     // sizes 1 to 5: one page of five
      {1, 5, 0, 4, {1, 5, 9}},      // a page never passes the last size
      {1, 20, 4, 7, {7, 4, 4}},     // group width 4: four at a time
      {1, 20, 4, 19, {17, 4, 4}},   // moved back to end at the last size
      {41, 60, 0, 39, {41, 9, 9}},  // moved up to the first size
  };
  for (auto& c : cases) {
    const AreaSizePage p = AreaCheckSizesPage(c.first, c.last, c.group, c.wanted);
    EXPECT_EQ(p.first, c.want.first) << c.last << " " << c.wanted;
    EXPECT_EQ(p.count, c.want.count) << c.last << " " << c.wanted;
    EXPECT_EQ(p.step, c.want.step) << c.last << " " << c.wanted;
  }
}

}  // namespace
}  // namespace shell
