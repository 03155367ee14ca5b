// The sleeve's construction on the eye of the fixture armholes: the stage
// preparation, the cap folded at the sleeve bottom, the frame against sympy
// (tests/oracle/frame_oracle.py) for the cuff, seam-line and slope modes,
// the ratio curves of the three tables, the seams and their width points,
// and a stored seam that no longer meets the width line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/values/value_access.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/cap/cap_points.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/armhole_fixture.h"
#include "sleeve/tests/oracle_run.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using sleevetest::OracleArgs;
using store::ValueHandle;

class SleeveBuildTest : public sleevetest::PlacedArmholeTest {
 protected:
  void SetUp() override {
    PlacedArmholeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SleeveEyeCompute(state_, kEyeBuild), 0);
  }
  static PointF At(const float* xy) { return PointF{xy[0], xy[1]}; }
  // A fresh stage with the two-piece sleeve of design-line seams.
  SleeveToolState& TwoPieceEnter() {
    SleeveStageEnter(state_, frame_, kEnterFresh);
    SleeveToolState& s = state_;
    s.item.sleeveKind = 1;
    s.item.frontSeamKind = s.item.backSeamKind = 1;
    return s;
  }
  // The elements the build writes, in order, as kinds (C a curve, L a line,
  // N a notch mark, T a text), and each curve's through-point count.
  void KindsRecord() {
    input_->elementsStore = [this](ValueHandle v) {
      for (const ValueHandle e : store::ValueListHandles(v)) {
        const geometry::ValueGeom g = geometry::ValueGeomGet(e);
        kinds_ += g.kind == store::kValueCurve       ? "C"
                  : g.kind == store::kValueLine      ? "L"
                  : g.kind == store::kValueNotchMark ? "N"
                  : g.kind == store::kValueText      ? "T"
                                                     : "?";
        if (g.kind == store::kValueCurve) curvePoints_.push_back(size_t(g.count()));
      }
      return v;
    };
  }
  std::string kinds_;
  std::vector<size_t> curvePoints_;
};

// The two-piece sleeve's mark lists after its pieces: the front cap's top
// and bottom marks with its three zone eases, the back's eases; the upper
// sleeve's notches with each side's measure, the under sleeve's notches.
constexpr const char* kMarkLists =
    "NNTTT"
    "TTT"
    "NNTNNT"
    "NNNN";

TEST_F(SleeveBuildTest, AFreshEntryResetsTheStageAndJoinsEachSidesCapIntoItsOutline) {
  SleeveToolState& s = state_;
  s.item.eyeRotation = 3;
  s.showArmholeEye = s.showPhAh = s.showSleeveEye = s.showReversed = 1;
  s.cuffSlopeAmount = 7;
  ASSERT_EQ(SleeveStageEnter(state_, frame_, kEnterFresh), 0);
  EXPECT_EQ(s.item.eyeRotation, 0);
  EXPECT_EQ(s.showArmholeEye + s.showPhAh + s.showSleeveEye + s.showReversed, 8);
  EXPECT_EQ(s.cuffSlopeAmount, s.item.cuffSlopeAmountCopy);
  EXPECT_EQ(s.overlayShow, 1);
  EXPECT_EQ(s.sleeveBox[0], s.armholeBasePoints[0]);
  EXPECT_EQ(s.sleeveBox[3], s.armholeBasePoints[3]);
  EXPECT_FLOAT_EQ(s.sleeveBox[1], s.armholeBasePoints[3] - s.item.sleeveLength);
  const float sign = s.bodyOrientation == 1 ? 1.0f : -1.0f;
  EXPECT_FLOAT_EQ(s.capSideOffsets[0], sign * (s.capSidePoint[0][0] - s.sleeveBottomPoint[0]));
  EXPECT_FLOAT_EQ(s.capSideOffsets[1], sign * (s.sleeveBottomPoint[0] - s.capSidePoint[1][0]));
  // Each outline runs from the cap top over the side point and on past it:
  // the upper slot's points, then the unfolded lower slot's.
  const SleeveConstruction& c = frame_;
  for (int side = 0; side < 2; ++side) {
    const int up = s.capCurveCount[side][kCapUpper], low = s.capCurveCount[side][kCapLower];
    ASSERT_EQ(c.outline[side].size(), size_t(up + low - 1)) << side;
    EXPECT_NEAR(c.outline[side].front().x, s.capTopPoint[0], 1e-4);
    EXPECT_NEAR(c.outline[side].front().y, s.capTopPoint[1], 1e-4);
    EXPECT_NEAR(Dist(c.outline[side][size_t(up - 1)], At(s.capSidePoint[side])), 0, 1e-3);
  }
  // Entering again after a build keeps a rotation.
  s.sleeveBuilt = 1;
  s.item.eyeRotation = 2;
  SleeveStageEnter(state_, frame_, kEnterAgain);
  EXPECT_EQ(s.item.eyeRotation, 2);
}

