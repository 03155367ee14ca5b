// The sleeve block: the cap size from the armholes, and whole sleeves
// drafted with a small one-curve cap template in the drafting folder, the
// cap fitted by its height (one pass when the halves already meet, the
// balancing otherwise, and its pass limit).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/blocks/block_sleeve.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "drafting/templates/curve_template_place.h"
#include "drafting/tests/block_test_support.h"
#include "geometry/values/value_constructors.h"

namespace {

using geometry::PointF;

TEST(SleeveCap, SizeFromTheArmholes) {
  struct Case {
    const char* what;
    int16_t mode;
    float f24, f25, f15, f17;
    float wantF15, wantF17;
  };
  const Case cases[] = {
      {"width: armholes 20 and 22, A 20, height 12", 2, 20, 22, 0, 12, 16, 12},
      {"no armholes: A -1, width from 1 - f17^2", 2, 0, 0, 0, 0.5f, std::sqrt(0.75f), 0.5f},
      {"no armholes and f17 1: 0.5", 2, 0, 0, 0, 1, 0.5f, 1},
      {"height: A 20, width 16", 3, 20, 22, 16, 0, 16, 12},
      {"height: width beyond A gives 0.5", 3, 10, 10, 16, 0, 16, 0.5f},
      {"free cap: nothing changes", 1, 20, 22, 7, 3, 7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drafting::BlockTemplateParams p;
    drafting::BlockParamsDefaults(p);
    p.s[3] = c.mode;
    p.f[24] = c.f24;
    p.f[25] = c.f25;
    p.f[15] = c.f15;
    p.f[17] = c.f17;
    drafting::SleeveCapSize(p);
    EXPECT_NEAR(p.f[15], c.wantF15, 1e-4);
    EXPECT_NEAR(p.f[17], c.wantF17, 1e-4);
    if (c.mode == 2) {
      EXPECT_EQ(p.f[16], p.f[15]);
    }
  }
}

class Sleeve : public blocktest::BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    // One curve from (0, 0) to (10, -5), bulging up.
    PointF head[drafting::kTemplatePointsMax + 1] = {{0, 0}, {10, -5}, {6, -1}};
    int16_t count = 1, n = 3;
    drafting::CurveTemplateFile open;
    ASSERT_EQ(drafting::CurveTemplateFileIo(open, -1, folder_.c_str(), "cap", count, head, n), 0);
    PointF curve[drafting::kTemplatePointsMax + 1] = {{0, 0}, {6, -1}, {10, -5}};
    int16_t number = 1;
    ASSERT_EQ(drafting::CurveTemplateFileIo(open, 2, nullptr, nullptr, number, curve, n), 0);
    int16_t none = 0;
    drafting::CurveTemplateFileIo(open, -2, nullptr, nullptr, none, head, none);
    ASSERT_EQ(drafting::TemplateFolderWrite(1, folder_.c_str()), 0);
    drafting::BlockTemplateParams& p = kit.params;
    std::memcpy(p.t + 4 * drafting::kBlockNameBytes, "cap       ", 10);
    std::memcpy(p.t + 5 * drafting::kBlockNameBytes, "cap       ", 10);
    p.s[3] = 3;
    p.f[13] = 50;
    p.f[15] = p.f[16] = 15;
    p.f[18] = 12;
  }
  // The stored cap halves: their lengths and end heights.
  struct Cap {
    float length;
    PointF end;
  };
  std::vector<Cap> Caps() {
    std::vector<Cap> out;
    for (int16_t e : kit.elements) {
      geometry::ValueGeom g = Geom(e);
      if (g.kind != store::kValueCurve) continue;
      float length = 0;
      drafting::CurveLengthMeasure(g.points(), static_cast<int16_t>(g.count()), length);
      out.push_back({length, g.point(g.count() - 1)});
    }
    return out;
  }
  int16_t Build() { return drafting::SleeveBlockBuild(kit, geometry::PointValueMake(100, 0)); }
};

TEST_F(Sleeve, HalvesAtOneHeightStoredInOnePass) {
  kit.params.f[24] = kit.params.f[25] = 20;
  kit.params.f[22] = 2;
  ASSERT_EQ(Build(), 0);
  const std::vector<Cap> caps = Caps();
  ASSERT_EQ(caps.size(), 2u);
  for (const Cap& c : caps) EXPECT_NEAR(c.length, 21, 0.06) << "armhole and half the ease";
  EXPECT_NEAR(caps[0].end.x, 85, 1e-3) << "front half left of the centre";
  EXPECT_NEAR(caps[1].end.x, 115, 1e-3);
  EXPECT_NEAR(caps[0].end.y, caps[1].end.y, 0.01);
  EXPECT_NEAR(kit.params.f[17], 50 - caps[0].end.y, 1e-3) << "height written back";
  EXPECT_EQ(notices_, 0);
}

TEST_F(Sleeve, HalvesBalancedToOneHeight) {
  kit.params.f[24] = 18;
  kit.params.f[25] = 22;
  ASSERT_EQ(Build(), 0);
  const std::vector<Cap> caps = Caps();
  ASSERT_EQ(caps.size(), 2u);
  EXPECT_NEAR(caps[0].length + caps[1].length, 40, 0.05 + 0.01);
  EXPECT_NEAR(caps[0].end.y, caps[1].end.y, 1e-3);
  EXPECT_EQ(notices_, 0);
}

// Armholes that the halves cannot match together: the balancing stops
// after its passes, says so, and keeps the last fit.
TEST_F(Sleeve, BalancingStopsAfterItsPasses) {
  kit.params.f[24] = 5;
  kit.params.f[25] = 20;
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(notices_, 1);
  const std::vector<Cap> caps = Caps();
  ASSERT_EQ(caps.size(), 2u) << "the last fit stored";
  EXPECT_NEAR(caps[0].end.y, caps[1].end.y, 1e-3);
}

// Cap mode 2: each half keeps the cap height and is fitted by its width;
// the widths found are written back.
TEST_F(Sleeve, HalvesFittedByWidth) {
  drafting::BlockTemplateParams& p = kit.params;
  p.s[3] = 2;
  p.f[17] = 12;
  p.f[24] = 20;
  p.f[25] = 24;
  ASSERT_EQ(Build(), 0);
  const std::vector<Cap> caps = Caps();
  ASSERT_EQ(caps.size(), 2u);
  EXPECT_NEAR(caps[0].length, 20, 0.06);
  EXPECT_NEAR(caps[1].length, 24, 0.06);
  for (const Cap& c : caps) EXPECT_NEAR(c.end.y, 38, 1e-3) << "the cap height kept";
  EXPECT_NEAR(p.f[15], 100 - caps[0].end.x, 1e-3);
  EXPECT_NEAR(p.f[16], caps[1].end.x - 100, 1e-3);
  EXPECT_GT(p.f[16], p.f[15]) << "the longer armhole, the wider half";
}

// A missing cap template leaves that half without a cap; the lines are
// drawn.
TEST_F(Sleeve, MissingTemplateLeavesTheHalfWithoutACap) {
  std::memcpy(kit.params.t + 4 * drafting::kBlockNameBytes, "none      ", 10);
  kit.params.s[3] = 1;
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(Caps().size(), 1u);
  EXPECT_TRUE(Has(Lines(), {100, 0, 100, 50})) << "the centre line";
}

}  // namespace
