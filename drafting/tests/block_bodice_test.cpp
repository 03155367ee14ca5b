// The bodice blocks: their construction points in the cases that bend the
// formulas, and whole blocks drafted without templates (the neckline and
// armhole left out as when a name is blank) with the points given through
// the input hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "display/views/areas.h"
#include "drafting/blocks/block_bodice.h"
#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/design_input.h"
#include "drafting/tests/block_test_support.h"
#include "geometry/values/value_constructors.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_heap.h"

namespace {

using blocktest::BlockTest;
using blocktest::Seg;
using geometry::PointF;

class Bodice : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    float* f = kit.params.f;
    // Bust 92 (half 46 across), top 42, neck 16, shoulders 36, drop 4.
    f[0] = 46;
    f[1] = 42;
    f[2] = 16;
    f[3] = 8;
    f[4] = 2;
    f[5] = 36;
    f[6] = 4;
    f[7] = 17;
    f[8] = 44;
    f[9] = 12;
    f[10] = 12;
    // A drop in units, the parts drafted in place.
    kit.params.s[2] = 1;
    kit.params.s[5] = 1;
  }
  const PointF* T() const { return kit.points; }
};

TEST_F(Bodice, PointsOfType1) {
  drafting::BlockPointsReset(kit);
  drafting::BodicePointsSet(kit, 1, 1);
  EXPECT_EQ(T()[2].y, 34) << "top less the front neck depth";
  EXPECT_EQ(T()[3].x, 8);
  EXPECT_EQ(T()[4].x, 18);
  EXPECT_EQ(T()[4].y, 38) << "shoulder dropped by f6";
  // Underarm: 17 from the shoulder point, 5 across: 38 - sqrt(289 - 25).
  EXPECT_NEAR(T()[5].x, 23, 1e-5);
  EXPECT_NEAR(T()[5].y, 38 - std::sqrt(264.0f), 1e-4);
  EXPECT_EQ(T()[6].y, 12);
  EXPECT_EQ(T()[7].x, 22);
  EXPECT_EQ(T()[8].y, 0);
}