TEST_F(SleeveBuildTest, TheCapIsCutAtTheHingeAndItsLowerPartFoldedOntoTheSleeveBottom) {
  SleeveToolState& s = state_;
  SleeveStageEnter(state_, frame_, kEnterFresh);
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  EXPECT_EQ(s.sleeveBuilt, 1);
  const SleeveConstruction& c = frame_;
  for (int side = 0; side < 2; ++side) {
    // The hinge lies on the bisector: as far from the bottom as from the
    // outline's lowest point.
    PointF low = c.outline[side].front();
    for (const PointF p : CurveDense(c.outline[side]))
      if (p.y < low.y) low = p;
    EXPECT_NEAR(Dist(c.capHinge[side], c.bottom), Dist(c.capHinge[side], low), 2e-3) << side;
    EXPECT_NEAR(Dist(c.capLower[side].back(), c.bottom), 0, 2e-3) << side;
    EXPECT_NEAR(Dist(c.capUpper[side].back(), c.capHinge[side]), 0, 2e-3) << side;
    // The slots: upper from the top to the hinge, lower from the bottom.
    EXPECT_EQ(s.capCurveCount[side][kCapUpper], 6);
    EXPECT_EQ(s.capCurveCount[side][kCapLower], 6);
    EXPECT_NEAR(Dist(At(s.capCurvePoints[side][kCapLower][0]), c.bottom), 0, 2e-3);
    EXPECT_NEAR(Dist(At(s.capCurvePoints[side][kCapLower][5]), c.capHinge[side]), 0, 2e-3);
  }
}

TEST_F(SleeveBuildTest, TheFrameFollowsTheCuffSeamLineAndSlopeModesAsSympyWorksThemOut) {
  SleeveToolState& s = state_;
  struct Case {
    int16_t cuffShape, seamLine, slope;
    float slopeAmount;
  };
  const Case cases[] = {{1, 1, 1, 1.0f}, {1, 2, 1, 1.0f}, {2, 1, 2, 1.0f},
                        {2, 2, 2, 1.0f}, {1, 1, 3, 1.5f}, {2, 2, 3, 0.5f}};
  std::vector<std::string> requests;
  struct Got {
    float values[13];
  };
  std::vector<Got> got;
  SleeveStageEnter(state_, frame_, kEnterFresh);
  for (const Case& k : cases) {
    s.item.cuffShape = k.cuffShape;
    s.item.seamLineMode = k.seamLine;
    s.item.cuffSlopeMode = k.slope;
    s.cuffSlopeAmount = k.slopeAmount;
    s.seamStored[0] = s.seamStored[1] = 0;
    const float slopeIn = s.cuffSlopeAmount;
    ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
    const SleeveConstruction& c = frame_;
    const ItemParameters& p = s.item;
    requests.push_back(
        "frame" + OracleArgs({c.capTop.x, c.capTop.y, c.bottom.x, c.bottom.y, s.capSidePoint[0][0],
                              s.capSidePoint[0][1], s.capSidePoint[1][0], s.capSidePoint[1][1],
                              double(s.bodyOrientation), p.sleeveLength, p.cuffWidth, p.elbowDrop,
                              p.cuffSwing, p.elbowShape[0], p.elbowShape[1], double(p.cuffShape),
                              double(p.seamLineMode), double(p.cuffSlopeMode), slopeIn}));
    got.push_back(Got{{c.hemY, c.elbowY, c.cuff[0].x, c.cuff[0].y, c.cuff[1].x, c.cuff[1].y,
                       c.elbow[0].x, c.elbow[0].y, c.elbow[1].x, c.elbow[1].y, c.underarmHem.x,
                       c.underarmHem.y, s.cuffSlopeAmount}});
    // The record's widths are those of the construction.
    EXPECT_FLOAT_EQ(s.elbowWidth, Dist(c.elbow[0], c.elbow[1]));
    EXPECT_FLOAT_EQ(s.sleeveWidth, Dist(c.widthPoint[0], c.widthPoint[1]));
    EXPECT_NEAR(c.widthPoint[0].y, c.bottom.y, 1e-4);
    EXPECT_NEAR(c.widthPoint[1].y, c.bottom.y, 1e-4);
  }
  const auto exact = sleevetest::OracleRun("frame_oracle.py", requests);
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(exact[i].size(), 13u);
    for (size_t k = 0; k < 13; ++k)
      EXPECT_NEAR(got[i].values[k], exact[i][k], 1e-4) << i << " " << k;
  }
}

