// The skirt and pants blocks drafted from the measurement record: which
// darts and frames they store, where their key points lie, and the
// circular skirt refused without an angle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/views/areas.h"
#include "display/tests/display_test_support.h"
#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_pants.h"
#include "drafting/blocks/block_params.h"
#include "drafting/blocks/block_skirt.h"
#include "drafting/design_input.h"
#include "drafting/tests/design_input_fixture.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"

namespace {

using geometry::PointF;
namespace ui = platform::ui;

struct Stored {
  int16_t kind = 0;
  std::vector<float> rec;
};

class SkirtPants : public disptest::DrawingTest {
 protected:
  // The input the drafting commands ask.
  storetest::InputDouble input_;
  // The block run the test drafts in.
  drafting::BlockKit kit;

  void SetUp() override {
    disptest::DrawingTest::SetUp();
    kit = {};
    drafting::BlockParamsDefaults(kit.params);
    input_.Clear();
    input_.elementsStore = drafting::StoreValuesAsElements;
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    disptest::DrawingTest::TearDown();
  }
  // A straight skirt: waist 70, base 96, hem 100, length 60, top 18 above
  // the base, side rise 1, back drop 1, ease 2, darts 8, band 3 high with 4
  // overlap.
  void Skirt(int16_t style, int16_t darts) {
    drafting::BlockTemplateParams& p = kit.params;
    const float f[12] = {70, 96, 100, 60, 18, 1, 1, 2, 8, 90, 3, 4};
    for (int i = 0; i < 12; ++i) p.f[i] = f[i];
    p.s[6] = style;
    p.s[9] = darts;
  }
  void Pants() {
    drafting::BlockTemplateParams& p = kit.params;
    const float f[13] = {68, 96, 40, 44, 100, 24, 6, 4, 50, 1, 2, 3, 4};
    for (int i = 0; i < 13; ++i) p.f[i] = f[i];
  }
  std::vector<Stored> Elements() const {
    std::vector<Stored> out;
    store::ElementScratchBuffers sc;
    for (int16_t n : kit.elements) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
      out.push_back({kind, std::vector<float>(sc.rec, sc.rec + 8)});
    }
    return out;
  }
  static bool HasLine(const std::vector<Stored>& all, PointF a, PointF b) {
    for (const Stored& s : all) {
      if (s.kind != store::kKindLine) continue;
      const PointF p{s.rec[0], s.rec[1]}, q{s.rec[2], s.rec[3]};
      const auto near = [](PointF u, PointF v) {
        return std::fabs(u.x - v.x) < 0.001f && std::fabs(u.y - v.y) < 0.001f;
      };
      if ((near(p, a) && near(q, b)) || (near(p, b) && near(q, a))) return true;
    }
    return false;
  }
};

