// The armholes of the sleeve tool on a fixture whose armholes are a line
// running into a circular arc it touches, a side: the picks asked, the
// sides joined and set on the origin, the placement for the sleeve eye, the
// crossing at a height and the notch zones, against exact values worked
// out with sympy (tests/oracle/armhole_oracle.py).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_zones.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "sleeve/tests/armhole_fixture.h"
#include "sleeve/tests/oracle_run.h"
#include "store/tests/input_double.h"
#include "store/tests/value_test_support.h"

namespace sleeve {
namespace {

using store::ValueHandle;

using Side = sleevetest::ArmholeSide;
// The front's arc ends at -90 degrees on a circle of radius 8 about (112, 57), so its lower end is
// (112, 49). The back's lower end is (46, 50).
const Side& kFront = sleevetest::kFixtureFront;
const Side& kBack = sleevetest::kFixtureBack;

// Neither fixture side ends here, so the expectations below hold for curves that have really been
// moved.
const PointF kOrigin{100, 20};

// Answers the pick prompts from a queue and records what was asked, so a test can check both the
// result and how far the asking went.
class ArmholePlaceTest : public sleevetest::ArmholeTest {
 protected:
  void SetUp() override {
    ArmholeTest::SetUp();
    // Answers are handed out first in, first out. Once the queue is used up the answer is an empty
    // value, which the tests use for a pick that yields nothing.
    input_->pick = [this](const char* prompt, int16_t count) {
      prompts_.emplace_back(prompt);
      counts_.push_back(count);
      if (picks_.empty()) return store::ValueEmpty();
      const ValueHandle v = picks_.front();
      picks_.erase(picks_.begin());
      return v;
    };
  }
  // ArmholeJoin and ArmholePlace are given the origin as a picked list, so the point is wrapped in
  // a list of one.
  static ValueHandle Origin() { return store::ValueListCombine(Point(kOrigin.x, kOrigin.y)); }
  // n copies of a short line, as n picked elements.
  static ValueHandle Lines(int n) {
    ValueHandle list = store::ValueEmpty();
    // Line i runs from (0, -i) to (0, -i - 1), so the lines join end to end: three of them reach
    // from (0, 0) to (0, -3). With n = 0 the list stays empty.
    for (int i = 0; i < n; ++i)
      list = store::ValueListAppend(list,
                                    geometry::LineValueFromCoords(0, float(-i), 0, float(-i - 1)));
    return list;
  }
  std::vector<std::string> prompts_;
  // The count passed with each prompt, in the same order as prompts_. Negative counts mean "up to
  // that many".
  std::vector<int16_t> counts_;
  std::vector<ValueHandle> picks_;
};

// Joining moves each side by its own offset, so both lower ends meet at the origin. Lengths must
// survive the move: the front is 15 + 8 * 70 degrees in radians, about 24.774, and the back 14 + 6
// * 70 degrees, about 21.330.
TEST_F(ArmholePlaceTest, JoinedSidesMeetAtTheOriginWithTheLengthsAndBoxOfTheExactArmholes) {
  const auto exact = sleevetest::OracleRun(
      "armhole_oracle.py",
      {"side" + kFront.Args(kOrigin.x, kOrigin.y), "side" + kBack.Args(kOrigin.x, kOrigin.y)});
  // Of each side's values the test reads 0 as the length, 1 and 2 as the top point, and 5 to 8 as
  // the box: least x, least y, greatest x, greatest y. The assertion stops the test before a short
  // answer is indexed.
  ASSERT_EQ(exact[0].size(), 11u);
  ASSERT_EQ(ArmholeJoin(state_, armhole_, kFront.Picks(), kBack.Picks(), Origin()), 0);
  const SleeveToolState& s = state_;
  const double lengths[2] = {s.frontArmholeLength, s.backArmholeLength};
  const double depths[2] = {s.frontArmholeDepth, s.backArmholeDepth};
  for (int side = 0; side < 2; ++side) {
    const auto& e = exact[size_t(side)];
    // The length is measured on a curve through 15 points rather than on the true line and arc, so
    // the tolerance is a thousandth of the length, about 0.025 for the front.
    EXPECT_NEAR(lengths[side], e[0], e[0] * 0.001) << side;
    EXPECT_NEAR(depths[side], e[8] - e[6], 0.001) << side;
    // The points run from the top at index 0 to the lower end at index 14.
    EXPECT_EQ(s.armholeCurveCount[side], 15) << side;
    EXPECT_EQ(s.armholeElementCount[side], 2) << side;
    // The copy must match the joined length exactly; float() narrows the value back from the
    // double array for that comparison.
    EXPECT_EQ(s.item.armholeLengthCopy[side], float(lengths[side]));
  }
  EXPECT_NEAR(s.armholeTotalLength, exact[0][0] + exact[1][0], (exact[0][0] + exact[1][0]) * 0.001);
  // The joined box encloses both sides: the back's top sets the left edge at about 89.57, the
  // front's top the right edge at about 112.65 and the upper edge at about 39.36, and the shared
  // origin the lower edge at 20.
  const double box[4] = {std::min(exact[0][5], exact[1][5]), std::min(exact[0][6], exact[1][6]),
                         std::max(exact[0][7], exact[1][7]), std::max(exact[0][8], exact[1][8])};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.armholeBox[k], box[k], 0.001) << k;
  EXPECT_NEAR(s.armholeBoxWidth, box[2] - box[0], 0.001);
  EXPECT_NEAR(s.armholeBoxHeight, box[3] - box[1], 0.001);
  EXPECT_NEAR(s.frontArmholeLow[0], kOrigin.x, 1e-4);
  EXPECT_NEAR(s.frontArmholeLow[1], kOrigin.y, 1e-4);
  EXPECT_EQ(s.bodyOrientation, 1);
  // The curves' ends are the exact tops and the origin.
  EXPECT_NEAR(s.frontArmholeCurve[0][0], exact[0][1], 0.001);
  EXPECT_NEAR(s.frontArmholeCurve[0][1], exact[0][2], 0.001);
  EXPECT_NEAR(s.backArmholeCurve[14][0], kOrigin.x, 0.001);
  EXPECT_NEAR(s.backArmholeCurve[14][1], kOrigin.y, 0.001);