TEST_F(SleeveBuildTest, RatioCurvesStepDownEvenlyAndEndOnTheSecondPoint) {
  const struct {
    PointF a, b;
    int table, n;
  } cases[] = {{{110, 30}, {104, 8}, 1, 6},
               {{104, 8}, {98.5f, -21}, 2, 7},
               {{110, 30}, {96, -21}, 3, 7},
               {{80, 10}, {90, 20}, 1, 6}};
  std::vector<std::string> requests;
  for (const auto& k : cases)
    requests.push_back("ratio" +
                       OracleArgs({k.a.x, k.a.y, k.b.x, k.b.y, double(k.table), double(k.n)}));
  const auto exact = sleevetest::OracleRun("frame_oracle.py", requests);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Points p = RatioCurveBetween(cases[i].a, cases[i].b, cases[i].table, cases[i].n);
    ASSERT_EQ(exact[i].size(), 2 * p.size());
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].x, exact[i][2 * k], 1e-4) << i << " " << k;
      EXPECT_NEAR(p[k].y, exact[i][2 * k + 1], 1e-4) << i << " " << k;
    }
  }
  // Heights step down from the first point, whichever is higher.
  const Points up = RatioCurveBetween({80, 10}, {90, 20}, 1, 6);
  EXPECT_FLOAT_EQ(up.back().y, 0);
  EXPECT_FLOAT_EQ(up.back().x, 90);
}

TEST_F(SleeveBuildTest, SeamsByKindRunThroughTheirSidePointsAndAreStored) {
  SleeveToolState& s = state_;
  SleeveStageEnter(state_, frame_, kEnterFresh);
  // Two-piece with design lines: curves of seven through-points.
  s.item.sleeveKind = 1;
  s.item.frontSeamKind = s.item.backSeamKind = 1;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  const SleeveConstruction& c = frame_;
  for (int side = 0; side < 2; ++side) {
    EXPECT_TRUE(c.seam[side].curve);
    EXPECT_EQ(s.seamCurveCounts[side], 7);
    EXPECT_EQ(s.seamStored[side], 1);
    EXPECT_NEAR(Dist(c.seam[side].points.front(), At(s.capSidePoint[side])), 0, 1e-3);
    EXPECT_NEAR(Dist(c.seam[side].points.back(), c.cuff[side]), 0, 1e-3);
    EXPECT_NEAR(Dist(At(s.elbowPoints[side]), c.elbow[side]), 0, 1e-6);
  }
  // The front design line is the two straight lines re-divided: its points
  // lie on them.
  const PointF mid = c.seam[0].points[3];
  const float onUpper =
      std::fabs((mid.x - s.capSidePoint[0][0]) * (c.elbow[0].y - s.capSidePoint[0][1]) -
                (mid.y - s.capSidePoint[0][1]) * (c.elbow[0].x - s.capSidePoint[0][0]));
  const float onLower = std::fabs((mid.x - c.elbow[0].x) * (c.cuff[0].y - c.elbow[0].y) -
                                  (mid.y - c.elbow[0].y) * (c.cuff[0].x - c.elbow[0].x));
  EXPECT_LT(std::min(onUpper, onLower), 1e-2);
  // Built again from the stored seams: each is bent towards its stored
  // elbow point (a curve re-divided into its seven points, so it comes
  // nearer with every build), keeping its ends and its count.
  auto elbowMiss = [&](int side) {
    float nearest = 1e9f;
    for (const PointF p : CurveDense(c.seam[side].points))
      nearest = std::min(nearest, Dist(p, At(s.elbowPoints[side])));
    return nearest;
  };
  const float first[2] = {elbowMiss(0), elbowMiss(1)};
  for (int build = 0; build < 3; ++build)
    ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  for (int side = 0; side < 2; ++side) {
    ASSERT_EQ(c.seam[side].points.size(), 7u);
    EXPECT_LT(elbowMiss(side), first[side]) << side;
    EXPECT_NEAR(Dist(c.seam[side].points.front(), At(s.capSidePoint[side])), 0, 1e-3);
    EXPECT_NEAR(Dist(c.seam[side].points.back(), c.cuff[side]), 0, 1e-3);
  }
  // Line seams and the one-piece sleeve: two straight lines, nothing stored.
  s.item.frontSeamKind = s.item.backSeamKind = 2;
  s.seamCurveCounts[0] = s.seamCurveCounts[1] = 0;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  for (int side = 0; side < 2; ++side) {
    EXPECT_FALSE(c.seam[side].curve);
    EXPECT_EQ(c.seam[side].points.size(), 3u);
    EXPECT_EQ(s.seamCurveCounts[side], 0);
  }
  // One-piece without darts: the back seam is the ratio chain re-divided
  // into five through-points; with one elbow dart it is two lines.
  s.item.sleeveKind = 2;
  s.item.frontSeamKind = s.item.backSeamKind = 1;
  s.item.onePieceDarts = 0;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  EXPECT_FALSE(c.seam[0].curve);
  EXPECT_TRUE(c.seam[1].curve);
  EXPECT_EQ(s.seamCurveCounts[1], 5);
  s.item.onePieceDarts = 1;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  EXPECT_FALSE(c.seam[1].curve);
  // The fold lines start at each seam's highest point.
  for (int side = 0; side < 2; ++side) {
    EXPECT_NEAR(Dist(At(s.capMirrorLine[side]), At(s.capSidePoint[side])), 0, 1e-4);
    EXPECT_NEAR(Dist(At(s.capMirrorLine[side]), At(s.capMirrorLine[side] + 2)), 5, 1e-3);
  }
}

