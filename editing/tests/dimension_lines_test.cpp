// Dimension lines: the points of each type, the arrows inside and outside,
// the upright text angle, the value formats, the radius jog, the leader's
// shoulder, and what is stored (with and without the panel-file mode).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editing/dimensions/dimension_lines.h"
#include "geometry/values/value_constructors.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using editing::DimensionBuilt;
using geometry::PointF;

// Checks the geometry of a dimension first without a store and then as stored elements.
// DimensionBuild takes a type, the measured points, a placing point and these settings, and fills
// a DimensionBuilt with a flat list of points, the text, and the text's place and angle.
// DimensionTextMake is called directly where just the text matters. DimensionMake goes on to write
// the result to work file 1, which needs the drawing state and value heap that DimensionStore
// opens. The expected coordinates below are worked out from the numbers set here, so changing one
// shifts them.
editing::DimensionSettings Settings() {
  editing::DimensionSettings s;
  s.arrowSize = 1;
  s.firstGap = 0.5f;   // overshoot past the dimension line
  s.secondGap = 0.3f;  // gap at the measured point
  s.textHeight = 1;
  // A measure of 10 is above this limit and keeps its arrows inside; the zero measure further down
  // is below it and has them outside.
  s.outsideLimit = 5;
  // A radius of 20 is drawn as one line; from 30 on, the limit included, it gets a jog.
  s.type4Limit = 30;
  s.decimals = 2;
  // Only radius texts show the effect: 1 puts the R before the number, 2 behind it and 0 leaves it
  // out.
  s.flag = 1;
  return s;
}

void ExpectAt(PointF p, float x, float y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-4f) << what;
  EXPECT_NEAR(p.y, y, 1e-4f) << what;
}

TEST(DimensionBuild, HorizontalLengthHasItsLinesAndInsideArrows) {
  DimensionBuilt d;
  const PointF ends[2] = {{0, 0}, {10, 2}};
  ASSERT_EQ(editing::DimensionBuild(1, ends, {3, 6}, {}, Settings(), d), 0);
  // Points 0 and 1 are the dimension line, 2 to 5 the two extension lines, and the last eight the
  // arrow heads, four points each.
  ASSERT_EQ(d.count, 14);
  ExpectAt(d.points[0], 0, 6, "D1");
  ExpectAt(d.points[1], 10, 6, "D2");
  // Each extension starts 0.3 above its own measured point and ends 0.5 above the dimension line
  // at y = 6, so the second one begins at 2.3.
  ExpectAt(d.points[2], 0, 0.3f, "extension 1 starts past the gap");
  ExpectAt(d.points[3], 0, 6.5f, "and runs past the dimension line");
  ExpectAt(d.points[4], 10, 2.3f, "extension 2");
  ExpectAt(d.points[5], 10, 6.5f, "extension 2 end");
  // Head 1: tip at D1, barbs towards D2.
  const float c = std::cos(15.0f * 3.14159265f / 180), s = std::sin(15.0f * 3.14159265f / 180);
  ExpectAt(d.points[6], c, 6 + s, "barb +15");
  ExpectAt(d.points[7], 0, 6, "tip");
  ExpectAt(d.points[8], c, 6 - s, "barb -15");
  ExpectAt(d.points[11], 10, 6, "tip 2");
  EXPECT_EQ(d.text, "10.00");
  // The first two numbers of geometry are the place of the text, a tenth above the line here; the
  // one at index 7 is its angle in degrees.
  ExpectAt({d.geometry[0], d.geometry[1]}, 5, 6.1f, "text just above the middle");
  for (int i = 2; i < 6; ++i) EXPECT_EQ(d.geometry[i], 1.0f);
  EXPECT_EQ(d.geometry[7], 0.0f);
}

TEST(DimensionBuild, EqualXShowsZeroWithTheArrowsOutside) {
  editing::DimensionSettings s = Settings();
  s.decimals = 0;
  DimensionBuilt d;
  const PointF ends[2] = {{4, 0}, {4, 8}};
  ASSERT_EQ(editing::DimensionBuild(1, ends, {0, 10}, {}, s, d), 0);
  EXPECT_EQ(d.text, "0");
  // Tips stay on the point, pointing in; the line runs 2a past each.
  ExpectAt(d.points[0], 2, 10, "D1 moved out");
  ExpectAt(d.points[1], 6, 10, "D2 moved out");
  ExpectAt(d.points[7], 4, 10, "tip 1");
  EXPECT_LT(d.points[6].x, 4.0f) << "barbs of head 1 outside";
  EXPECT_GT(d.points[10].x, 4.0f) << "barbs of head 2 outside";
  // The two ends of the dimension line coincide before they are moved out, so a direction taken
  // from their difference would be a division by zero.
  for (int i = 0; i < d.count; ++i) EXPECT_TRUE(std::isfinite(d.points[i].x)) << i;
}

