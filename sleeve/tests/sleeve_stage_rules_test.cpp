// The sleeve stage's rules apart from the drawing: the cuff shape's and the
// seam-line mode's companions, the width path of "Apply", the vent against
// the back lower turn-back, the layout width, the dragged bottom's
// rotation, point or amount moves, the pickable seam points and the
// rotation fitted to a turn height.
#include "sleeve/stage/sleeve_stage_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace sleeve;

TEST(SleeveStageRules, TheCentredCuffClearsTheShapesAndTheFrontSwingBringsItsOwnBack) {
  ItemParameters p;
  p.elbowShape[0] = 0.7f;
  p.elbowShape[1] = 1.4f;
  p.cuffSwing = 3.5f;
  CuffShapeChoose(p, kCuffCentreEqual);
  EXPECT_EQ(p.cuffShape, 2);
  EXPECT_EQ(p.elbowShape[0], 0.0f);
  EXPECT_EQ(p.elbowShape[1], 0.0f);
  EXPECT_EQ(p.cuffSwing, 0.0f);
  EXPECT_EQ(p.frontSeamKind, 2);
  EXPECT_EQ(p.backSeamKind, 2);
  EXPECT_EQ(p.seamLineMode, 2);
  EXPECT_EQ(p.cuffSlopeMode, 2);
  // The front swing again: its own values, not the ones typed before.
  CuffShapeChoose(p, kCuffFrontSwing);
  EXPECT_EQ(p.elbowShape[0], 1.0f);
  EXPECT_EQ(p.elbowShape[1], 1.0f);
  EXPECT_EQ(p.cuffSwing, 2.0f);
  EXPECT_EQ(p.frontSeamKind, 1);
  EXPECT_EQ(p.backSeamKind, 1);
  EXPECT_EQ(p.seamLineMode, 1);
  EXPECT_EQ(p.cuffSlopeMode, 1);
  SeamLineModeChoose(p, kSeamLineKeep);
  EXPECT_EQ(p.cuffSlopeMode, 2);
}

TEST(SleeveStageRules, ApplyTakesTheSleeveWidthPathOverTheElbowWidthAndTheRotation) {
  const struct {
    bool rotation, elbow, sleeve;
    int16_t path;
  } cases[] = {{false, false, false, kApplyValues},
               {true, false, false, kApplyRotation},
               {true, true, false, kApplyElbowWidth},
               {false, true, true, kApplySleeveWidth},
               {true, true, true, kApplySleeveWidth}};
  for (const auto& c : cases) {
    SleeveEdits e;
    e.rotation = c.rotation;
    e.elbowWidth = c.elbow;
    e.sleeveWidth = c.sleeve;
    EXPECT_EQ(ApplyPathOf(e), c.path) << c.rotation << c.elbow << c.sleeve;
  }
}

TEST(SleeveStageRules, AVentAndABackLowerTurnBackTogetherLoseTheOneJustEdited) {
  const struct {
    int16_t kind;
    float vent, backLower;
    bool ventEdited, turnBacksEdited;
    bool box;
    float ventAfter, backLowerAfter;
  } cases[] = {
      {1, 3.0f, 0.5f, true, false, true, 0.0f, 0.5f},
      {1, 3.0f, 0.5f, false, true, true, 3.0f, 0.0f},
      {1, 3.0f, 0.5f, true, true, true, 0.0f, 0.5f},  // the vent first
      {1, 3.0f, 0.01f, true, false, false, 3.0f, 0.01f},
      {1, 0.01f, 0.5f, false, true, false, 0.01f, 0.5f},
      {2, 3.0f, 0.5f, true, false, false, 3.0f, 0.5f},  // one-piece: no such pair
  };
  for (const auto& c : cases) {
    ItemParameters p;
    p.ventLength = c.vent;
    p.turnBacks[3] = c.backLower;
    SleeveEdits e;
    e.ventLength = c.ventEdited;
    e.turnBacks = c.turnBacksEdited;
    EXPECT_EQ(VentTurnBackConflictResolve(p, c.kind, e), c.box) << c.vent << " " << c.backLower;
    EXPECT_EQ(p.ventLength, c.ventAfter);
    EXPECT_EQ(p.turnBacks[3], c.backLowerAfter);
  }
}

TEST(SleeveStageRules, TheWideLayoutStartsAt1161Pixels) {
  EXPECT_FALSE(SleeveScreenWide(1160));
  EXPECT_TRUE(SleeveScreenWide(1161));
}