TEST_F(SleeveBuildTest, AStoredSeamNoLongerCrossingTheWidthLineFailsTheBuild) {
  SleeveToolState& s = TwoPieceEnter();
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  // The front side point dropped below the sleeve bottom: the stored seam,
  // set onto it, no longer reaches the width line.
  s.capSidePoint[0][1] = s.sleeveBottomPoint[1] - 1;
  s.sleeveBuilt = 0;
  EXPECT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 1);
  EXPECT_EQ(s.sleeveBuilt, 0);
}

// The drawing modes build as the silent one does from the same record.
TEST_F(SleeveBuildTest, TheDrawingModesBuildAsTheSilentOne) {
  SleeveToolState& s = TwoPieceEnter();
  const SleeveToolState entered = s;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  const float width = s.sleeveWidth;
  for (const int16_t mode : {kBuildDraw, kBuildDrawTwo, kBuildRotated}) {
    s = entered;
    ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, mode), 0) << mode;
    EXPECT_EQ(s.sleeveWidth, width) << mode;
  }
}

TEST_F(SleeveBuildTest, OnlyAnUnrotatedBuildRefreshesTheSavedOffsets) {
  SleeveToolState& s = state_;
  SleeveStageEnter(state_, frame_, kEnterFresh);
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  EXPECT_EQ(s.item.capOffsetsSaved[0], s.item.frontCapOffsetX);
  EXPECT_EQ(s.item.capOffsetsSaved[1], s.item.frontCapOffsetY);
  EXPECT_EQ(s.item.capOffsetsSaved[2], s.item.backCapOffsetX);
  EXPECT_EQ(s.item.capOffsetsSaved[3], s.item.backCapOffsetY);
  const float base = s.sleeveBottomBaseX;
  for (float& v : s.item.capOffsetsSaved) v = -77;
  s.item.eyeRotation = 0.5f;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  for (const float v : s.item.capOffsetsSaved) EXPECT_EQ(v, -77);
  EXPECT_FLOAT_EQ(s.sleeveBottomPoint[0], s.bodyOrientation == 1 ? base + 0.5f : base - 0.5f);
  s.item.eyeRotation = 0.0009f;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  EXPECT_EQ(s.item.capOffsetsSaved[0], s.item.frontCapOffsetX);
}

float LineDistance(PointF p, PointF a, PointF b) { return Dist(p, FootOn(p, a, b)); }

TEST_F(SleeveBuildTest, TwoPieceTurnBacksMoveTheUnderSleeveInAndTheUpperSleeveOut) {
  SleeveToolState& s = TwoPieceEnter();
  // Front 2.5 above and 2 below; back 1 above, a vent of 11.
  const float turnBacks[4] = {2.5f, 2.0f, 1.0f, 0.0f};
  std::copy(turnBacks, turnBacks + 4, s.item.turnBacks);
  s.item.ventLength = 11;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  const SleeveConstruction& c = frame_;
  for (int i = 0; i < 2; ++i) {
    const TwoPieceSide& side = c.twoPiece[i];
    ASSERT_TRUE(side.built) << i;
    const Points seam = c.seam[i].Dense();
    const Points back(seam.rbegin(), seam.rend());
    const PointF topAlong = PolyPointAt(seam, 5), cuffAlong = PolyPointAt(back, 5);
    const float a = turnBacks[2 * i];
    for (int piece = 0; piece < 2; ++piece) {
      // The top point lies the turn-back off the seam's start line, the
      // upper sleeve's across it from the under sleeve's.
      EXPECT_NEAR(LineDistance(side.top[piece], c.capHinge[i], topAlong), a, 1e-3) << i << piece;
      EXPECT_NEAR(Dist(side.seam[piece].front(), side.top[piece]), 0, 1e-3);
      EXPECT_NEAR(Dist(side.seam[piece].back(), i == 1 ? c.cuff[1] : side.bottom[piece]), 0, 1e-3);
    }
    EXPECT_NEAR(Dist(side.top[1], MirrorPoint(side.top[0], c.capHinge[i], topAlong)), 0, 2e-3);
    // The under sleeve's top point is on the cap's lower part.
    EXPECT_NEAR(
        Dist(side.top[0], PolyPointAt(c.capLower[i], PolyPosition(c.capLower[i], side.top[0]))), 0,
        1e-3);
    if (i == 0) {
      EXPECT_FALSE(side.vent);
      for (int piece = 0; piece < 2; ++piece)
        EXPECT_NEAR(LineDistance(side.bottom[piece], c.cuff[0], cuffAlong), 2.0f, 1e-3);
    } else {
      // The back's vent: both seams end at the point 11 up the seam, then
      // run straight to the cuff point.
      ASSERT_TRUE(side.vent);
      EXPECT_NEAR(PolyLength(Points{side.ventPoint, c.cuff[1]}), 11, 0.05);
      for (int piece = 0; piece < 2; ++piece) {
        ASSERT_GE(side.seam[piece].size(), 2u);
        EXPECT_NEAR(Dist(side.seam[piece][side.seam[piece].size() - 2], side.ventPoint), 0, 1e-3);
      }
    }
  }
}

