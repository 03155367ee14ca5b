// The sleeve eye on the fixture armholes (a line running into an arc a
// side), placed as the armhole stage places them, with the item defaults:
// its points, curves and figures, and the two ease adjustments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/outlines/chain.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/cap/cap_points.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/armhole_fixture.h"
#include "sleeve/tests/oracle_run.h"

namespace sleeve {
namespace {

using store::ValueHandle;

class SleeveEyeTest : public sleevetest::PlacedArmholeTest {
 protected:
  static PointF At(const float* xy) { return PointF{xy[0], xy[1]}; }
  static std::string Dense(const Points& through) {
    const Points d = CurveDense(through);
    std::string out = " " + std::to_string(d.size());
    for (const PointF p : d) out += sleevetest::OracleArgs({p.x, p.y});
    return out;
  }
  // The zone lengths of each side's armhole and cap as numpy measures them
  // on the kernel's expansion of the stored curves: [side][armhole, cap][zone].
  std::vector<std::vector<double>> OracleZones() {
    const SleeveToolState& s = state_;
    std::vector<std::string> requests;
    for (int side = 0; side < 2; ++side) {
      const Points armhole = side == 0
                                 ? SlotPoints(s.frontEyeArmholeCurve, s.eyeArmholeCurveCount[0])
                                 : SlotPoints(s.backEyeArmholeCurve, s.eyeArmholeCurveCount[1]);
      requests.push_back(
          "armhole" + Dense(armhole) +
          sleevetest::OracleArgs({s.armholeSideLines[side][5], s.armholeSideLines[side][9]}));
      requests.push_back("cap" + Dense(Slot(side, kCapUpper)) + Dense(Slot(side, kCapLower)) +
                         sleevetest::OracleArgs({s.eyeLines[side][5], s.eyeLines[side][9]}));
    }
    return sleevetest::OracleRun("ease_oracle.py", requests);
  }
  // The record's zone lengths against numpy's; then each zone's ease
  // against the designated one, or the pass limit reported.
  void ZonesCheck(const char* method, int passLimit, const EaseAdjustReport& r) {
    const SleeveToolState& s = state_;
    const auto zones = OracleZones();
    for (int side = 0; side < 2; ++side) {
      const auto& ah = zones[size_t(2 * side)];
      const auto& cap = zones[size_t(2 * side + 1)];
      ASSERT_EQ(ah.size(), 3u);
      ASSERT_EQ(cap.size(), 3u);
      bool fitted = true;
      for (int z = 0; z < 3; ++z) {
        EXPECT_NEAR(s.armholeZoneLength[side][z], ah[size_t(z)], 2e-3) << method << side << z;
        EXPECT_NEAR(s.capZoneLength[side][z], cap[size_t(z)], 2e-3) << method << side << z;
        fitted =
            fitted && std::fabs(cap[size_t(z)] - ah[size_t(z)] - s.item.easeAmount[side][z]) < 0.01;
      }
      if (!fitted) {
        EXPECT_EQ(r.passes[side], passLimit) << method << " side " << side;
        std::printf("%s, side %d: the pass limit was reached (%d passes, error %.4f)\n", method,
                    side, r.passes[side], static_cast<double>(r.error[side]));
      }
    }
  }
  Points Slot(int side, int slot) {
    const SleeveToolState& s = state_;
    return SlotPoints(s.capCurvePoints[side][slot], s.capCurveCount[side][slot]);
  }
};

TEST_F(SleeveEyeTest, BuildPlacesThePointsFromTheOffsetsAndJoinsTheCurvesAtThem) {
  SleeveToolState& s = state_;
  ASSERT_EQ(SleeveEyeCompute(state_, kEyeBuild), 0);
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
  // The zones against numpy's measure of the same dense curves.
  const auto zones = OracleZones();
  for (int side = 0; side < 2; ++side)
    for (int z = 0; z < 3; ++z) {
      EXPECT_NEAR(s.armholeZoneLength[side][z], zones[size_t(2 * side)][size_t(z)], 2e-3);
      EXPECT_NEAR(s.capZoneLength[side][z], zones[size_t(2 * side + 1)][size_t(z)], 2e-3);
    }
}

TEST_F(SleeveEyeTest, ACapThatAlreadyFitsEndsTheFreeMethodAfterOnePass) {
  SleeveToolState& s = state_;
  SleeveEyeCompute(state_, kEyeBuild);
  const SleeveToolState built = s;
  EaseAdjustReport first;
  ASSERT_EQ(EaseAdjustFree(state_, first), 0);
  // The designated ease made what the first pass found: the cap fits.
  float found[2][3];
  std::memcpy(found, first.firstLengths, sizeof found);
  s = built;
  for (int side = 0; side < 2; ++side)
    for (int z = 0; z < 3; ++z)
      s.item.easeAmount[side][z] = found[side][z] - s.armholeZoneLength[side][z];
  EaseAdjustReport r;
  ASSERT_EQ(EaseAdjustFree(state_, r), 0);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(r.passes[side], 1) << side;
    EXPECT_LT(r.error[side], 0.002f) << side;
    // Re-divided and stored: six through-points from the cap top and the
    // sleeve bottom to the side point.
    ASSERT_EQ(s.capCurveCount[side][kCapUpper], 6);
    ASSERT_EQ(s.capCurveCount[side][kCapLower], 6);
    EXPECT_LT(Dist(Slot(side, kCapUpper).front(), At(s.capTopPoint)), 1e-3);
    EXPECT_LT(Dist(Slot(side, kCapLower).front(), At(s.sleeveBottomPoint)), 1e-2);
  }
}

TEST_F(SleeveEyeTest, AZoneHighlightFollowsTheZoneLengthsOnTheArmholeAndTheCap) {
  SleeveToolState& s = state_;
  SleeveEyeCompute(state_, kEyeBuild);
  for (int16_t zone = 1; zone <= 6; ++zone) {
    const int side = (zone - 1) / 3, z = (zone - 1) % 3;
    const auto items = CapZoneSketch(state_, kHighlightBoth, zone, 1);
    ASSERT_EQ(items.size(), z == 1 ? 3u : 2u) << zone;
    EXPECT_EQ(items[0].colour, 1);
    EXPECT_EQ(items[0].width, 3);
    EXPECT_EQ(items[1].colour, 6);
    EXPECT_NEAR(CurveLengthGet(items[0].points), s.armholeZoneLength[side][z], 0.02) << zone;
    float cap = 0;
    for (size_t k = 1; k < items.size(); ++k) cap += CurveLengthGet(items[k].points);
    EXPECT_NEAR(cap, s.capZoneLength[side][z], 0.02) << zone;
  }
  EXPECT_TRUE(CapZoneSketch(state_, kHighlightBoth, 0, 1).empty());
  EXPECT_EQ(CapZoneSketch(state_, kHighlightArmhole, 2, 0)[0].colour, 0) << "erased in colour 0";
}

// The front side point dragged sideways with the width lock on, the
// pointer's pixels a hundredth of a unit each.
TEST_F(SleeveEyeTest, TheLockedWidthDragMovesTheBackAlikeAndSmallMovesAreIgnored) {
  SleeveToolState& s = state_;
  SleeveEyeCompute(state_, kEyeBuild);
  s.sleeveWidthLock = 1;
  const float x1 = s.armholeBasePoints[2];
  const float width = s.capWidth, frontX = s.capSidePoint[0][0], backX = s.capSidePoint[1][0];
  const auto px = [](double v) { return static_cast<int16_t>(std::lround(v * 100)); };
  // Cases: the moves, then the front offset they leave.
  const struct {
    std::vector<SleeveDragInput> moves;
    float front;
  } cases[] = {
      // To offset 2, then 2 pixels on (ignored); the drag runs out there.
      {{{SleeveDragInput::kMove, px(x1 + 2.0), 0, 0},
        {SleeveDragInput::kMove, static_cast<int16_t>(px(x1 + 2.0) + 2), 0, 0}},
       2.0f},
      // A press 2 pixels on is taken, and ends the drag.
      {{{SleeveDragInput::kMove, px(x1 + 2.0), 0, 0},
        {SleeveDragInput::kLeft, static_cast<int16_t>(px(x1 + 2.0) + 2), 0, 0},
        {SleeveDragInput::kMove, px(x1 + 5.0), 0, 0}},
       2.02f},
  };
  for (const auto& c : cases) {
    std::vector<SleeveDragInput> moves = c.moves;
    SleeveServices services;
    services.cursorWorld = [](int16_t x, int16_t) { return PointF{x / 100.0f, 0}; };
    services.dragNext = [&moves](SleeveDragInput& in) {
      if (moves.empty()) return false;
      in = moves.front();
      moves.erase(moves.begin());
      return true;
    };
    SleeveServicesSet(services);
    s.item.frontCapOffsetX = 1.7f;
    s.item.backCapOffsetX = 2.2f;
    SleeveEyeCompute(state_, kEyeFrontSideMoved);
    EXPECT_EQ(EyePositionDrag(state_, frame_, overlay_, files_, 1, 1), 1);
    SleeveServicesSet({});
    EXPECT_NEAR(s.item.frontCapOffsetX, c.front, 1e-4);
    const float moved = s.capSidePoint[0][0] - frontX;
    EXPECT_NEAR(moved, c.front - 1.7f, 1e-3);
    EXPECT_NEAR(s.capSidePoint[1][0] - backX, moved, 0.011) << "the back moves alike";
    EXPECT_NEAR(s.capWidth, width, 0.011);
  }
}

TEST_F(SleeveEyeTest, ZeroOffsetsPutTheSidePointsOnTheBoxEdgesAtTheBaseLevel) {
  SleeveToolState& s = state_;
  s.item.frontCapOffsetX = s.item.frontCapOffsetY = 0;
  s.item.backCapOffsetX = s.item.backCapOffsetY = 0;
  SleeveEyeCompute(state_, kEyeBuild);
  EXPECT_FLOAT_EQ(s.capSidePoint[0][0], s.armholeBasePoints[2]);
  EXPECT_FLOAT_EQ(s.capSidePoint[1][0], s.armholeBasePoints[0]);
  EXPECT_FLOAT_EQ(s.capSidePoint[0][1], s.capBaseLevel);
  EXPECT_FLOAT_EQ(s.capSidePoint[1][1], s.capBaseLevel);
}

TEST_F(SleeveEyeTest, AnEyeCentreWithinTwoThousandthsOfTheBaseLevelSnapsToIt) {
  SleeveToolState& s = state_;
  const struct {
    double off;
    bool snapped;
  } cases[] = {{0.0019, true}, {0.0021, false}, {-0.0019, true}};
  for (const auto& c : cases) {
    // The cap top offset that puts the eye's middle c.off above the base.
    s.item.capTopOffset = float(2 * (double(s.capBaseLevel) + c.off) - s.shoulderVertical[1] -
                                s.bottomVertical[1] - s.item.sleeveBottomOffset);
    SleeveEyeCompute(state_, kEyeBuild);
    if (c.snapped) {
      EXPECT_EQ(s.eyeCentreLevel, s.capBaseLevel) << c.off;
      EXPECT_EQ(s.centreLineDiff, 0) << c.off;
    } else {
      EXPECT_NEAR(s.centreLineDiff, c.off, 1e-4) << c.off;
    }
  }
}

TEST_F(SleeveEyeTest, AShoulderWithinFiveOfTheBottomTakesTheStandardProfiles) {
  SleeveToolState& s = state_;
  for (const float spread : {4.99f, 5.0f}) {
    s.shoulderPoint[0] = s.shoulderVertical[0] = s.shoulderVertical[2] =
        s.armholeBottomPoint[0] + spread;
    SleeveEyeCompute(state_, kEyeBuild);
    const SleeveToolState built = s;
    CapCurvesFromProfile(state_);
    bool same = true;
    for (int side = 0; side < 2; ++side)
      for (int slot = 0; slot < 2; ++slot)
        same = same && std::memcmp(built.capCurvePoints[side][slot], s.capCurvePoints[side][slot],
                                   sizeof s.capCurvePoints[side][slot]) == 0;
    EXPECT_EQ(same, spread < 5) << spread;
  }
}

TEST_F(SleeveEyeTest, FreeAdjustmentGivesEveryZoneItsEaseOrReportsThePassLimit) {
  SleeveToolState& s = state_;
  ASSERT_EQ(SleeveEyeCompute(state_, kEyeBuild), 0);
  EaseAdjustReport r;
  ASSERT_EQ(EaseAdjustFree(state_, r), 0);
  SleeveEyeCompute(state_, kEyeResults);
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
    }
    // Six through-points in each stored slot.
    EXPECT_EQ(s.capCurveCount[side][kCapUpper], 6);
    EXPECT_EQ(s.capCurveCount[side][kCapLower], 6);
  }
  EXPECT_TRUE(boxes_.empty());
  ZonesCheck("free", 50, r);
}