TEST(SleeveStageRules, TheDraggedBottomGivesARotationCutTowardsZeroToTenths) {
  const struct {
    float x;
    int16_t orientation;
    float rotation;
  } cases[] = {{10.37f, 1, 0.3f}, {9.63f, 1, -0.3f}, {9.63f, 2, 0.3f}, {10.37f, 2, -0.3f},
               {10.3f, 1, 0.3f},  {10.05f, 1, 0.0f}, {7.0f, 1, -3.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(BottomDragRotation(c.x, 10.0f, c.orientation), c.rotation, 1e-5)
        << c.x << " " << c.orientation;
}

TEST(SleeveStageRules, AnAmountFromOneThousandthMovesByAmount) {
  EXPECT_EQ(SeamMoveModeFor(0.0009f), kMovePoint);
  EXPECT_EQ(SeamMoveModeFor(0.0f), kMovePoint);
  EXPECT_EQ(SeamMoveModeFor(0.001f), kMoveAmount);
  EXPECT_EQ(SeamMoveModeFor(-0.001f), kMoveAmount);
}

TEST(SleeveStageRules, OnlyTheInnerSeamPointsArePickedTheNearestFirstFound) {
  const float seam[4][2] = {{0, 0}, {1, -2}, {1, -4}, {0, -6}};
  const struct {
    float x, y;
    int16_t found;
  } cases[] = {{0, 0, 2},   // on the first point: the second is taken
               {0, -6, 3},  // on the last: the third
               {1, -3, 2},  // halfway: the earlier
               {1.2f, -3.9f, 3}};
  for (const auto& c : cases) {
    float at[2] = {-1, -1};
    EXPECT_EQ(SeamThroughPointFind(seam, 4, c.x, c.y, at), c.found) << c.x << " " << c.y;
    EXPECT_EQ(at[0], seam[c.found - 1][0]);
    EXPECT_EQ(at[1], seam[c.found - 1][1]);
  }
  float at[2] = {};
  EXPECT_EQ(SeamThroughPointFind(seam, 2, 0, 0, at), 0);
}

TEST(SleeveStageRules, ATurnHeightOnTheLimitPassesAndOneJustInsideTheMarginIsRefused) {
  // Cap top 12 and bottom 2 over the centre level 4: limits -1.95 and 7.95.
  const TurnHeightLimits l = TurnHeightLimitsOf(12.0f, 2.0f, 4.0f);
  EXPECT_NEAR(l.upper, 7.95f, 1e-6);
  EXPECT_NEAR(l.lower, -1.95f, 1e-6);
  const struct {
    float target;
    bool allowed;
  } cases[] = {{8.0f - 0.05f, true},  {8.0f - 0.0501f, true},   {8.0f - 0.0499f, false},
               {-2.0f + 0.05f, true}, {-2.0f + 0.0499f, false}, {3.0f, true}};
  for (const auto& c : cases) EXPECT_EQ(TurnHeightAllowed(c.target, l), c.allowed) << c.target;
}

// A sleeve whose front turn height falls by 0.5 per unit of rotation and
// whose back turn height rises by it: the fit must converge within 0.0005
// with the rotation the line says.
TEST(SleeveStageRules, TheRotationFitReachesTheTypedHeightOrLeavesTheRotationAlone) {
  const TurnHeightLimits l = TurnHeightLimitsOf(12.0f, 2.0f, 4.0f);
  const auto front = [](float r) { return 5.0f - 0.5f * r; };
  const auto back = [](float r) { return 5.0f + 0.5f * r; };
  float rotation = 0;
  int passes = 0;
  ASSERT_EQ(RotationFit(1, 4.0f, front(0), l, rotation, front, &passes), kFitReached);
  EXPECT_NEAR(front(rotation), 4.0f, 0.0005);
  EXPECT_NEAR(rotation, 2.0f, 0.001);
  EXPECT_GT(passes, 1);
  EXPECT_LT(passes, 499);
  rotation = 0;
  ASSERT_EQ(RotationFit(2, 4.0f, back(0), l, rotation, back), kFitReached);
  EXPECT_NEAR(back(rotation), 4.0f, 0.0005);
  EXPECT_NEAR(rotation, -2.0f, 0.001);

  // Out of range: nothing rebuilt, rotation kept.
  rotation = 0.7f;
  int calls = 0;
  const auto counted = [&calls](float r) {
    ++calls;
    return 5.0f - 0.5f * r;
  };
  EXPECT_EQ(RotationFit(1, 7.96f, 5.0f, l, rotation, counted), kFitOutOfRange);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rotation, 0.7f);
  // A side that moves the wrong way runs out of the limits: rotation kept.
  EXPECT_EQ(RotationFit(1, 7.0f, back(0.7f), l, rotation, back), kFitLost);
  EXPECT_EQ(rotation, 0.7f);
  // A height that never moves: 499 rebuilds, then given up.
  passes = 0;
  EXPECT_EQ(RotationFit(
                1, 4.0f, 5.0f, l, rotation, [](float) { return 5.0f; }, &passes),
            kFitLost);
  EXPECT_EQ(passes, 499);
  EXPECT_EQ(rotation, 0.7f);
}

}  // namespace