TEST_F(SleeveBuildTest, TurnBacksOfAHundredthAndVentsOfATenthCountAsNone) {
  SleeveToolState& s = TwoPieceEnter();
  const float turnBacks[4] = {0.01f, 0.01f, 0.01f, 0.01f};
  std::copy(turnBacks, turnBacks + 4, s.item.turnBacks);
  s.item.ventLength = 0.1f;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  const SleeveConstruction& c = frame_;
  for (int i = 0; i < 2; ++i) {
    const TwoPieceSide& side = c.twoPiece[i];
    EXPECT_FALSE(side.vent);
    for (int piece = 0; piece < 2; ++piece) {
      EXPECT_EQ(Dist(side.top[piece], c.capHinge[i]), 0) << i << piece;
      EXPECT_EQ(Dist(side.bottom[piece], c.cuff[i]), 0) << i << piece;
    }
  }
}

TEST_F(SleeveBuildTest, LineSeamPiecesBendAtTheirElbowHalfTheTurnBacksOut) {
  SleeveToolState& s = TwoPieceEnter();
  s.item.frontSeamKind = s.item.backSeamKind = 2;
  const float turnBacks[4] = {2.0f, 3.0f, 1.0f, 0.0f};
  std::copy(turnBacks, turnBacks + 4, s.item.turnBacks);
  s.item.ventLength = 0;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  const SleeveConstruction& c = frame_;
  for (int i = 0; i < 2; ++i) {
    const TwoPieceSide& side = c.twoPiece[i];
    ASSERT_TRUE(side.built && side.lineSeam) << i;
    const PointF e = c.seam[i].points[1];
    const float half = (turnBacks[2 * i] + turnBacks[2 * i + 1]) / 2;
    for (int piece = 0; piece < 2; ++piece) {
      ASSERT_EQ(side.seam[piece].size(), 3u);
      EXPECT_NEAR(Dist(side.seam[piece][1], e), half, 1e-3) << i << piece;
      EXPECT_NEAR(Dist(side.seam[piece].front(), side.top[piece]), 0, 1e-6);
      EXPECT_NEAR(Dist(side.seam[piece].back(), side.bottom[piece]), 0, 1e-6);
    }
    // The two pieces bend to opposite sides, the under sleeve's towards the
    // sleeve bottom's side of the seam (both measured against the seam's
    // chord laid through the elbow).
    const PointF a = c.seam[i].points.front(), b = c.seam[i].points.back();
    const auto sideOf = [&](PointF p) {
      return (b.x - a.x) * (p.y - e.y) - (b.y - a.y) * (p.x - e.x);
    };
    EXPECT_LT(sideOf(side.seam[0][1]) * sideOf(side.seam[1][1]), 0) << i;
    const auto chordSide = [&](PointF p) {
      return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    EXPECT_GT(sideOf(side.seam[0][1]) * chordSide(c.bottom), 0) << i;
  }
  // The back with a vent: a curve of six through-points ending at the cuff.
  s.item.ventLength = 11;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  EXPECT_TRUE(c.twoPiece[1].vent);
  EXPECT_EQ(Dist(c.twoPiece[1].seam[0].back(), c.cuff[1]), 0);
  // Written: each line seam as its two lines, the back's with the vent as
  // the one curve to the cuff; the editable seams as their straight lines.
  KindsRecord();
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildOutput), 0);
  EXPECT_EQ(kinds_, std::string("CCLLCCLLL"
                                "CCLLCLLLLL"
                                "LLLL") +
                        kMarkLists);
  kinds_.clear();
  s.item.ventLength = 0;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildOutput), 0);
  EXPECT_EQ(kinds_, std::string("CCLLLLCLLL"
                                "CCLLLLLLLLL"
                                "LLLL") +
                        kMarkLists);
}