// The cases that bend the formulas, each from the same block with one or
// two values changed.
TEST_F(Bodice, ShoulderUnderarmAndSideLevelCases) {
  struct Case {
    const char* what;
    int f, s;  // float and switch changed (-1 none)
    float fv;
    int16_t sv;
    int16_t side;
    int point;  // point checked
    float x, y;
  };
  const float level = 42;
  const Case cases[] = {
      {"f7 below (f0 - f5) / 2: 0.5 below the shoulder level", 7, -1, 4, 0, 1, 5, 23, 38 - 0.5f},
      {"slope 0 degrees: a level shoulder", 6, 2, 0, 2, 1, 4, 18, level},
      {"no front side level: P6 at the bottom corner", 9, -1, 0, 0, 1, 6, 22, 0},
      {"no back side level: P7 at the bottom corner", 10, -1, 0, 0, 2, 7, 22, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    drafting::BlockTemplateParams& p = kit.params;
    if (c.f >= 0) p.f[c.f] = c.fv;
    if (c.s >= 0) p.s[c.s] = c.sv;
    drafting::BlockPointsReset(kit);
    drafting::BodicePointsSet(kit, 1, c.side);
    EXPECT_NEAR(T()[c.point].x, c.x, 1e-4);
    EXPECT_NEAR(T()[c.point].y, c.y, 1e-4);
    if (c.f == 9 || c.f == 10) {
      EXPECT_EQ(T()[6].x, T()[8].x);
      EXPECT_EQ(T()[6].y, T()[8].y) << "P6, P7 and P8 merge";
    }
  }
  // A slope of 20 degrees over the half shoulder beyond the neck.
  SetUp();
  kit.params.s[2] = 2;
  kit.params.f[6] = 20;
  drafting::BodicePointsSet(kit, 1, 1);
  EXPECT_NEAR(T()[4].y, level - std::tan(20 * 3.141592f / 180) * 10, 1e-4);
}

// Type 1 laid out: the front as drafted, the back mirrored at x = 100; the
// named areas frame the parts where they lie, 100 drawing units apart
// whatever the unit (millimetres here: margins of 8 mm are 80 units).
TEST_F(Bodice, Type1LaidOutWithItsAreas) {
  kit.params.s[5] = 2;
  store::Environment().unitSystem = 2;
  store::EnvironmentDerivedUpdate();
  const int16_t built = drafting::BodiceBlockBuild(kit, 1);
  store::EnvironmentSettingsReset();
  ASSERT_EQ(built, 0);
  const std::vector<Seg> lines = Lines();
  EXPECT_EQ(lines.size(), 12u) << "six lines a side";
  EXPECT_TRUE(Has(lines, {0, 0, 0, 34})) << "front centre";
  EXPECT_TRUE(Has(lines, {100, 0, 100, 40})) << "back centre at 100";
  EXPECT_TRUE(Has(lines, {92, 42, 82, 38})) << "back shoulder mirrored";
  EXPECT_TRUE(Has(lines, {78, 0, 100, 0})) << "back bottom";
  float box[4] = {};
  char front[13] = "blkfr", back[13] = "blkbk";
  ASSERT_EQ(display::AreaTableAccess(1, back, nullptr, nullptr, box), 0);
  EXPECT_NEAR(box[0], 100 - 23 - 80, 1e-3);
  EXPECT_NEAR(box[2], 100 + 80, 1e-3);
  ASSERT_EQ(display::AreaTableAccess(1, front, nullptr, nullptr, box), 0);
  EXPECT_NEAR(box[0], -80, 1e-3);
  EXPECT_NEAR(box[3], 42 + 80, 1e-3);
}

// Type 4: the front's dart from P5 down the side to the waist; a front
// dart narrower than 0.01 drafts the front like the back.
TEST_F(Bodice, Type4FrontDartOrLikeTheBack) {
  float* f = kit.params.f;
  f[8] = 60;   // top to hem
  f[9] = 2;    // dart width
  f[10] = 14;  // dart point below the top
  f[11] = 36;  // waist
  f[12] = 48;  // hip
  f[13] = 18;  // hip depth
  f[14] = 50;  // hem
  f[15] = 20;  // waist level
  ASSERT_EQ(drafting::BodiceBlock4Build(kit, 4), 0);
  std::vector<Seg> lines = Lines();
  EXPECT_EQ(lines.size(), 10u + 7u) << "the pairs less the two curves and two points";
  EXPECT_TRUE(Has(lines, {23, 29, 13, 28})) << "upper dart leg to the point 10 inside";
  EXPECT_TRUE(Has(lines, {13, 28, 23, 27}));
  EXPECT_EQ(Curves(), 4u) << "side and hem curves of both sides";

  SetUp();
  f[8] = 60;
  f[9] = 0.005f;
  f[10] = 14;
  f[11] = 36;
  f[12] = 48;
  f[13] = 18;
  f[14] = 50;
  f[15] = 20;
  ASSERT_EQ(drafting::BodiceBlock4Build(kit, 4), 0);
  lines = Lines();
  int front = 0, back = 0;
  for (const Seg& s : lines) (s.x1 < 50 && s.x2 < 50 ? front : back) += 1;
  EXPECT_EQ(front, back) << "the front stored like the back";
}

// Type 2 with straight underarm lines and f21 = 0: the lower underarm line
// ends at P15, where the line from the underarm comes in.
TEST_F(Bodice, Type2StraightUnderarmJoinsAtP15) {
  drafting::BlockTemplateParams& p = kit.params;
  p.f[12] = 60;  // the extended shoulder's reach
  p.f[14] = 10;  // its drop
  p.f[18] = 14;  // sleeve end width
  p.f[19] = 6;
  p.f[20] = 20;
  p.f[21] = 0;
  p.s[7] = 1;
  p.s[8] = 1;
  points_ = {{6, 40}, {30, 30}, {6, 40}};  // front P20, K, back P20
  ASSERT_EQ(drafting::BodiceBlockBuild(kit, 2), 0);
  EXPECT_TRUE(points_.empty()) << "P20 of each side and K asked";
  const PointF p15 = T()[15], p18 = T()[18];
  EXPECT_TRUE(Has(Lines(), {p18.x, p18.y, p15.x, p15.y})) << "P17 is P15";
  EXPECT_EQ(Curves(), 0u);
}

TEST_F(Bodice, AMissingPointAbandonsType2) {
  kit.params.f[12] = 60;
  points_ = {{6, 40}};
  EXPECT_EQ(drafting::BodiceBlockBuild(kit, 2), 1) << "no K";
}

}  // namespace
