// The armhole trim and length adjustment on the fixture armholes (a line
// running into a circular arc a side): trim points, lower parts and the
// provisional apex against sympy, the refused trim settings, the trim by a
// digitised position, and the adjustment to the target lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/armhole/armhole_trim.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/armhole_fixture.h"
#include "sleeve/tests/oracle_run.h"
#include "store/tests/input_double.h"
#include "store/tests/value_test_support.h"

namespace sleeve {
namespace {

using store::ValueHandle;

using Side = sleevetest::ArmholeSide;
const Side& kFront = sleevetest::kFixtureFront;
const Side& kBack = sleevetest::kFixtureBack;
// Crossings lie on the joined curve through 15 points of the exact
// armhole, which keeps within a few thousandths of the arc it follows.
constexpr double kOnJoined = 0.005;

class ArmholeTrimTest : public sleevetest::ArmholeTest {
 protected:
  void SetUp() override {
    ArmholeTest::SetUp();
    ASSERT_EQ(ArmholeJoin(state_, armhole_, kFront.Picks(), kBack.Picks(),
                          store::ValueListCombine(Point(100, 20))),
              0);
    ItemParameters& item = state_.item;
    item.trimMode = kTrimByHeight;
    item.frontTrimHeight = 3;
    item.backTrimHeight = 8;
  }
};

TEST_F(ArmholeTrimTest, TrimPointsLowerPartsAndApexAreWhereTheExactArmholesSay) {
  ASSERT_EQ(ArmholeTrim(state_, kTrimFromValues, armhole_), 0);
  const auto exact = sleevetest::OracleRun(
      "armhole_oracle.py", {"side" + kFront.Args(100, 20), "side" + kBack.Args(100, 20),
                            "height" + kFront.Args(100, 20) + sleevetest::OracleArgs({23}),
                            "height" + kBack.Args(100, 20) + sleevetest::OracleArgs({28}),
                            "upto" + kFront.Args(100, 20) + sleevetest::OracleArgs({23}),
                            "upto" + kBack.Args(100, 20) + sleevetest::OracleArgs({28})});
  const SleeveToolState& s = state_;
  // The apex 3.0 below the middle of the two upper ends.
  const double mx = (exact[0][1] + exact[1][1]) / 2, my = (exact[0][2] + exact[1][2]) / 2;
  EXPECT_NEAR(s.provisionalSp[0], mx, 0.001);
  EXPECT_NEAR(s.provisionalSp[1], my - 3, 0.001);
  EXPECT_NEAR(s.apexGuides[2][0], mx, 0.001);
  EXPECT_NEAR(s.apexGuides[5][0], s.armholeBox[2], 1e-5);  // orientation 1: the right side
  for (int side = 0; side < 2; ++side) {
    const auto& at = exact[size_t(2 + side)];
    EXPECT_NEAR(s.trimPoints[side][0], at[0], kOnJoined) << side;
    EXPECT_NEAR(s.trimPoints[side][1], at[1], 0.001) << side;
    const double lower = exact[size_t(side)][0] - exact[size_t(4 + side)][0];
    EXPECT_NEAR(s.lowerPartLength[side], lower, lower * 0.001) << side;
    // The upper curve runs from the apex to the trim point, the lower from
    // the bottom (the origin) up to it.
    EXPECT_NEAR(s.armholeSideCurves[side][kUpperCurve][0][0], mx, 0.001);
    EXPECT_NEAR(s.armholeSideCurves[side][kUpperCurve][0][1], my - 3, 0.001);
    EXPECT_EQ(s.armholeSideCurveCount[side][kUpperCurve], 6);
    EXPECT_EQ(s.armholeSideCurveCount[side][kLowerCurve], 6);
    EXPECT_NEAR(s.armholeSideCurves[side][kLowerCurve][0][0], 100, 0.001);
    EXPECT_NEAR(s.armholeSideCurves[side][kLowerCurve][0][1], 20, 0.001);
    EXPECT_NEAR(s.armholeSideCurves[side][kLowerCurve][5][0], at[0], kOnJoined);
    EXPECT_NEAR(s.trimEnds[side][0], at[0], kOnJoined);
    EXPECT_NEAR(s.eyeArmholeLength[side],
                s.armholeSideLength[side][0] + s.armholeSideLength[side][1], 1e-5);
  }
  EXPECT_FLOAT_EQ(s.shoulderPoint[0], s.armholeSideCurves[0][0][0][0]);
  EXPECT_NEAR(s.armholeBottomPoint[1], 20, 0.001);
  EXPECT_NEAR(s.item.frontBottomHeight, 3, 0.001);
  EXPECT_NEAR(s.item.backBottomHeight, 8, 0.001);
  EXPECT_NEAR(s.item.frontBottomWidth, exact[2][0] - 100, kOnJoined);
  EXPECT_NEAR(s.item.backBottomWidth, 100 - exact[3][0], kOnJoined);
  EXPECT_EQ(s.armholeDone, 1);
}

TEST_F(ArmholeTrimTest, TrimSettingsOutsideTheArmholeAreRefused) {
  const std::string height =
      "Armhole setting: The armhole trim height is too small or above the armhole depth.";
  const std::string percent = "Armhole setting: The armhole trim percentage is not within 1 to 99.";
  const float depth = state_.frontArmholeDepth;
  const struct {
    int16_t mode;
    float front, back;
    int16_t result;
    std::string box;
  } cases[] = {
      {kTrimByHeight, 0.5f, 5, 1, height},
      {kTrimByHeight, 1.0f, 5, 0, ""},
      {kTrimByHeight, depth + 0.01f, 5, 1, height},
      {kTrimByHeight, depth, 5, 0, ""},
      {kTrimByPercent, 0, 50, 1, percent},
      {kTrimByPercent, 50, 100, 1, percent},
      {kTrimByPercent, 1, 99, 0, ""},
  };
  for (const auto& c : cases) {
    ItemParameters& item = state_.item;
    item.trimMode = c.mode;
    if (c.mode == kTrimByHeight) {
      item.frontTrimHeight = c.front;
      item.backTrimHeight = c.back;
    } else {
      item.frontTrimPercent = c.front;
      item.backTrimPercent = c.back;
    }
    boxes_.clear();
    EXPECT_EQ(TrimSettingCheck(state_), c.result) << c.mode << " " << c.front << " " << c.back;
    EXPECT_EQ(boxes_.empty() ? "" : boxes_[0], c.box);
  }
  // Valid percentages set the heights from the depths.
  EXPECT_NEAR(state_.item.frontTrimHeight, depth * 0.01f, 1e-5);
  EXPECT_NEAR(state_.item.backTrimHeight, state_.backArmholeDepth * 0.99f, 1e-4);
}

TEST_F(ArmholeTrimTest, ADigitisedPositionSetsTheNearerSidesHeight) {
  // Just right of the front armhole's line part: the front's height is the
  // foot's height above the bottom.
  const auto exact = sleevetest::OracleRun(
      "armhole_oracle.py", {"height" + kFront.Args(100, 20) + sleevetest::OracleArgs({30})});
  float x = float(exact[0][0]) + 0.2f, y = 30;
  input_->point = [&x, &y](const char*, int16_t) {
    return store::ValueListCombine(geometry::PointValueMake(x, y));
  };
  ASSERT_EQ(ArmholeTrim(state_, kTrimDigitised, armhole_), 0);
  const ItemParameters& item = state_.item;
  EXPECT_EQ(item.trimMode, kTrimByHeight);
  EXPECT_EQ(item.backTrimHeight, 8);
  // The perpendicular onto the line part (20 degrees from the vertical).
  const double foot =
      30 + 0.2 * std::sin(20 * std::acos(-1.0) / 180) * std::cos(20 * std::acos(-1.0) / 180);
  EXPECT_NEAR(item.frontTrimHeight, foot - 20, 0.002);
  // An abandoned position changes nothing.
  input_->point = [](const char*, int16_t) { return store::ValueEmpty(); };
  EXPECT_EQ(ArmholeTrim(state_, kTrimDigitised, armhole_), 1);

  // Mirrored armholes and a position on their axis: the back's height.
  const Side mirrored{46, 56, 6, -20, -90, 14};
  ASSERT_EQ(ArmholeJoin(state_, armhole_, mirrored.Picks(), kBack.Picks(),
                        store::ValueListCombine(Point(100, 20))),
            0);
  state_.item.frontTrimHeight = 3;
  state_.item.backTrimHeight = 3;
  x = 100;
  y = 27;
  input_->point = [&x, &y](const char*, int16_t) {
    return store::ValueListCombine(geometry::PointValueMake(x, y));
  };
  ASSERT_EQ(ArmholeTrim(state_, kTrimDigitised, armhole_), 0);
  EXPECT_EQ(state_.item.frontTrimHeight, 3);
  EXPECT_NE(state_.item.backTrimHeight, 3);
}

TEST_F(ArmholeTrimTest, TheAdjustmentBringsEachSideToItsTargetOrStopsAfterItsPasses) {
  ASSERT_EQ(ArmholeTrim(state_, kTrimFromValues, armhole_), 0);
  SleeveToolState& s = state_;
  s.item.frameAdjustOn = 1;
  // Targets equal to the current lengths: nothing moves.
  s.item.armholeLengthCopy[0] = s.eyeArmholeLength[0];
  s.item.armholeLengthCopy[1] = s.eyeArmholeLength[1];
  ArmholeTrim(state_, kTrimDerivedOnly, armhole_);
  const SleeveToolState before = s;
  EXPECT_EQ(ArmholeFrameAdjust(state_, kFrameAdjust, 0, nullptr), 0);
  EXPECT_EQ(
      std::memcmp(&before.armholeSideCurves, &s.armholeSideCurves, sizeof s.armholeSideCurves), 0);
  // Half a unit longer front, one shorter back.
  s.item.frontAdjustTotal = 0.5f;
  s.item.backAdjustTotal = -1.0f;
  ArmholeTrim(state_, kTrimDerivedOnly, armhole_);
  EXPECT_EQ(ArmholeFrameAdjust(state_, kFrameAdjust, 0, nullptr), 1);
  for (int side = 0; side < 2; ++side) {
    EXPECT_NEAR(s.eyeArmholeLength[side], s.item.armholeLengthSet[side], 0.001) << side;
    EXPECT_NEAR(s.armholeLengthDiff[side], 0, 0.001) << side;
    // Both curves of a side still meet at the trim point.
    const int n = s.armholeSideCurveCount[side][0];
    EXPECT_NEAR(s.armholeSideCurves[side][0][n - 1][0], s.armholeSideCurves[side][1][5][0], 1e-4);
  }
  // The shoulder point stays where it was.
  EXPECT_NEAR(s.shoulderPoint[0], before.shoulderPoint[0], 1e-4);
  EXPECT_NEAR(s.shoulderPoint[1], before.shoulderPoint[1], 1e-4);
  // Switched off: nothing.
  s.item.frameAdjustOn = 2;
  s.item.frontAdjustTotal = 3;
  ArmholeTrim(state_, kTrimDerivedOnly, armhole_);
  EXPECT_EQ(ArmholeFrameAdjust(state_, kFrameAdjust, 0, nullptr), 0);
  // The evaluating mode leaves the state as it was.
  const SleeveToolState kept = s;
  float ratio = 0;
  ArmholeFrameAdjust(state_, kFrameEvaluate, 0, &ratio);
  EXPECT_EQ(std::memcmp(&kept, &s, sizeof s), 0);
  EXPECT_NEAR(ratio, 1, 1e-4);
}

TEST_F(ArmholeTrimTest, TypedShoulderAndBottomValuesReshapeTheCurves) {
  ASSERT_EQ(ArmholeTrim(state_, kTrimFromValues, armhole_), 0);
  SleeveToolState& s = state_;
  s.item.armholeLengthCopy[0] = s.eyeArmholeLength[0];
  s.item.armholeLengthCopy[1] = s.eyeArmholeLength[1];
  s.item.frameAdjustOn = 1;
  // The shoulder point 1.5 further right and 0.5 higher above the bottom;
  // the front trim end 0.3 higher.
  const float spX = s.item.bottomToSp[0] + 1.5f, spY = s.item.bottomToSp[1] + 0.5f;
  s.item.bottomToSp[0] = spX;
  s.item.bottomToSp[1] = spY;
  // As the screen's read-back does.
  s.shoulderPoint[0] = s.armholeBottomPoint[0] + spX;
  s.shoulderPoint[1] = s.armholeBottomPoint[1] + spY;
  s.item.frontBottomHeight += 0.3f;
  const float frontHeight = s.item.frontBottomHeight;
  EXPECT_EQ(ArmholeFrameFromValues(state_), 0);
  for (int side = 0; side < 2; ++side) {
    EXPECT_NEAR(s.armholeSideCurves[side][kUpperCurve][0][0], s.armholeBottomPoint[0] + spX, 1e-3);
    EXPECT_NEAR(s.armholeSideCurves[side][kUpperCurve][0][1], s.armholeBottomPoint[1] + spY, 1e-3);
    // The lengths are brought back to their targets afterwards.
    EXPECT_NEAR(s.eyeArmholeLength[side], s.item.armholeLengthSet[side], 1e-3);
  }
  EXPECT_NEAR(s.shoulderPoint[0], s.armholeBottomPoint[0] + spX, 1e-3);
  // The front trim end keeps the typed height: the length adjustment moves
  // the joint across only.
  EXPECT_NEAR(s.trimEnds[0][1] - s.armholeBottomPoint[1], frontHeight, 1e-3);
}

// The point move with the mouse, the pointer's pixels taken as world
// points: the shoulder point keeps its x; the trim point of the front upper
// curve takes the front lower curve's along.
TEST_F(ArmholeTrimTest, DraggedPointsMoveWithTheirPartners) {
  ASSERT_EQ(ArmholeTrim(state_, kTrimFromValues, armhole_), 0);
  SleeveToolState& s = state_;
  ASSERT_EQ(SleeveUndo(state_, files_, kUndoCreate), 0);
  const PointF sp = {s.shoulderPoint[0], s.shoulderPoint[1]};
  const float* joint = s.armholeSideCurves[0][kUpperCurve][5];
  const PointF trim{joint[0], joint[1]};
  std::vector<PointF> clicks = {sp, trim};
  std::vector<SleeveDragInput> moves;
  auto px = [](float v) { return static_cast<int16_t>(std::lround(v)); };
  // The shoulder point dragged 3 right and 2 up, then the trim point 1
  // right; the right button ends.
  moves.push_back({SleeveDragInput::kLeft, px(sp.x + 3), px(sp.y + 2), 0});
  moves.push_back({SleeveDragInput::kLeft, px(trim.x + 1), px(trim.y), 0});
  moves.push_back({SleeveDragInput::kRight, 0, 0, 0});
  input_->point = [&clicks](const char*, int16_t) {
    if (clicks.empty()) return store::ValueEmpty();
    const PointF p = clicks.front();
    clicks.erase(clicks.begin());
    return store::ValueListCombine(geometry::PointValueMake(p.x, p.y));
  };
  SleeveServices services;
  services.cursorWorld = [](int16_t x, int16_t y) { return PointF{float(x), float(y)}; };
  services.dragNext = [&moves](SleeveDragInput& in) {
    if (moves.empty()) return false;
    in = moves.front();
    moves.erase(moves.begin());
    return true;
  };
  SleeveServicesSet(services);
  ArmholePointMove(state_, armhole_, files_);
  SleeveServicesSet({});
  // Only the height followed the pointer, on both upper curves.
  for (int side = 0; side < 2; ++side) {
    EXPECT_NEAR(s.armholeSideCurves[side][kUpperCurve][0][0], sp.x, 1e-4) << side;
    EXPECT_NEAR(s.armholeSideCurves[side][kUpperCurve][0][1], float(px(sp.y + 2)), 1e-4) << side;
  }
  EXPECT_NEAR(s.shoulderPoint[1], float(px(sp.y + 2)), 1e-4);
  // The joint moved on both front curves.
  EXPECT_NEAR(s.armholeSideCurves[0][kUpperCurve][5][0], float(px(trim.x + 1)), 1e-4);
  EXPECT_NEAR(s.armholeSideCurves[0][kLowerCurve][5][0], float(px(trim.x + 1)), 1e-4);
  EXPECT_NEAR(s.armholeSideCurves[0][kLowerCurve][5][1], float(px(trim.y)), 1e-4);
  // One undo step for each point moved.
  EXPECT_EQ(files_.undoTop, 2);
  SleeveUndo(state_, files_, kUndoClose);
}

}  // namespace
}  // namespace sleeve
