// The sleeve eye on the fixture armholes (a line running into an arc a
// side), placed as the armhole stage places them, with the item defaults:
// its points, curves and figures, and the two ease adjustments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "geometry/chain.h"
#include "sleeve/armhole_place.h"
#include "sleeve/cap_points.h"
#include "sleeve/ease_adjust.h"
#include "sleeve/sleeve_eye.h"
#include "sleeve/sleeve_item_params.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/armhole_fixture.h"

namespace sleeve {
namespace {

using store::ValueHandle;

class SleeveEyeTest : public sleevetest::ArmholeTest {
 protected:
  void SetUp() override {
    ArmholeTest::SetUp();
    ItemParamsFile(kItemReset);
    // Both sides joined onto the origin as the armhole stage joins them.
    const ValueHandle origin = store::ValueListCombine(geometry::PointValueMake(100, 20));
    ASSERT_EQ(
        ArmholeJoin(sleevetest::kFixtureFront.Picks(), sleevetest::kFixtureBack.Picks(), origin),
        0);
    ASSERT_EQ(ArmholePlace(kPlacePicked, ArmholeWorkValues().curve[0], ArmholeWorkValues().curve[1],
                           origin),
              0);
  }
  static PointF At(const float* xy) { return PointF{xy[0], xy[1]}; }
  static Points Slot(int side, int slot) {
    const SleeveToolState& s = SleeveState();
    return SlotPoints(s.capCurvePoints[side][slot], s.capCurveCount[side][slot]);
  }
};

TEST_F(SleeveEyeTest, BuildPlacesThePointsFromTheOffsetsAndJoinsTheCurvesAtThem) {
  SleeveToolState& s = SleeveState();
  ASSERT_EQ(SleeveEyeCompute(kEyeBuild), 0);
  const float x0 = s.armholeBasePoints[0], x1 = s.armholeBasePoints[2];
  EXPECT_FLOAT_EQ(s.capTopPoint[0], s.shoulderPoint[0]);
  EXPECT_FLOAT_EQ(s.capTopPoint[1], s.shoulderPoint[1] + 0.6f);
  EXPECT_FLOAT_EQ(s.sleeveBottomPoint[0], s.armholeBottomPoint[0]);
  EXPECT_FLOAT_EQ(s.sleeveBottomPoint[1], s.armholeBottomPoint[1] + 0.9f);
  // Orientation 1: the front outside the right edge, the back the left.
  EXPECT_FLOAT_EQ(s.capSidePoint[0][0], x1 + 1.7f);
  EXPECT_FLOAT_EQ(s.capSidePoint[1][0], x0 - 2.2f);
  EXPECT_FLOAT_EQ(s.capSidePoint[0][1], s.capBaseLevel + 0.7f);
  EXPECT_FLOAT_EQ(s.capWidth, (x1 + 1.7f) - (x0 - 2.2f));
  EXPECT_FLOAT_EQ(s.capHeight, s.capTopPoint[1] - s.sleeveBottomPoint[1]);
  for (int side = 0; side < 2; ++side) {
    const Points up = Slot(side, kCapUpper), low = Slot(side, kCapLower);
    ASSERT_GE(up.size(), 2u);
    ASSERT_GE(low.size(), 2u);
    EXPECT_NEAR(Dist(up.front(), At(s.capTopPoint)), 0, 1e-3) << side;
    EXPECT_NEAR(Dist(up.back(), At(s.capSidePoint[side])), 0, 1e-3) << side;
    EXPECT_NEAR(Dist(low.front(), At(s.sleeveBottomPoint)), 0, 1e-3) << side;
    EXPECT_NEAR(Dist(low.back(), At(s.capSidePoint[side])), 0, 1e-3) << side;
    // The cap's zones add up to its two curves; the armhole's to its length.
    const float* cz = s.capZoneLength[side];
    EXPECT_NEAR(cz[0] + cz[1] + cz[2], s.capCurveLength[side][0] + s.capCurveLength[side][1], 1e-3);
    const float* az = s.armholeZoneLength[side];
    EXPECT_NEAR(az[0] + az[1] + az[2], s.eyeArmholeLength[side], 1e-3);
    for (int z = 0; z < 3; ++z) {
      EXPECT_GT(cz[z], 0) << side << z;
      EXPECT_GT(az[z], 0) << side << z;
      EXPECT_FLOAT_EQ(s.actualEase[side][z], cz[z] - az[z]);
      EXPECT_FLOAT_EQ(s.item.easeShortfall[side][z],
                      s.actualEase[side][z] - s.item.easeAmount[side][z]);
    }
  }
  EXPECT_EQ(s.capBuilt, 1);
  EXPECT_FLOAT_EQ(s.totalEase, s.capTotalLength - s.eyeArmholeTotalLength);
}

TEST_F(SleeveEyeTest, ZeroOffsetsPutTheSidePointsOnTheBoxEdgesAtTheBaseLevel) {
  SleeveToolState& s = SleeveState();
  s.item.frontCapOffsetX = s.item.frontCapOffsetY = 0;
  s.item.backCapOffsetX = s.item.backCapOffsetY = 0;
  SleeveEyeCompute(kEyeBuild);
  EXPECT_FLOAT_EQ(s.capSidePoint[0][0], s.armholeBasePoints[2]);
  EXPECT_FLOAT_EQ(s.capSidePoint[1][0], s.armholeBasePoints[0]);
  EXPECT_FLOAT_EQ(s.capSidePoint[0][1], s.capBaseLevel);
  EXPECT_FLOAT_EQ(s.capSidePoint[1][1], s.capBaseLevel);
}

TEST_F(SleeveEyeTest, AnEyeCentreWithinTwoThousandthsOfTheBaseLevelSnapsToIt) {
  SleeveToolState& s = SleeveState();
  const struct {
    double off;
    bool snapped;
  } cases[] = {{0.0019, true}, {0.0021, false}, {-0.0019, true}};
  for (const auto& c : cases) {
    // The cap top offset that puts the eye's middle c.off above the base.
    s.item.capTopOffset = float(2 * (double(s.capBaseLevel) + c.off) - s.shoulderVertical[1] -
                                s.bottomVertical[1] - s.item.sleeveBottomOffset);
    SleeveEyeCompute(kEyeBuild);
    if (c.snapped) {
      EXPECT_EQ(s.eyeCentreLevel, s.capBaseLevel) << c.off;
      EXPECT_EQ(s.centreLineDiff, 0) << c.off;
    } else {
      EXPECT_NEAR(s.centreLineDiff, c.off, 1e-4) << c.off;
    }
  }
}

TEST_F(SleeveEyeTest, AShoulderWithinFiveOfTheBottomTakesTheStandardProfiles) {
  SleeveToolState& s = SleeveState();
  for (const float spread : {4.99f, 5.0f}) {
    s.shoulderPoint[0] = s.shoulderVertical[0] = s.shoulderVertical[2] =
        s.armholeBottomPoint[0] + spread;
    SleeveEyeCompute(kEyeBuild);
    const SleeveToolState built = s;
    CapCurvesFromProfile();
    bool same = true;
    for (int side = 0; side < 2; ++side)
      for (int slot = 0; slot < 2; ++slot)
        same = same && std::memcmp(built.capCurvePoints[side][slot], s.capCurvePoints[side][slot],
                                   sizeof s.capCurvePoints[side][slot]) == 0;
    EXPECT_EQ(same, spread < 5) << spread;
  }
}

TEST_F(SleeveEyeTest, FreeAdjustmentGivesEveryZoneItsEaseOrReportsThePassLimit) {
  SleeveToolState& s = SleeveState();
  ASSERT_EQ(SleeveEyeCompute(kEyeBuild), 0);
  ASSERT_EQ(EaseAdjustFree(), 0);
  SleeveEyeCompute(kEyeResults);
  const EaseAdjustReport& r = EaseAdjustLastReport();
  for (int side = 0; side < 2; ++side) {
    EXPECT_FALSE(r.lost[side]) << side;
    EXPECT_TRUE(std::isfinite(r.error[side])) << side;
    bool fitted = true;
    for (int z = 0; z < 3; ++z) {
      EXPECT_TRUE(std::isfinite(s.capZoneLength[side][z]));
      fitted = fitted && std::fabs(s.actualEase[side][z] - s.item.easeAmount[side][z]) < 0.01f;
    }
    if (!fitted) {
      EXPECT_EQ(r.passes[side], 50) << side;
      std::printf("side %d: pass limit reached, error %.4f\n", side, r.error[side]);
    }
    // Six through-points in each stored slot.
    EXPECT_EQ(s.capCurveCount[side][kCapUpper], 6);
    EXPECT_EQ(s.capCurveCount[side][kCapLower], 6);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SleeveEyeTest, FixedWidthAdjustmentKeepsTheHorizontalOffsetsExactly) {
  SleeveToolState& s = SleeveState();
  ASSERT_EQ(SleeveEyeCompute(kEyeBuild), 0);
  const float fx = s.item.frontCapOffsetX, bx = s.item.backCapOffsetX;
  ASSERT_EQ(EaseAdjustFixedWidth(), 0);
  EXPECT_EQ(s.item.frontCapOffsetX, fx);
  EXPECT_EQ(s.item.backCapOffsetX, bx);
  const EaseAdjustReport& r = EaseAdjustLastReport();
  for (int side = 0; side < 2; ++side) {
    EXPECT_TRUE(std::isfinite(r.error[side])) << side;
    EXPECT_GE(r.passes[side], 1) << side;
    EXPECT_LE(r.passes[side], 60) << side;
  }
}

}  // namespace
}  // namespace sleeve