// Ease a little off the cap's own zones, in both directions. On the front
// the free method's working cap reaches it (pass error under 0.01, the
// stretch neither overshooting nor folding a zone); the stored slots,
// evened out to six points each, carry it within 0.2 as numpy measures
// them. The back of the fixture eye, whose cap top lies far to the front,
// ends by the pass limit.
TEST_F(SleeveEyeTest, FreeAdjustmentReachesEaseNearTheCapsOwnZones) {
  SleeveToolState& s = state_;
  ASSERT_EQ(SleeveEyeCompute(state_, kEyeBuild), 0);
  SleeveEyeCompute(state_, kEyeResults);
  const float change[3] = {0.3f, -0.2f, -0.3f};
  for (int side = 0; side < 2; ++side)
    for (int z = 0; z < 3; ++z) s.item.easeAmount[side][z] = s.actualEase[side][z] + change[z];
  EaseAdjustReport r;
  ASSERT_EQ(EaseAdjustFree(state_, r), 0);
  EXPECT_LT(r.error[0], 0.01f);
  EXPECT_FALSE(r.lost[0]);
  SleeveEyeCompute(state_, kEyeResults);
  const auto zones = OracleZones();
  for (int z = 0; z < 3; ++z)
    EXPECT_NEAR(zones[1][size_t(z)] - zones[0][size_t(z)], s.item.easeAmount[0][z], 0.2) << z;
  if (r.error[1] >= 0.01f) {
    EXPECT_EQ(r.passes[1], 50);
  }
}