  // The front's middle left of the back's: orientation 2.
  ASSERT_EQ(ArmholeJoin(state_, armhole_, kBack.Picks(), kFront.Picks(), Origin()), 0);
  EXPECT_EQ(state_.bodyOrientation, 2);
}

TEST_F(ArmholePlaceTest, OneElementIsUsedAsItIsAndALongCurveIsKeptAsTwentyPoints) {
  std::vector<PointF> seven, thirty;
  for (int i = 0; i < 7; ++i) seven.push_back(PointF{float(i), float(10 - i * i * 0.2)});
  // A straight run from (0, 0) down to (14.5, -29). Its last point goes onto the origin, so its
  // first must land 14.5 to the left and 29 above, at (85.5, 49).
  for (int i = 0; i < 30; ++i) thirty.push_back(PointF{float(i) * 0.5f, float(-i)});
  const ValueHandle front = geometry::CurveValueMake(PointsValue(seven.data(), 7));
  const ValueHandle back = geometry::CurveValueFromList(PointsValue(thirty.data(), 30));
  ASSERT_EQ(ArmholeJoin(state_, armhole_, store::ValueListCombine(front),
                        store::ValueListCombine(back), Origin()),
            0);
  const SleeveToolState& s = state_;
  // Moved so that its lower end (7 points: (6, 2.8)) lies on the origin.
  ASSERT_EQ(s.armholeCurveCount[0], 7);
  // Each point gets the same shift, with no resampling: (0, 10) becomes (94, 27.2).
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(s.frontArmholeCurve[i][0], seven[size_t(i)].x - 6 + kOrigin.x, 1e-4) << i;
    EXPECT_NEAR(s.frontArmholeCurve[i][1], seven[size_t(i)].y - 2.8f + kOrigin.y, 1e-4) << i;
  }
  EXPECT_EQ(s.armholeElementPointCount[0][0], 7);
  // 30 points: the element and the joined curve keep 20 points along it,
  // from its top to its bottom.
  EXPECT_EQ(s.armholeElementPointCount[1][0], 20);
  EXPECT_EQ(s.armholeCurveCount[1], 20);
  EXPECT_NEAR(s.backArmholeCurve[0][0], kOrigin.x - 14.5f, 1e-3);
  EXPECT_NEAR(s.backArmholeCurve[0][1], kOrigin.y + 29, 1e-3);
  EXPECT_NEAR(s.backArmholeCurve[19][0], kOrigin.x, 1e-3);
  EXPECT_NEAR(s.backArmholeCurve[19][1], kOrigin.y, 1e-3);
}