// The elements the build writes, in order, as kinds: C a curve, L a line.
TEST_F(SleeveBuildTest, TheTwoPieceSleeveIsWrittenAsItsUpperUnderAndSeamLists) {
  SleeveToolState& s = state_;
  KindsRecord();
  TwoPieceEnter();
  s.item.ventLength = 11;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildOutput), 0);
  // Upper sleeve: the caps, the seams with the back vent line, the cuff, the
  // elbow, centre and width lines. Under sleeve: the cap pieces, the seams
  // with the vent line, the cuff, elbow and two underarm lines, the width
  // line. Then the two editable seams and the mark lists.
  EXPECT_EQ(kinds_, std::string("CCCCLCLLL"
                                "CCCCLLLLLL"
                                "CC") +
                        kMarkLists);
  ASSERT_GE(curvePoints_.size(), 5u);
  EXPECT_EQ(curvePoints_[0], 10u);  // the caps of ten through-points
  EXPECT_EQ(curvePoints_[1], 10u);
  EXPECT_EQ(curvePoints_[4], 10u);  // the cuff
  // Without a vent the back seams have no line of their own.
  kinds_.clear();
  s.item.ventLength = 0;
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildOutput), 0);
  EXPECT_EQ(kinds_, std::string("CCCCCLLL"
                                "CCCCLLLLL"
                                "CC") +
                        kMarkLists);
  // The notches sit at the same distances from each seam's ends, so each
  // side's measure is the difference of its two seams' whole lengths.
  const SleeveConstruction& c = frame_;
  EXPECT_NEAR(s.frontSeamStretch,
              std::fabs(PolyLength(c.twoPiece[0].seam[1]) - PolyLength(c.twoPiece[0].seam[0])),
              1e-3);
  EXPECT_NEAR(s.backSeamEase,
              std::fabs(PolyLength(c.twoPiece[1].seam[1]) - PolyLength(c.twoPiece[1].seam[0])),
              1e-3);
  // Square marks: 1.5 towards the sleeve's middle, 1.0 the other way.
  const PointF aim{c.capTop.x, c.capTop.y - s.item.sleeveLength / 2};
  for (const auto& pieces : c.notches)
    for (const auto& sides : pieces)
      for (const NotchMark& m : sides) {
        EXPECT_NEAR(Dist(m.atLength, m.onElement), 1.5f, 1e-4);
        EXPECT_NEAR(Dist(m.atOne, m.onElement), 1.0f, 1e-4);
        EXPECT_LT(Dist(m.atLength, aim), Dist(m.atOne, aim));
      }
  EXPECT_NEAR(Dist(c.notches[1][0][0].onElement,
                   PolyPointAt(c.twoPiece[0].seam[1], s.item.frontNotches[0])),
              0, 1e-4);
  // The measures against numpy: the lengths between the notch points along
  // each written seam (the kernel's expansion of its curve, the vent line
  // after it).
  std::vector<std::string> requests;
  for (int i = 0; i < 2; ++i)
    for (int piece = 0; piece < 2; ++piece) {
      const TwoPieceSide& side = c.twoPiece[i];
      Points written = CurveDense(side.seamThrough[piece]);
      if (side.vent) written.push_back(side.seam[piece].back());
      std::string r = "between " + std::to_string(written.size());
      for (const PointF p : written) r += OracleArgs({p.x, p.y});
      const NotchMark* m = c.notches[piece][i];
      r += OracleArgs({m[0].onElement.x, m[0].onElement.y, m[1].onElement.x, m[1].onElement.y});
      requests.push_back(r);
    }
  const auto lengths = sleevetest::OracleRun("frame_oracle.py", requests);
  ASSERT_EQ(lengths[0].size(), 1u);
  EXPECT_NEAR(s.frontSeamStretch, std::fabs(lengths[1][0] - lengths[0][0]), 1e-3);
  EXPECT_NEAR(s.backSeamEase, std::fabs(lengths[3][0] - lengths[2][0]), 1e-3);
}