TEST_F(SleeveEyeTest, FixedWidthAdjustmentKeepsTheHorizontalOffsetsExactly) {
  SleeveToolState& s = state_;
  ASSERT_EQ(SleeveEyeCompute(state_, kEyeBuild), 0);
  const float fx = s.item.frontCapOffsetX, bx = s.item.backCapOffsetX;
  EaseAdjustReport r;
  ASSERT_EQ(EaseAdjustFixedWidth(state_, r), 0);
  EXPECT_EQ(s.item.frontCapOffsetX, fx);
  EXPECT_EQ(s.item.backCapOffsetX, bx);
  for (int side = 0; side < 2; ++side) {
    EXPECT_TRUE(std::isfinite(r.error[side])) << side;
    EXPECT_GE(r.passes[side], 1) << side;
    EXPECT_LE(r.passes[side], 60) << side;
  }
  SleeveEyeCompute(state_, kEyeResults);
  // The fixed-width method also ends when a pass does not improve the fit.
  const SleeveToolState& t = state_;
  for (int side = 0; side < 2; ++side) {
    bool fitted = true;
    for (int z = 0; z < 3; ++z)
      fitted = fitted && std::fabs(t.actualEase[side][z] - t.item.easeAmount[side][z]) < 0.01f;
    if (!fitted)
      std::printf("fixed width, side %d: ended after %d passes (error %.4f)\n", side,
                  r.passes[side], static_cast<double>(r.error[side]));
  }
  const auto zones = OracleZones();
  for (int side = 0; side < 2; ++side)
    for (int z = 0; z < 3; ++z) {
      EXPECT_NEAR(t.armholeZoneLength[side][z], zones[size_t(2 * side)][size_t(z)], 2e-3);
      EXPECT_NEAR(t.capZoneLength[side][z], zones[size_t(2 * side + 1)][size_t(z)], 2e-3);
    }
}

}  // namespace
}  // namespace sleeve
