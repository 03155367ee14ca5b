// Dart rotation's arithmetic: dart angles about the apex, the angle for an
// opening, the form's answers on the table and the working records turned
// by the new angles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drafting/darts/dart_rotate.h"

namespace drafting {
namespace {

constexpr double kPi = 3.141592653589793;

// A dart about the apex (0,0) whose first leg points at `from` degrees and
// second at `to` degrees, legs of length r; the near ends 1 from the apex.
DartRecord DartAt(float from, float to, float r = 10.0f) {
  auto at = [](float deg, float len) {
    return PointF{static_cast<float>(len * std::cos(deg * kPi / 180)),
                  static_cast<float>(len * std::sin(deg * kPi / 180))};
  };
  return DartRecord{{at(from, r), at(from, 1), at(to, r), at(to, 1)}};
}

TEST(DartRotation, AnglesRunCounterClockwiseFromTheFirstLeg) {
  EXPECT_NEAR(DartAngle(DartAt(-100, -80), {0, 0}), 20.0f, 1e-3);
  EXPECT_NEAR(DartAngle(DartAt(-80, -100), {0, 0}), 340.0f, 1e-3);
  EXPECT_NEAR(DartAngle(DartAt(-90, -90), {0, 0}), 0.0f, 1e-3) << "a slash line";
}

TEST(DartRotation, TheAngleForAnOpening) {
  const DartRecord darts[1] = {DartAt(0, 0)};
  struct Case {
    float opening;
    int16_t result;
    float angle;
  };
  // Legs of 10: an opening of 10 makes 60 degrees; 0 is accepted as no
  // opening, 0.001 refused; the legs cannot open 25 apart.
  for (const Case c : {Case{10, 0, 60}, Case{0, 0, 0}, Case{0.001f, 1, 0}, Case{25, 1, 0}}) {
    float angle = -1;
    EXPECT_EQ(DartAngleForOpening(darts, 1, {0, 0}, c.opening, angle), c.result) << c.opening;
    EXPECT_NEAR(angle, c.angle, 1e-3) << c.opening;
  }
}

struct Table {
  float v[kRotationTableSize];
  Table(std::initializer_list<float> angles, float total) {
    for (float& x : v) x = 9999.0f;
    int i = 0;
    for (float a : angles) v[i++] = a;
    v[8] = total;
  }
};

TEST(DartRotation, FormAnswersShareTheTotal) {
  const std::vector<DartRecord> picked = {DartAt(-120, -100), DartAt(-90, -80), DartAt(-60, -30)};
  const float pickedAngles[3] = {20, 10, 30};
  // Free angles share what the others leave.
  Table t({99, 25, 99}, 60);
  EXPECT_EQ(DartTableAnswer(5, picked, pickedAngles, {0, 0}, t.v), 0);
  EXPECT_NEAR(t.v[0], 17.5f, 1e-4);
  EXPECT_NEAR(t.v[2], 17.5f, 1e-4);
  // None free and the sum off the total: the last dart is marked free.
  Table off({20, 20, 30}, 60);
  DartTableAnswer(5, picked, pickedAngles, {0, 0}, off.v);
  EXPECT_NEAR(off.v[2], kRotationFree, 1e-4);
  // Ratios: each angle its share of the total; a free ratio counts 0.
  Table ratios({0, 0, 0}, 60);
  ratios.v[10] = 1, ratios.v[11] = 99, ratios.v[12] = 2;
  EXPECT_EQ(DartTableAnswer(6, picked, pickedAngles, {0, 0}, ratios.v), 0);
  EXPECT_NEAR(ratios.v[0], 20, 1e-4);
  EXPECT_NEAR(ratios.v[1], 0, 1e-4);
  EXPECT_NEAR(ratios.v[2], 40, 1e-4);
  // Openings: dart 1 opened 10 apart (60 degrees), the free ones share the
  // rest; reset brings back the picked angles.
  Table lengths({0, 0, 0}, 90);
  lengths.v[20] = 10, lengths.v[21] = 99, lengths.v[22] = 99;
  EXPECT_EQ(DartTableAnswer(7, picked, pickedAngles, {0, 0}, lengths.v), 0);
  EXPECT_NEAR(lengths.v[0], 60, 1e-3);
  EXPECT_NEAR(lengths.v[1], 15, 1e-3);
  EXPECT_NEAR(lengths.v[2], 15, 1e-3);
  EXPECT_EQ(DartTableAnswer(2, picked, pickedAngles, {0, 0}, lengths.v), 0);
  EXPECT_NEAR(lengths.v[0], 20, 1e-4);
  EXPECT_EQ(DartTableAnswer(4, picked, pickedAngles, {0, 0}, lengths.v), 1);
}

TEST(DartRotation, NewAnglesTurnEachSecondLegAndEverythingAfterIt) {
  const std::vector<DartRecord> picked = {DartAt(-120, -100), DartAt(-90, -90)};
  const float pickedAngles[2] = {20, 0};
  // The first dart gives 10 degrees to the slash line after it.
  const float angles[2] = {10, 10};
  std::vector<DartRecord> working;
  DartsTurn(picked, angles, pickedAngles, {0, 0}, working);
  ASSERT_EQ(working.size(), 2u);
  EXPECT_NEAR(DartAngle(working[0], {0, 0}), 10, 1e-3);
  EXPECT_NEAR(DartAngle(working[1], {0, 0}), 10, 1e-3);
  // The first leg of the first dart stays; the second dart's first leg
  // turned with the first dart's change.
  EXPECT_NEAR(working[0].p[0].x, picked[0].p[0].x, 1e-5);
  const DartRecord expect = DartAt(-100, -90);
  EXPECT_NEAR(working[1].p[0].x, expect.p[0].x, 1e-3);
  EXPECT_NEAR(working[1].p[0].y, expect.p[0].y, 1e-3);
}

}  // namespace
}  // namespace drafting