TEST(DimensionBuild, VerticalAndAlignedMeasures) {
  DimensionBuilt d;
  const PointF ends[2] = {{0, 0}, {6, 8}};
  ASSERT_EQ(editing::DimensionBuild(2, ends, {-2, 0}, {}, Settings(), d), 0);
  EXPECT_EQ(d.text, "8.00");
  ExpectAt(d.points[0], -2, 0, "D1");
  ExpectAt(d.points[1], -2, 8, "D2");
  EXPECT_NEAR(d.geometry[7], 90.0f, 1e-3f);
  // The same result object is filled again, so the earlier text must be replaced. The aligned
  // length of (6, 8) is 10.
  ASSERT_EQ(editing::DimensionBuild(3, ends, {0, 0}, {}, Settings(), d), 0);
  EXPECT_EQ(d.text, "10.00");
  const PointF same[2] = {{1, 1}, {1, 1}};
  // Coinciding points give an aligned dimension no direction and are refused with 1, whereas type
  // 1 above accepts a zero measure. An unknown type is answered with 2, even with these points.
  EXPECT_EQ(editing::DimensionBuild(3, same, {0, 0}, {}, Settings(), d), 1);
  EXPECT_EQ(editing::DimensionBuild(6, same, {0, 0}, {}, Settings(), d), 2);
}

TEST(DimensionBuild, TextStaysUpright) {
  struct Case {
    // Directions from just over 100 to just under 280 degrees are turned by half a circle: 100.01
    // becomes 280.01 and 279.99 becomes 99.99, while 99 and 281 stay. -90 is the same direction as
    // 270 and so becomes 90.
    float degrees, angle;
  } cases[] = {{0, 0},     {180, 0}, {99, 99}, {100.01f, 280.01f}, {279.99f, 99.99f},
               {281, 281}, {-90, 90}};
  for (const Case& c : cases) {
    DimensionBuilt d;
    const double r = c.degrees * 3.14159265358979 / 180;
    editing::DimensionTextMake(1, {0, 0}, {float(10 * std::cos(r)), float(10 * std::sin(r))}, 1, {},
                               Settings(), d);
    // The remainder compares angles modulo a full turn, so 359.999 and 0 count as equal.
    EXPECT_NEAR(std::remainder(d.geometry[7] - c.angle, 360.0f), 0.0f, 0.01f) << c.degrees;
  }
  // Drawn right to left the aligned dimension reads left to right.
  DimensionBuilt d;
  const PointF ends[2] = {{10, 0}, {0, 0}};
  ASSERT_EQ(editing::DimensionBuild(3, ends, {5, 3}, {}, Settings(), d), 0);
  EXPECT_NEAR(d.geometry[7], 0.0f, 1e-3f);
}

TEST(DimensionBuild, ValueFormats) {
  struct Case {
    float value, decimals;
    int16_t flag;
    // The mode is the dimension type: the R appears for 2 here, and the same flag has no effect
    // with 1.
    int16_t mode;
    const char* text;
  } cases[] = {
      {3.14159f, 2.9f, 0, 1, "3.14"}, {3.14159f, -1, 0, 1, "3"},
      {3.14159f, 7, 0, 1, "3.142"},   {12.5f, 1, 1, 2, "R12.5"},
      {12.5f, 1, 2, 2, "12.5R"},      {12.5f, 1, 0, 2, "12.5"},
      {12.5f, 1, 1, 1, "12.5"},       {1e30f, 3, 0, 1, "1000000015047466219876688855040.000"},
  };
  for (const Case& c : cases) {
    editing::DimensionSettings s = Settings();
    s.decimals = c.decimals;
    s.flag = c.flag;
    DimensionBuilt d;
    // The number of decimals loses its fraction and is held between 0 and 3: 2.9 gives two places,
    // -1 none and 7 three. The value 1e30 needs 35 characters, which must come through uncut.
    editing::DimensionTextMake(c.mode, {0, 0}, {1, 0}, c.value, {}, s, d);
    EXPECT_EQ(d.text, c.text) << c.value << " " << c.decimals;
  }
  // Converting a NaN to an integer is undefined in C++; such a count is expected to mean no
  // decimals.
  EXPECT_EQ(editing::DimensionValueFormat(2.0f, std::nanf("")), "2");
}