// The number of prompts shows where the asking stopped. A sixth front element ends it after one
// prompt and a wrong front notch count after two, while a third back notch is found after all
// four. An empty back pick fails without a message.
TEST_F(ArmholePlaceTest, PicksAreAskedAsTheNotchModeSaysAndTooManyAreRefused) {
  const std::string tooMany = "Armhole setting: Six or more armhole elements were picked.";
  const std::string notTwo = "Armhole notches: There are not two notches.";
  const struct {
    int16_t notchMode;
    int front, frontNotches, back, backNotches;
    int16_t result;
    int prompts;
    std::string box;
  } cases[] = {
      {kNotchHeights, 5, 0, 5, 0, kDesignated, 2, ""},
      {kNotchHeights, 6, 0, 5, 0, kDesignateFailed, 1, tooMany},
      {kNotchHeights, 5, 0, 6, 0, kDesignateFailed, 2, tooMany},
      {kNotchHeights, 2, 0, 0, 0, kDesignateFailed, 2, ""},
      {kNotchesPicked, 2, 2, 2, 2, kDesignated, 4, ""},
      {kNotchesPicked, 2, 1, 2, 2, kDesignateFailed, 2, notTwo},
      {kNotchesPicked, 2, 2, 2, 3, kDesignateFailed, 4, notTwo},
  };
  for (const auto& c : cases) {
    state_.item.armholeNotchMode = c.notchMode;
    picks_.clear();
    for (int n : {c.front, c.frontNotches, c.back, c.backNotches})
      if (n > 0) picks_.push_back(Lines(n));
    // Height mode asks for the two armholes and no notches. Lines(0) is an empty list, so the case
    // with no back elements answers the second prompt with nothing.
    if (c.notchMode != kNotchesPicked) picks_ = {Lines(c.front), Lines(c.back)};
    prompts_.clear();
    counts_.clear();
    boxes_.clear();
    ValueHandle f, b, fn, bn;
    EXPECT_EQ(ArmholeDesignate(state_, 1, f, b, fn, bn), c.result) << c.front << c.back;
    EXPECT_EQ(int(prompts_.size()), c.prompts) << c.front << c.back;
    // An empty expected text stands for no message box at all.
    EXPECT_EQ(boxes_.empty() ? "" : boxes_[0], c.box);
    // The lists are compared after a successful run. In height mode the front notch list must then
    // count zero elements.
    if (c.result == kDesignated) {
      EXPECT_EQ(store::ValueCount(f), c.front);
      EXPECT_EQ(store::ValueCount(fn), c.frontNotches);
    }
  }
  // The armhole steps take up to six elements, the notch steps up to three.
  state_.item.armholeNotchMode = kNotchesPicked;
  picks_ = {Lines(1), Lines(2), Lines(1), Lines(2)};
  counts_.clear();
  ValueHandle f, b, fn, bn;
  ASSERT_EQ(ArmholeDesignate(state_, 1, f, b, fn, bn), kDesignated);
  // Each limit is one above what is accepted, so a surplus element can still come in and be
  // refused: five armhole elements pass and six fail, two notches pass and three fail.
  EXPECT_EQ(counts_, (std::vector<int16_t>{-6, -3, -6, -3}));
  EXPECT_EQ(prompts_.back(), SleeveTextGet(SleeveText::kPickBackNotches));
}