// The corner of two elements: crossing ones are cut at their crossing; apart
// ones are rounded by the arc from 0.2 of A before the corner to 0.2 of B
// after it. A = (0,0)-(10,0), B = (12,-2)-(12,-12): the corner is halfway
// between (10,0) and (12,-2), at (11,-1); the arc runs from (8,0) to
// (12,-4) through the point halfway between its chord's middle (10,-2) and
// the corner, (10.5,-1.5): the circle about (6.25,-5.75) of radius
// sqrt(36.125).
TEST(CornerArcJoinTest, CrossingElementsAreCutAndApartOnesRounded) {
  const Points a{{0, 0}, {10, 0}}, b{{12, -2}, {12, -12}};
  const Points join = CornerArcJoin(a, 0.2f, b, 0.2f, 12);
  ASSERT_EQ(join.size(), 12u);
  EXPECT_NEAR(Dist(join.front(), PointF{0, 0}), 0, 1e-4);
  EXPECT_NEAR(Dist(join.back(), PointF{12, -12}), 0, 1e-4);
  const PointF centre{6.25f, -5.75f};
  const float r = std::sqrt(36.125f);
  size_t onArc = 0;
  for (const PointF p : join) {
    const bool onA = std::fabs(p.y) < 1e-4 && p.x <= 8 + 1e-4;
    const bool onB = std::fabs(p.x - 12) < 1e-4 && p.y <= -4 + 1e-4;
    const bool arc = std::fabs(Dist(p, centre) - r) < 2e-3 && p.x >= 8 - 1e-4 && p.y >= -4 - 1e-4;
    EXPECT_TRUE(onA || onB || arc) << p.x << ", " << p.y;
    if (arc && !onA && !onB) ++onArc;
  }
  EXPECT_GE(onArc, 1u);
  // The corner is cut off: the arc passes sqrt(2)/2 inside it (its centre
  // lies 4.75*sqrt(2) from the corner).
  for (const PointF p : join) EXPECT_GT(Dist(p, PointF{11, -1}), 0.7f);
  // Listed either way round, the join runs from A's far end to B's.
  const Points reversed = CornerArcJoin(Points{a[1], a[0]}, 0.2f, Points{b[1], b[0]}, 0.2f, 12);
  EXPECT_NEAR(Dist(reversed.front(), PointF{0, 0}), 0, 1e-4);
  EXPECT_NEAR(Dist(reversed.back(), PointF{12, -12}), 0, 1e-4);
  // Crossing at (5,0): A up to there, then B down from there, 12 long in
  // four steps of 3.
  const Points crossing =
      CornerArcJoin(Points{{0, 0}, {10, 0}}, 0.3f, Points{{5, 3}, {5, -7}}, 0.3f, 5);
  const Points expected{{0, 0}, {3, 0}, {5, -1}, {5, -4}, {5, -7}};
  ASSERT_EQ(crossing.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_NEAR(Dist(crossing[k], expected[k]), 0, 1e-4) << k;
  // A corner whose arc would sag less than 0.01 is joined straight: A =
  // (0,0)-(10,0), B = (10.002,-0.002)-(20,-0.002) nearly continue each
  // other, so every point stays within the two lines' heights.
  for (const PointF p : CornerArcJoin(Points{{0, 0}, {10, 0}}, 0.2f,
                                      Points{{10.002f, -0.002f}, {20, -0.002f}}, 0.2f, 12))
    EXPECT_LE(std::fabs(p.y), 0.0021f);
}

// A dart between legs from (0,0) to (-1,-10) and to (1,-10), with the seam
// pieces running away level from their lower ends: it opens between
// (-1,-10) and (1,-10), its axis is x = 0 towards the apex (0,0). The piece
// (-1,-10)-(-6,-10) mirrored across the leg A runs to (3.90099,-10.990099)
// (the leg's direction (-1,-10)/sqrt(101); 2*106/101 of it less the point)
// and meets the axis at y = -10 - 100/495.
TEST(DartFoldTest, TheFoldedPieceMeetsItsMirrorOnTheAxisBelowTheOpening) {
  const float meetY = -10.0f - 100.0f / 495.0f;
  struct Case {
    Points legA, pieceA, legB, pieceB;
  };
  const Case cases[] = {
      {{{0, 0}, {-1, -10}}, {{-1, -10}, {-6, -10}}, {{0, 0}, {1, -10}}, {{1, -10}, {6, -10}}},
      // The legs listed the other way and the pieces reversed.
      {{{-1, -10}, {0, 0}}, {{-6, -10}, {-1, -10}}, {{1, -10}, {0, 0}}, {{6, -10}, {1, -10}}},
  };
  for (const Case& k : cases) {
    const std::vector<Points> dart = DartFold(k.legA, k.pieceA, k.legB, k.pieceB);
    ASSERT_EQ(dart.size(), 3u);
    EXPECT_NEAR(Dist(dart[0].front(), PointF{-1, -10}), 0, 1e-4);
    EXPECT_NEAR(Dist(dart[0].back(), PointF{0, meetY}), 0, 1e-4);
    EXPECT_NEAR(Dist(dart[1].front(), PointF{1, -10}), 0, 1e-4);
    EXPECT_NEAR(Dist(dart[1].back(), PointF{0, meetY}), 0, 1e-4);
    EXPECT_NEAR(Dist(dart[2].front(), PointF{0, meetY}), 0, 1e-4);
    EXPECT_NEAR(Dist(dart[2].back(), PointF{0, 0}), 0, 1e-4);
  }
  // Legs that do not meet: the apex side is the middle of their far ends
  // (0,0.5); the centre line runs there.
  const std::vector<Points> apart = DartFold(Points{{-0.5f, 1}, {-1, -10}}, cases[0].pieceA,
                                             Points{{0.5f, 0}, {1, -10}}, cases[0].pieceB);
  ASSERT_EQ(apart.size(), 3u);
  EXPECT_NEAR(Dist(apart[2].back(), PointF{0, 0.5f}), 0, 1e-4);
  EXPECT_LT(apart[2].front().y, -10.0f);
  // An opening of 0.009 is no dart; 0.011 is one.
  for (const float gap : {0.009f, 0.011f}) {
    const std::vector<Points> small =
        DartFold(Points{{0, 0}, {0, -10}}, Points{{0, -10}, {-5, -10}}, Points{{0, 0}, {gap, -10}},
                 Points{{gap, -10}, {5, -10}});
    EXPECT_EQ(small.empty(), gap < 0.01f) << gap;
  }
}

// The one-piece sleeve of each dart layout written as its three lists, in
// the order its tags follow: the caps, the edges (a curve without darts,
// lines with them), the darts (folded piece, mirror, centre line) and
// their legs, the centre and width lines, the cuff and the elbow line, then
// the seams as lines (front two; back three from the dart line, two with
// one elbow dart). The cuff dart puts the middle and front cuff pieces, the
// elbow line, the dart's centre, its two legs and the turned back cuff in
// the cuff's place. List 2: the cap top's mark and the six zone eases;
// list 3: the notches, four a side carried onto the seam, two along the
// back edge with darts.
TEST_F(SleeveBuildTest, TheOnePieceSleeveIsWrittenForEachDartLayout) {
  SleeveToolState& s = state_;
  KindsRecord();
  SleeveStageEnter(state_, frame_, kEnterFresh);
  s.item.sleeveKind = 2;
  s.item.notchPlacement = 1;
  const std::string caps = "NTTTTTT";
  struct Case {
    int16_t darts;
    std::string kinds;
  };
  const Case cases[] = {
      {0,
       "CCCC"
       "LLCL"
       "LL"
       "LLL" +
           caps + "NNNNNNNN"},
      {1,
       "CCC"
       "LL"
       "LLL"
       "LL"
       "LLCL"
       "LL"
       "LL" +
           caps + "NNNNNN"},
      {2,
       "CCC"
       "LLL"
       "LLLLLL"
       "LLLL"
       "LLCL"
       "LL"
       "LLL" +
           caps + "NNNNNN"},
      {3,
       "CCC"
       "LLL"
       "LL"
       "LLLLLLL"
       "LL"
       "LLL" +
           caps + "NNNNNN"},
  };
  const SleeveConstruction& c = frame_;
  for (const Case& k : cases) {
    kinds_.clear();
    s.item.onePieceDarts = k.darts;
    ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildOutput), 0) << k.darts;
    EXPECT_EQ(kinds_, k.kinds) << k.darts;
    const OnePieceSleeve& o = c.onePiece;
    // Each cap ends where its edge starts: the sleeve bottom mirrored
    // across the seam's first line.
    for (int side = 0; side < 2; ++side)
      EXPECT_NEAR(Dist(o.cap[side].back(), o.edge[side].front()), 0, 2e-3) << k.darts << side;
    // The darts close: each folded piece meets its mirror where the centre
    // line starts.
    for (size_t d = 0; d + 2 < o.outline.size(); ++d) {
      if (k.darts != 1 && k.darts != 2) break;
      if (d < 3 + o.backEdgePieces || d >= 3 + o.backEdgePieces + 3 * size_t(k.darts)) continue;
      if ((d - 3 - o.backEdgePieces) % 3 != 0) continue;
      EXPECT_NEAR(Dist(o.outline[d].points.back(), o.outline[d + 1].points.back()), 0, 1e-3);
      EXPECT_NEAR(Dist(o.outline[d].points.back(), o.outline[d + 2].points.front()), 0, 1e-3);
    }
    // The notches carried from the edge: each seam mark lies square across
    // from its edge mark.
    if (k.darts == 0 || k.darts == 1) {
      const NotchMark& edge = o.notches[0];
      const NotchMark& seam = o.notches[2];
      const PointF across{seam.onElement.x - edge.onElement.x, seam.onElement.y - edge.onElement.y};
      const PointF mark{edge.atLength.x - edge.onElement.x, edge.atLength.y - edge.onElement.y};
      EXPECT_NEAR(std::fabs(across.x * mark.y - across.y * mark.x), 0, 1e-3) << k.darts;
    }
    if (k.darts != 0) {
      EXPECT_EQ(s.backSeamEase, 0) << k.darts;
    }
  }
}

}  // namespace
}  // namespace sleeve
