// The parts of the area check that decide without a window: the repeat test
// of the deleting check and the fill of the size chooser.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/area_check.h"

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

}  // namespace
}  // namespace shell