TEST_F(ArmholePlaceTest, ItemTwoAsksOneCurveASideAndTheRightButtonCallsUp) {
  ValueHandle f, b, fn, bn;
  // The queue is still empty, so the first prompt gets nothing and the result is a call-up. An
  // empty answer to the second prompt, tested next, is a failure instead.
  EXPECT_EQ(ArmholeDesignate(state_, 2, f, b, fn, bn), kDesignateCallUp);
  EXPECT_EQ(state_.item.armholeNotchMode, kNotchHeights);
  picks_ = {Lines(1)};
  EXPECT_EQ(ArmholeDesignate(state_, 2, f, b, fn, bn), kDesignateFailed);
  picks_ = {Lines(1), Lines(1)};
  EXPECT_EQ(ArmholeDesignate(state_, 2, f, b, fn, bn), kDesignated);
  // The counts are not cleared between the three runs: one prompt, then two, then two, each for a
  // single element.
  EXPECT_EQ(counts_, (std::vector<int16_t>{-1, -1, -1, -1, -1}));
}

// Unlike the join, placement moves both sides by one common shift, so the distance between front
// and back is kept and the back's lower end does not land on the origin.
TEST_F(ArmholePlaceTest, PlacementPutsTheFrontLowerEndOnTheOriginAndDerivesTheEyeValues) {
  ValueHandle front, back;
  // Placement takes one curve a side, not the picked line and arc, so each chain is first turned
  // into a single curve of 15 points.
  ASSERT_EQ(geometry::ChainEqualDivide(kFront.Picks(), 15, front), 0);
  ASSERT_EQ(geometry::ChainEqualDivide(kBack.Picks(), 15, back), 0);
  // Read before the placement, as the reference for the back's shape and point count.
  const geometry::ValueGeom before = geometry::ValueGeomGet(back);
  state_.item.capTopOffset = 2;
  state_.item.sleeveBottomOffset = -1;
  ASSERT_EQ(ArmholePlace(state_, kPlacePicked, front, back, Origin()), 0);
  const SleeveToolState& s = state_;
  // Both moved by origin - the front's lower end, shapes kept.
  const PointF fb = kFront.Bottom();
  // The shift is (100 - 112, 20 - 49) = (-12, -29). It carries the back's lower end from (46, 50)
  // to (34, 21).
  const PointF d{kOrigin.x - fb.x, kOrigin.y - fb.y};
  ASSERT_EQ(s.eyeArmholeCurveCount[1], before.count());
  for (int i = 0; i < before.count(); ++i) {
    EXPECT_NEAR(s.backEyeArmholeCurve[i][0], before.point(i).x + d.x, 1e-4);
    EXPECT_NEAR(s.backEyeArmholeCurve[i][1], before.point(i).y + d.y, 1e-4);
  }
  EXPECT_NEAR(s.frontEyeArmholeCurve[14][0], kOrigin.x, 1e-4);
  EXPECT_NEAR(s.frontEyeArmholeCurve[14][1], kOrigin.y, 1e-4);
  EXPECT_EQ(s.bodyOrientation, 1);
  EXPECT_EQ(s.eyeShowReversed, 1);
  // The back's lower end in the front's frame: the exact back moved by d.
  const PointF bb = kBack.Bottom();
  const double bx = bb.x + d.x, by = bb.y + d.y;
  const auto exact = sleevetest::OracleRun(
      "armhole_oracle.py",
      {"side" + kFront.Args(kOrigin.x, kOrigin.y), "side" + kBack.Args(bx, by)});
  EXPECT_NEAR(s.shoulderPoint[0], exact[0][1], 0.001);
  EXPECT_NEAR(s.shoulderPoint[1], exact[0][2], 0.001);
  EXPECT_NEAR(s.armholeBottomPoint[0], bx, 0.001);
  EXPECT_NEAR(s.armholeBottomPoint[1], by, 0.001);
  const double box[4] = {std::min(exact[0][5], exact[1][5]), std::min(exact[0][6], exact[1][6]),
                         std::max(exact[0][7], exact[1][7]), std::max(exact[0][8], exact[1][8])};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.armholeBasePoints[k], box[k], 0.001) << k;
  // The box runs from y = 20 to about 39.36, which puts the base level at about 29.68.
  EXPECT_NEAR(s.capBaseLevel, (box[1] + box[3]) / 2, 0.001);
  EXPECT_NEAR(s.armholeHeight, box[3] - box[1], 0.001);
  EXPECT_NEAR(s.armholeWidth, box[2] - box[0], 0.001);
  EXPECT_FLOAT_EQ(s.shoulderVertical[3], s.armholeBasePoints[1]);
  EXPECT_FLOAT_EQ(s.bottomVertical[3], s.armholeBasePoints[3]);
  // The offsets are added to y: the cap top is about 39.36 + 2 = 41.36 and the sleeve bottom 21 -
  // 1 = 20, so the eye centre lies at about 30.68, not at the base level.
  EXPECT_FLOAT_EQ(s.capTopPoint[1], s.shoulderPoint[1] + 2);
  EXPECT_FLOAT_EQ(s.sleeveBottomPoint[1], s.armholeBottomPoint[1] - 1);
  EXPECT_FLOAT_EQ(s.eyeCentreLevel, (s.capTopPoint[1] + s.sleeveBottomPoint[1]) / 2);
  // The mid-level crossings on each side.
  const auto at = sleevetest::OracleRun(
      "armhole_oracle.py",
      {"height" + kFront.Args(kOrigin.x, kOrigin.y) + sleevetest::OracleArgs({s.capBaseLevel}),
       "height" + kBack.Args(bx, by) + sleevetest::OracleArgs({s.capBaseLevel})});
  // Each side line starts below the shoulder point at the base level and ends where that level
  // crosses the side's armhole.
  for (int side = 0; side < 2; ++side) {
    EXPECT_FLOAT_EQ(s.armholeSideLines[side][0], s.shoulderPoint[0]);
    EXPECT_FLOAT_EQ(s.armholeSideLines[side][1], s.capBaseLevel);
    EXPECT_NEAR(s.armholeSideLines[side][2], at[size_t(side)][0], 0.001) << side;
    EXPECT_NEAR(s.armholeSideLines[side][3], at[size_t(side)][1], 0.001) << side;
  }
  // Front and back exchanged: orientation 2.
  ASSERT_EQ(ArmholePlace(state_, kPlacePicked, back, front, Origin()), 0);
  EXPECT_EQ(state_.bodyOrientation, 2);
  // A line is no curve.
  EXPECT_EQ(
      ArmholePlace(state_, kPlacePicked, geometry::LineValueFromCoords(0, 0, 0, 5), back, Origin()),
      1);
  // The boxes are not cleared during this test, so a count of one also shows that the two
  // successful placements raised no message.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Armhole: Something other than a curve was picked.");
}