TEST(DimensionBuild, RadiusBelowAndAtTheLongLimit) {
  DimensionBuilt d;
  const PointF shortRadius[2] = {{0, 0}, {20, 0}};
  ASSERT_EQ(editing::DimensionBuild(4, shortRadius, {}, {}, Settings(), d), 0);
  // Two points for the line from the centre and four for the single arrow head.
  EXPECT_EQ(d.count, 6);
  ExpectAt(d.points[3], 20, 0, "tip on the circle");
  EXPECT_EQ(d.text, "R20.00");

  const PointF atLimit[2] = {{0, 0}, {30, 0}};
  ASSERT_EQ(editing::DimensionBuild(4, atLimit, {}, {}, Settings(), d), 0);
  EXPECT_EQ(d.count, 10) << "at the limit the radius has its jog";

  const PointF longRadius[2] = {{0, 0}, {40, 0}};
  ASSERT_EQ(editing::DimensionBuild(4, longRadius, {}, {}, Settings(), d), 0);
  // The jogged radius has three lines, G0 to G1, G1 to J and J to Q, followed by the head's four
  // points.
  ASSERT_EQ(d.count, 10);
  // G0 is Q moved k towards C, turned about C by h / (r - k/2) * 57.297...;
  // G1 lies k/2 + 0.8h further out; J is k/2 from Q.
  const double theta = 1.0 / 25.0 * 57.29746936176985 * 3.14159265358979 / 180;
  const float c = float(std::cos(theta)), s = float(std::sin(theta));
  ExpectAt(d.points[0], 10 * c, 10 * s, "G0");
  ExpectAt(d.points[1], 25.8f * c, 25.8f * s, "G1");
  ExpectAt(d.points[2], 25.8f * c, 25.8f * s, "jog from G1");
  ExpectAt(d.points[3], 25, 0, "J");
  ExpectAt(d.points[5], 40, 0, "Q");
  ExpectAt(d.points[7], 40, 0, "tip");
  EXPECT_LT(d.points[6].x, 40.0f) << "barbs towards J";
  // Halfway between J at 25 and Q at 40, raised by a tenth.
  ExpectAt({d.geometry[0], d.geometry[1]}, 32.5f, 0.1f, "text on the last part");

  const PointF tiny[2] = {{0, 0}, {0.005f, 0}};
  EXPECT_EQ(editing::DimensionBuild(4, tiny, {}, {}, Settings(), d), 1);
}

TEST(DimensionBuild, LeaderShoulderIsLevel) {
  DimensionBuilt d;
  const PointF side[3] = {{0, 0}, {5, 5}, {12, 7}};
  ASSERT_EQ(editing::DimensionBuild(5, side, {}, "Front", Settings(), d), 0);
  ASSERT_EQ(d.count, 8);
  // The shoulder follows the larger offset from the bend at (5, 5): the third point is 7 across
  // and 2 up, so it runs level and takes only the x. In the second case it is 1 across and 7 up,
  // so only the y is taken.
  ExpectAt(d.points[3], 12, 5, "horizontal shoulder");
  EXPECT_EQ(d.text, "Front");
  ExpectAt(d.points[5], 0, 0, "tip at the first point");
  const PointF up[3] = {{0, 0}, {5, 5}, {6, 12}};
  ASSERT_EQ(editing::DimensionBuild(5, up, {}, "", Settings(), d), 0);
  ExpectAt(d.points[3], 5, 12, "vertical shoulder");
}

// ---- stored ----------------------------------------------------------------

class DimensionStore : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    // The heap must exist before a test makes its first point value, and it is closed before the
    // store beneath it.
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
  }
  void TearDown() override {
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
  static std::vector<int16_t> Kinds() {
    std::vector<int16_t> out;
    store::ElementScratchBuffers s;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) == 0 && kind > 0 &&
          kind < store::kKindRetired)
        out.push_back(kind);
    }
    return out;
  }
  static int Texts() {
    int n = 0;
    for (int16_t k : Kinds()) n += k == store::kKindText;
    return n;
  }
};

TEST_F(DimensionStore, TextRecordAndPanelFileMode) {
  const store::ValueHandle ends[2] = {geometry::PointValueMake(0, 0),
                                      geometry::PointValueMake(10, 0)};
  const store::ValueHandle at = geometry::PointValueMake(5, 4);
  ASSERT_EQ(editing::DimensionMake(Settings(), 1, ends, 2, at), 0);
  ASSERT_EQ(Texts(), 1);
  store::ElementScratchBuffers s;
  int16_t kind = 0;
  // The text is the first element written, so it is read under number 1.
  ASSERT_EQ(store::ElementGet(1, 1, &kind, s.attrs, s.extent, s.rec, s.aux), 0);
  ASSERT_EQ(kind, store::kKindText);
  // The last of these is the length of the text, five characters for "10.00". The characters
  // follow from aux[5], two to a short, and are read by that length.
  const int16_t head[5] = {0, 0, 2, 1, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.aux[i], head[i]) << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.aux + 5), 5), "10.00");
  EXPECT_NEAR(s.rec[1], 4.1f, 1e-4f);

  for (int16_t type = 1; type <= 4; ++type) {
    const store::ValueHandle radius[2] = {geometry::PointValueMake(0, 0),
                                          geometry::PointValueMake(3, 4)};
    // The final argument switches panel-file mode on. The calls must still succeed, and the one
    // text counted is that of the first dimension.
    ASSERT_EQ(editing::DimensionMake(Settings(), type, radius, 2, at, {}, 1), 0) << type;
  }
  EXPECT_EQ(Texts(), 1) << "types 1 to 4 store no text in panel-file mode 1";
  const store::ValueHandle three[3] = {geometry::PointValueMake(0, 0),
                                       geometry::PointValueMake(5, 5),
                                       geometry::PointValueMake(9, 5)};
  ASSERT_EQ(
      editing::DimensionMake(Settings(), 5, three, 3, {}, store::ValueStringMake("Pocket", 6), 1),
      0);
  EXPECT_EQ(Texts(), 2) << "the leader keeps its text";
}

}  // namespace
