// The cap curves replaced by picked lines: carried onto the cap top one
// below the other (the second mirrored), split where the perpendicular
// bisector of the lower end and the sleeve bottom crosses them, the lower
// part folded onto the sleeve bottom; six through-points in each slot.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/values/value_constructors.h"
#include "sleeve/cap/cap_points.h"
#include "sleeve/cap/cap_replace.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/armhole_fixture.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

const PointF kTop{10, 50};

class CapReplace : public sleevetest::ArmholeTest {
 protected:
  void SetUp() override {
    ArmholeTest::SetUp();
    SleeveToolState& s = state_;
    s.capTopPoint[0] = kTop.x;
    s.capTopPoint[1] = kTop.y;
    s.bodyOrientation = 1;
    const float box[4] = {0, 30, 20, 50};
    std::copy(box, box + 4, s.armholeBasePoints);
    s.capBaseLevel = 40;
    input_->pick = [this](const char*, int16_t) {
      if (picks_.empty()) return store::ValueEmpty();
      const ValueHandle v = picks_.front();
      picks_.erase(picks_.begin());
      return v;
    };
  }
  void BottomSet(PointF b) {
    state_.sleeveBottomPoint[0] = b.x;
    state_.sleeveBottomPoint[1] = b.y;
  }
  // n lines of (dx, dy) each, somewhere away from the cap.
  static ValueHandle Lines(int n, float dx, float dy) {
    ValueHandle list = store::ValueEmpty();
    for (int i = 0; i < n; ++i)
      list = store::ValueListAppend(
          list, geometry::LineValueFromCoords(100 + 7 * i, 0, 100 + 7 * i + dx, dy));
    return list;
  }
  Points Slot(int side, int slot) {
    const SleeveToolState& s = state_;
    return SlotPoints(s.capCurvePoints[side][slot], s.capCurveCount[side][slot]);
  }
  // Distance of p from the chain top, top + a, top + a + b, ...
  static float OffChain(PointF p, const std::vector<PointF>& steps) {
    PointF at = kTop;
    float best = 1e9f;
    for (const PointF d : steps) {
      const PointF next{at.x + d.x, at.y + d.y};
      best = std::min(best, Dist(p, FootOn(p, at, next)));
      at = next;
    }
    return best;
  }
  std::vector<ValueHandle> picks_;
};

TEST_F(CapReplace, OneLineASideIsOnlyMovedOntoTheCapTopAndSplitAtTheBisector) {
  // The line runs to top + (3, -9); with the bottom at top + (3, -3) the
  // bisector is the horizontal 6 below the top: the side point top + (2, -6).
  BottomSet(PointF{kTop.x + 3, kTop.y - 3});
  picks_ = {Lines(1, 3, -9), Lines(1, 3, -9)};
  ASSERT_EQ(CapCurveReplace(state_), 0);
  const SleeveToolState& s = state_;
  for (int side = 0; side < 2; ++side) {
    EXPECT_NEAR(s.capSidePoint[side][0], kTop.x + 2, 1e-3);
    EXPECT_NEAR(s.capSidePoint[side][1], kTop.y - 6, 1e-3);
    const Points up = Slot(side, kCapUpper), low = Slot(side, kCapLower);
    ASSERT_EQ(up.size(), 6u);
    ASSERT_EQ(low.size(), 6u);
    EXPECT_LT(Dist(up.front(), kTop), 1e-3);
    EXPECT_LT(Dist(up.back(), PointF{kTop.x + 2, kTop.y - 6}), 1e-3);
    for (const PointF p : up) EXPECT_LT(OffChain(p, {{3, -9}}), 1e-3);
    // The lower part folded about the bisector: from the bottom to the side.
    EXPECT_LT(Dist(low.front(), PointF{kTop.x + 3, kTop.y - 3}), 1e-3);
    EXPECT_LT(Dist(low.back(), PointF{kTop.x + 2, kTop.y - 6}), 1e-3);
  }
  // Orientation 1: the front outside the right box edge, the back the left.
  EXPECT_NEAR(s.item.frontCapOffsetX, kTop.x + 2 - 20, 1e-3);
  EXPECT_NEAR(s.item.backCapOffsetX, 0 - (kTop.x + 2), 1e-3);
  EXPECT_NEAR(s.item.frontCapOffsetY, kTop.y - 6 - 40, 1e-3);
}

TEST_F(CapReplace, OfThreeLinesOnlyTheSecondIsMirrored) {
  // Down-right, mirrored down-left, down-right: the lower end top + (2, -12);
  // the bottom at top + (2, 0) makes the bisector the horizontal 6 down,
  // crossing the mirrored line at top + (1, -6).
  BottomSet(PointF{kTop.x + 2, kTop.y});
  picks_ = {Lines(3, 2, -4), Lines(3, 2, -4)};
  ASSERT_EQ(CapCurveReplace(state_), 0);
  const Points up = Slot(0, kCapUpper);
  ASSERT_EQ(up.size(), 6u);
  // The even curve through points of the bent chain keeps close to it.
  for (const PointF p : up) EXPECT_LT(OffChain(p, {{2, -4}, {-2, -4}, {2, -4}}), 0.05);
  EXPECT_GT(up[1].x, kTop.x) << "the first line is not mirrored";
  EXPECT_NEAR(state_.capSidePoint[0][0], kTop.x + 1, 1e-3);
  EXPECT_NEAR(state_.capSidePoint[0][1], kTop.y - 6, 1e-3);
  EXPECT_EQ(Slot(0, kCapLower).size(), 6u);
}

TEST_F(CapReplace, ALineTheBisectorMissesLeavesThatSideAndAnEmptyPickEnds) {
  // A line a tenth long cannot reach the bisector 6 below the top.
  BottomSet(PointF{kTop.x, kTop.y - 12.2f});
  SleeveToolState& s = state_;
  s.capCurveCount[1][0] = 4;
  s.capSidePoint[1][0] = -3;
  picks_ = {Lines(1, 3, -12), Lines(1, 0, -0.1f)};
  ASSERT_EQ(CapCurveReplace(state_), 0);
  EXPECT_EQ(Slot(0, kCapUpper).size(), 6u) << "the front replaced";
  EXPECT_EQ(s.capCurveCount[1][0], 4) << "the back as it was";
  EXPECT_EQ(s.capSidePoint[1][0], -3);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Back"), std::string::npos);
  // The back's pick abandoned: 1, the front keeps its new curves.
  picks_ = {Lines(1, 3, -12)};
  s.capCurveCount[0][0] = 0;
  EXPECT_EQ(CapCurveReplace(state_), 1);
  EXPECT_EQ(s.capCurveCount[0][0], 6);
}

}  // namespace
}  // namespace sleeve