TEST_F(ArmholePlaceTest, NotchesCrossingTheArmholeDivideItIntoZones) {
  // Short horizontal notch lines on the pattern: the front's across its
  // line part and its arc, the back's across its arc and its line part,
  // picked lower first.
  const PointF ft = kFront.Top(), fb = kFront.Bottom(), bb = kBack.Bottom();
  // The front's line meets its arc at y of about 54.26, so the heights 64.36 and 52 fall on the
  // line and on the arc. The back's joint is at about 53.95, so 51 falls on the arc and 54 just
  // above it on the line.
  const float fh[2] = {ft.y - 4, fb.y + 3}, bh[2] = {bb.y + 1, bb.y + 4};
  auto across = [](float y, float x0, float x1) {
    return geometry::LineValueFromCoords(x0, y, x1, y);
  };
  const ValueHandle fn = store::ValueListCombine(across(fh[0], 120, 125), across(fh[1], 116, 121));
  // The front's notches are listed upper first and the back's lower first, yet the zones of both
  // are expected from the top down. The pick order must not matter.
  const ValueHandle bn = store::ValueListCombine(across(bh[0], 39, 44), across(bh[1], 38, 43));
  state_.item.armholeNotchMode = kNotchesPicked;
  // The zones are measured on the armholes that the join leaves in the state and the record, so it
  // has to run first.
  ASSERT_EQ(ArmholeJoin(state_, armhole_, kFront.Picks(), kBack.Picks(), Origin()), 0);
  ASSERT_EQ(ArmholeNotchZones(state_, armhole_, fn, bn), 0);
  const auto exact = sleevetest::OracleRun(
      "armhole_oracle.py", {"upto" + kFront.Args(fb.x, fb.y) + sleevetest::OracleArgs({fh[0]}),
                            "upto" + kFront.Args(fb.x, fb.y) + sleevetest::OracleArgs({fh[1]}),
                            "upto" + kBack.Args(bb.x, bb.y) + sleevetest::OracleArgs({bh[1]}),
                            "upto" + kBack.Args(bb.x, bb.y) + sleevetest::OracleArgs({bh[0]}),
                            "side" + kFront.Args(fb.x, fb.y), "side" + kBack.Args(bb.x, bb.y)});
  const SleeveToolState& s = state_;
  for (int side = 0; side < 2; ++side) {
    // Both distances from the top carry the same extra 0.001, which cancels in the middle zone.
    // For the front they are about 4.258 and 17.610, giving zones of about 4.258, 13.352 and
    // 7.164.
    const double p0 = exact[size_t(2 * side)][0] + 0.001,
                 p1 = exact[size_t(2 * side + 1)][0] + 0.001;
    const float* z = s.armholeNotchZoneLength[side];
    EXPECT_NEAR(z[0], p0, 1e-3) << side;
    EXPECT_NEAR(z[1], p1 - p0, 1e-3) << side;
    // The lower zone runs to the end of the joined curve.
    EXPECT_NEAR(z[0] + z[1] + z[2], (side ? s.backArmholeLength : s.frontArmholeLength), 1e-4);
    EXPECT_NEAR(z[2], exact[size_t(4 + side)][0] - p1, exact[size_t(4 + side)][0] * 0.001);
  }
  // A notch that misses its armhole.
  const ValueHandle missing =
      store::ValueListCombine(across(fh[0], 120, 125), across(fh[1], 122, 130));
  // At height 52 the front arc lies at x of about 118.25, but this notch starts at 122, so it has
  // no crossing.
  EXPECT_EQ(ArmholeNotchZones(state_, armhole_, missing, bn), 1);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back(), "Armhole notches: No crossing of a notch with the armhole was found.");
  // Notch line heights: the front's copied to the back.
  state_.item.armholeNotchMode = kNotchHeights;
  state_.item.upperNotchLine[0] = 3;
  state_.item.lowerNotchLine[0] = 4;
  // In height mode the zones come from the typed notch lines, so empty notch lists are accepted.
  EXPECT_EQ(ArmholeNotchZones(state_, armhole_, store::ValueEmpty(), store::ValueEmpty()), 0);
  EXPECT_EQ(state_.item.upperNotchLine[1], 3);
  EXPECT_EQ(state_.item.lowerNotchLine[1], 4);
}

// The total is divided evenly over the toggled zones and the others are set to zero, whatever they
// held before.
TEST_F(ArmholePlaceTest, ZoneTotalsSpreadOverTheToggledZones) {
  float zones[3] = {1, 2, 3};
  const bool middle[3] = {false, true, false}, none[3] = {}, two[3] = {true, false, true};
  ZoneTotalSpread(6, middle, zones);
  EXPECT_EQ(zones[0], 0);
  EXPECT_EQ(zones[1], 6);
  EXPECT_EQ(zones[2], 0);
  // With no zone toggled there is nothing to divide the 9 over, so the earlier amounts stay.
  ZoneTotalSpread(9, none, zones);
  EXPECT_EQ(zones[1], 6);
  ZoneTotalSpread(5, two, zones);
  // 5 over two zones is 2.5, which a float holds exactly, so plain equality is enough. The middle
  // zone's earlier 6 is replaced by zero.
  EXPECT_EQ(zones[0], 2.5f);
  EXPECT_EQ(zones[1], 0);
  EXPECT_EQ(zones[2], 2.5f);
}

}  // namespace
}  // namespace sleeve
