// The ease marks on the fixture armholes: the placed armhole's boundary
// marks and zone lengths, the cap's marks and eases, the outside reference
// of an element, and the notch marks walked along a picked pattern armhole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/values/value_access.h"
#include "sleeve/cap/ease_marks.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/armhole_fixture.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

class EaseMarksTest : public sleevetest::PlacedArmholeTest {
 protected:
  void SetUp() override {
    PlacedArmholeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SleeveEyeCompute(state_, kEyeBuild), 0);
  }
  // How many items of the list are of the kind.
  static int KindCount(store::ValueHandle list, int16_t kind) {
    int n = 0;
    for (int k = 1; k <= store::ValueCount(list); ++k)
      n += store::ValueListItems(list, k, k).kind == kind;
    return n;
  }
  static std::vector<PointF> OnElement(store::ValueHandle list) {
    std::vector<PointF> at;
    for (int k = 1; k <= store::ValueCount(list); ++k) {
      const store::ValueHandle v = store::ValueListItems(list, k, k);
      if (v.kind != store::kValueNotchMark) continue;
      at.push_back(geometry::ValueGeomGet(v).point(2));
    }
    return at;
  }
};

TEST_F(EaseMarksTest, ThePlacedArmholeGetsThreeMarksAndThreeZoneLengthsASide) {
  const SleeveToolState& s = state_;
  const store::ValueHandle made = EaseMarksBuild(state_, kEaseMarksPlacedArmhole);
  EXPECT_EQ(KindCount(made, store::kValueNotchMark), 6);
  EXPECT_EQ(KindCount(made, store::kValueText), 6);
  const std::vector<PointF> at = OnElement(made);
  ASSERT_EQ(at.size(), 6u);
  // The front's first mark at the shoulder point, the back's at the bottom;
  // the notch marks at the notch lines' heights.
  EXPECT_NEAR(Dist(at[0], PointF{s.shoulderPoint[0], s.shoulderPoint[1]}), 0, 0.01);
  EXPECT_NEAR(Dist(at[3], PointF{s.armholeBottomPoint[0], s.armholeBottomPoint[1]}), 0, 0.01);
  for (int side = 0; side < 2; ++side)
    for (int line = 1; line <= 2; ++line)
      EXPECT_NEAR(at[size_t(3 * side + line)].y, s.armholeSideLines[side][4 * line + 1], 0.01)
          << side << line;
}

TEST_F(EaseMarksTest, TheCapGetsItsZoneBoundariesTopAndBottomAndEachZonesEase) {
  const SleeveToolState& s = state_;
  const store::ValueHandle made = EaseMarksBuild(state_, kEaseMarksEye);
  EXPECT_EQ(KindCount(made, store::kValueNotchMark), 6);
  EXPECT_EQ(KindCount(made, store::kValueText), 6);
  const std::vector<PointF> at = OnElement(made);
  ASSERT_EQ(at.size(), 6u);
  EXPECT_NEAR(Dist(at[2], PointF{s.capTopPoint[0], s.capTopPoint[1]}), 0, 1e-3);
  EXPECT_NEAR(Dist(at[3], PointF{s.sleeveBottomPoint[0], s.sleeveBottomPoint[1]}), 0, 1e-3);
  EXPECT_TRUE(store::ValueIsEmpty(EaseMarksBuild(state_, kEaseMarksBodyArmhole)));
}

TEST_F(EaseMarksTest, TheOutsidePointLiesTwentyOutFromTheMiddleAwayFromTheChord) {
  // A quarter circle of radius 10 about the origin, from (10, 0) to (0, 10).
  Points arc;
  for (int k = 0; k <= 90; ++k) {
    const double a = k * std::acos(-1.0) / 180.0;
    arc.push_back(PointF{float(10 * std::cos(a)), float(10 * std::sin(a))});
  }
  const PointF o = ElementOutsidePoint(arc);
  const float r = 10 + 20;  // the middle at radius 10, then 20 further out
  EXPECT_NEAR(o.x, r * std::sqrt(0.5f), 0.01);
  EXPECT_NEAR(o.y, r * std::sqrt(0.5f), 0.01);
  // A straight element has no outside: its middle.
  const PointF m = ElementOutsidePoint({PointF{0, 0}, PointF{4, 0}});
  EXPECT_NEAR(Dist(m, PointF{2, 0}), 0, 1e-5);
}

TEST_F(EaseMarksTest, ANotchDistanceIsWalkedOnIntoTheElementWhereTheSumPassesIt) {
  const std::vector<Points> elements = {{PointF{0, 10}, PointF{0, 6}},
                                        {PointF{0, 6}, PointF{0, 0}}};
  const struct {
    float distance;
    int element;
    float along;
  } cases[] = {{3, 0, 3}, {4, 1, 0}, {7.5f, 1, 3.5f}, {10, -1, 0}};
  for (const auto& c : cases) {
    const ElementSpot spot = SpotAlong(elements, c.distance);
    EXPECT_EQ(spot.element, c.element) << c.distance;
    if (c.element >= 0) {
      EXPECT_NEAR(spot.along, c.along, 1e-5) << c.distance;
    }
  }
}

// The pattern's armhole is picked once a tool run: marks asked again take
// the remembered elements, and a new run (the tool opened again) asks
// afresh. The armholes picked are the fixture's own, their lengths given to
// the eye, so that the notch screen has no difference to spread and is
// skipped: each call stores the two notch marks of each side, the same
// each time.
TEST_F(EaseMarksTest, TheMarksAskedAgainInOneRunTakeTheRememberedArmhole) {
  SleeveToolState& s = state_;
  constexpr double kDegrees = 3.14159265358979323846 / 180;
  // Each side's line and its arc's turn (70 degrees) at its radius.
  s.eyeArmholeLength[0] = float(15 + 8 * 70 * kDegrees);
  s.eyeArmholeLength[1] = float(14 + 6 * 70 * kDegrees);
  std::vector<std::string> asked;
  input_->pick = [&asked](const char* prompt, int16_t) {
    asked.emplace_back(prompt);
    return asked.size() % 2 == 1 ? sleevetest::kFixtureFront.Picks()
                                 : sleevetest::kFixtureBack.Picks();
  };
  input_->elementsStore = [](store::ValueHandle values) { return values; };
  PatternArmholePicks run;  // the picks one run of the tool keeps
  const store::ValueHandle first = EaseMarksBuild(state_, kEaseMarksOnPattern, run);
  ASSERT_EQ(asked.size(), 2u);
  ASSERT_EQ(KindCount(first, store::kValueNotchMark), 4);
  const store::ValueHandle again = EaseMarksBuild(state_, kEaseMarksOnPattern, run);
  EXPECT_EQ(asked.size(), 2u) << "not picked again";
  const std::vector<PointF> before = OnElement(first), after = OnElement(again);
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) EXPECT_LT(Dist(before[k], after[k]), 1e-4f) << k;
  PatternArmholePicks next;
  EaseMarksBuild(state_, kEaseMarksOnPattern, next);
  EXPECT_EQ(asked.size(), 4u) << "picked again in a new run";
}

}  // namespace
}  // namespace sleeve