// Darts only for the straight skirt with s9 above 1 (one dart at s9 = 2,
// two beyond); no frame for a waist half below 0.001 or a band below 0.01.
TEST_F(SkirtPants, SkirtDartsAndFrameByStyle) {
  struct Case {
    int16_t style, darts;
    float waist, band;
    size_t elements;
    const char* what;
  };
  const Case cases[] = {
      {1, 1, 70, 3, 7 * 2 + 5, "s9 = 1: no darts whatever f8 is"},
      {1, 2, 70, 3, 9 * 2 + 5, "one dart"},
      {1, 3, 70, 3, 12 * 2 + 5, "two darts"},
      {2, 3, 70, 3, 9 * 2 + 5, "style 2: no darts"},
      {1, 1, 0.001f, 3, 6 * 2, "waist half below 0.001: no frame (nor waist P4-P5)"},
      {1, 1, 70, 0.009f, 7 * 2, "band below 0.01: no frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drafting::BlockElementList(kit, 0, {});
    Skirt(c.style, c.darts);
    kit.params.f[0] = c.waist;
    kit.params.f[10] = c.band;
    EXPECT_EQ(drafting::SkirtBlockBuild(kit), 0);
    EXPECT_EQ(Elements().size(), c.elements);
  }
}

// The straight front by hand: h0 35, h1 48, h2 50; centre P1 (0,-42) to
// P4 (0,18); one dart of 8 from P5 (17.5,18) down to (25.5,9); the frame
// above the side top (44,19) at y 49, 2 h0 + 4 = 74 wide; the back
// mirrored about x = 50 with its centre at 18 + 1 - 1.
TEST_F(SkirtPants, StraightSkirtPointsByHand) {
  Skirt(1, 2);
  ASSERT_EQ(drafting::SkirtBlockBuild(kit), 0);
  const std::vector<Stored> all = Elements();
  EXPECT_TRUE(HasLine(all, {0, -42}, {0, 18})) << "centre front";
  EXPECT_TRUE(HasLine(all, {48, 0}, {50, -42})) << "side below the base line";
  EXPECT_TRUE(HasLine(all, {17.5f, 18}, {25.5f, 9})) << "dart leg to its tip at f4 / 2";
  EXPECT_TRUE(HasLine(all, {25.5f, 9}, {25.5f, 18}));
  EXPECT_TRUE(HasLine(all, {0, 49}, {74, 49})) << "frame bottom at P8.y + 30";
  EXPECT_TRUE(HasLine(all, {4, 49}, {4, 52})) << "the overlap line";
  EXPECT_TRUE(HasLine(all, {100, -42}, {100, 18})) << "centre back, mirrored about x 50";
  EXPECT_TRUE(HasLine(all, {82.5f, 18}, {74.5f, 6})) << "back dart tip at f4 / 3";
}

// A circular skirt divides its waist by the angle: 0 is refused with a
// message and nothing stored; at 90 degrees the waist radius is
// r = 2 (h0 + h7) / pi about P2 = (0, r + f3), the hem and the level line
// are arcs of radii r + f3 and r + f4 about it.
TEST_F(SkirtPants, CircularSkirtNeedsAnAngle) {
  Skirt(3, 1);
  kit.params.f[9] = 0;
  ui::ScriptAppend("box OK\n");
  EXPECT_EQ(drafting::SkirtBlockBuild(kit), 1);
  EXPECT_TRUE(Elements().empty());
  int boxes = 0;
  for (const ui::ScriptLogEntry& e : ui::ScriptLogTake()) boxes += e.kind == "box";
  EXPECT_EQ(boxes, 1);

  drafting::BlockElementList(kit, 0, {});
  kit.params.f[9] = 90;
  ASSERT_EQ(drafting::SkirtBlockBuild(kit), 0);
  const std::vector<Stored> all = Elements();
  EXPECT_EQ(all.size(), 5u * 2 + 5);
  const float r = 36 * 180 / (90 * 3.141592f);
  int hems = 0, levels = 0;
  for (const Stored& s : all) {
    if (s.kind != store::kKindArc) continue;
    hems += std::fabs(s.rec[2] - (r + 60)) < 0.01f;
    levels += std::fabs(s.rec[2] - (r + 18)) < 0.01f;
  }
  EXPECT_EQ(hems, 2);
  EXPECT_EQ(levels, 2);
  EXPECT_TRUE(HasLine(all, {0, 0}, {0, 60 - 1})) << "centre front from the hem to the drop f5";
}

// f10 of 0.001 or less: no dart, the top straight from P10 to P14.
TEST_F(SkirtPants, PantsDartOnlyForAWidthAbove0001) {
  struct Case {
    float dart;
    size_t elements;
  };
  for (const Case c : {Case{2, 20 * 2 + 5}, Case{0.001f, 17 * 2 + 5}, Case{-1, 17 * 2 + 5}}) {
    SCOPED_TRACE(c.dart);
    drafting::BlockElementList(kit, 0, {});
    Pants();
    kit.params.f[10] = c.dart;
    EXPECT_EQ(drafting::PantsBlockBuild(kit), 0);
    EXPECT_EQ(Elements().size(), c.elements);
  }
}

// The front by hand (h0 34, h1 48, q 18, q5 30, c 20, k 26, a 77): the
// hem from (-20,-77) to (20,-77), the crease from the hem to the base
// line, the knee line at y -26, the side from (30,20) down to (30,0).
TEST_F(SkirtPants, PantsFrontPointsByHand) {
  Pants();
  ASSERT_EQ(drafting::PantsBlockBuild(kit), 0);
  const std::vector<Stored> all = Elements();
  EXPECT_TRUE(HasLine(all, {20, -77}, {-20, -77})) << "hem";
  EXPECT_TRUE(HasLine(all, {0, -77}, {0, 0})) << "crease";
  EXPECT_TRUE(HasLine(all, {-22, -26}, {22, -26})) << "knee line";
  EXPECT_TRUE(HasLine(all, {30, 20}, {30, 10}));
  EXPECT_TRUE(HasLine(all, {30, 10}, {30, 0}));
  EXPECT_TRUE(HasLine(all, {-26, 0}, {30, 0})) << "crotch level from P5, a third in from P4";
  EXPECT_TRUE(HasLine(all, {-18, 20}, {30, 20})) << "hip level";
}

}  // namespace
