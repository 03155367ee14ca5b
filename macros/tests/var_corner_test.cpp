// Matching a corner variable: which two corners go to the corner tool, in
// which order and with which corner ends, and the size it is run for.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/input/joint_neighbours.h"
#include "geometry/element_queries.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_joints.h"
#include "geometry/values/value_queries.h"
#include "macros/tests/var_fixture.h"
#include "macros/variables/var_auto.h"
#include "macros/variables/var_size.h"

namespace {

using geometry::PointF;
using vartest::VarTest;

// One element handed to the corner tool: its number and pick point.
struct Handed {
  int16_t element = 0;
  PointF pick;
};

class VarCornerTest : public VarTest {
 protected:
  void SetUp() override {
    VarTest::SetUp();
    geometry::JointNeighboursFinderSet(display::JointNeighboursFind);
    macros::VarServices s;
    s.cornerShape = [this](int16_t size, const store::ValueHandle values[4]) -> int16_t {
      sizes_.push_back(size);
      handed_.clear();
      for (int i = 0; i < 4; ++i) {
        Handed h;
        int16_t numbers[4] = {};
        geometry::ElementNumberList list{0, numbers, 4};
        geometry::ValueElementNumbers(1, values[i], 0, &list);
        h.element = list.count > 0 ? numbers[0] : 0;
        geometry::ValuePointGet(geometry::ValuePickPoint(values[i]), h.pick);
        handed_.push_back(h);
      }
      return 0;
    };
    macros::VarServicesSet(s);
    // Two corners of two pieces: the seam edges l1 (length 10) and l2
    // (length 8) stand upright; each has a line joined at its top and one
    // at its bottom.
    l1_ = SizedLine(1, 0, 0, 0, 10);
    top1_ = SizedLine(1, 0, 10, 5, 10);
    bottom1_ = SizedLine(1, 0, 0, -5, 0);
    l2_ = SizedLine(1, 20, 0, 20, 8);
    top2_ = SizedLine(1, 20, 8, 25, 9);
    bottom2_ = SizedLine(1, 20, 0, 15, -1);
  }
  void TearDown() override {
    macros::VarServicesSet({});
    geometry::JointNeighboursFinderSet(nullptr);
    VarTest::TearDown();
  }
  void AppendCorner(int16_t side1, int16_t side2, int16_t fixed) {
    Append(store::kVarCorner, "C", {l1_, l2_}, {side1, side2});
    macros::VarRecord r = macros::VarGet(1, 1);
    r.fixedPoint = fixed;
    macros::VarPut(1, 1, r);
    macros::VarApplyAll(0);
  }
  void ExpectHanded(const std::vector<Handed>& want) {
    ASSERT_EQ(handed_.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(handed_[i].element, want[i].element) << "value " << i;
      EXPECT_NEAR(handed_[i].pick.x, want[i].pick.x, 1e-4) << "value " << i;
      EXPECT_NEAR(handed_[i].pick.y, want[i].pick.y, 1e-4) << "value " << i;
    }
  }

  int16_t l1_ = 0, top1_ = 0, bottom1_ = 0, l2_ = 0, top2_ = 0, bottom2_ = 0;
  std::vector<int16_t> sizes_;
  std::vector<Handed> handed_;
};

TEST_F(VarCornerTest, ADefinedCornerShowsTheDifferenceOfItsTwoLengths) {
  AppendCorner(1, 1, 1);
  EXPECT_NEAR(Value(1, 1), 2, 1e-4) << "10 - 8";
}

// The side of each link chooses the corner end of its seam edge (up: the
// higher end, down: the lower); the joined element there goes with it; the
// fixed-point field 2 puts link 2's corner first.
TEST_F(VarCornerTest, TheSidesAndTheFixedPointChooseTheCornersHandedToTheTool) {
  struct Case {
    int16_t side1, side2, fixed;
    bool secondFirst, top1, top2;
  };
  const Case cases[] = {
      {1, 1, 1, false, true, true},
      {2, 2, 1, false, false, false},
      {1, 2, 1, false, true, false},
      {1, 2, 2, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "sides " << c.side1 << "," << c.side2 << " fixed " << c.fixed);
    macros::PatternVariablesReset();
    macros::VarTablesReset();
    AppendCorner(c.side1, c.side2, c.fixed);
    handed_.clear();
    EXPECT_EQ(macros::VarCornerMatch(1, 1, 1), 1);
    const Handed one[2] = {{l1_, c.top1 ? PointF{0, 10} : PointF{0, 0}},
                           {c.top1 ? top1_ : bottom1_, c.top1 ? PointF{0, 10} : PointF{0, 0}}};
    const Handed two[2] = {{l2_, c.top2 ? PointF{20, 8} : PointF{20, 0}},
                           {c.top2 ? top2_ : bottom2_, c.top2 ? PointF{20, 8} : PointF{20, 0}}};
    if (c.secondFirst)
      ExpectHanded({two[0], two[1], one[0], one[1]});
    else
      ExpectHanded({one[0], one[1], two[0], two[1]});
    EXPECT_TRUE(boxes_.empty());
  }
  EXPECT_EQ(sizes_, (std::vector<int16_t>{1, 1, 1, 1}));
}

// Left and right choose by x: l3 lies flat, its left end at (30, 0).
TEST_F(VarCornerTest, LeftAndRightChooseTheEndByItsX) {
  const int16_t flat = SizedLine(1, 40, 0, 30, 0);
  const int16_t down = SizedLine(1, 30, 0, 30, -4);
  Append(store::kVarCorner, "C", {flat, l2_}, {3, 1});
  macros::VarApplyAll(0);
  EXPECT_EQ(macros::VarCornerMatch(1, 1, 1), 1);
  ExpectHanded({{flat, {30, 0}}, {down, {30, 0}}, {l2_, {20, 8}}, {top2_, {20, 8}}});
}

TEST_F(VarCornerTest, ACornerWithNothingJoinedIsRefusedAndTheToolNotRun) {
  const int16_t lone = SizedLine(1, 50, 0, 50, 6);
  Append(store::kVarCorner, "C", {lone, l2_}, {1, 1});
  macros::VarApplyAll(0);
  EXPECT_EQ(macros::VarCornerMatch(1, 1, 1), 1);
  EXPECT_TRUE(sizes_.empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("No element joins the picked one there."), std::string::npos);
}

// A corner variable takes its links from the automatic variable input:
// the first links of the two length variables it names, with the template's
// side per link; it then shows 10 - 8 and hands the lower corners over.
TEST_F(VarCornerTest, TheAutomaticInputGivesACornerItsLinksAndItsValue) {
  const auto state = std::make_unique<macros::AutoVarState>();
  macros::AutoVarFile(*state, macros::kAutoClear, 0);
  Append(store::kVarLength, "e1", {l1_}, {1});
  Append(store::kVarLength, "e2", {l2_}, {1});
  macros::AutoVarTemplate t;
  t.kind = store::kVarCorner;
  std::memset(t.name, ' ', sizeof t.name);
  std::memcpy(t.name, "c", 1);
  t.registered = 1;
  t.list = 1;
  t.mark = 1;
  t.modify[0] = 1;  // link 1's corner first
  for (int k = 0; k < 2; ++k) {
    std::memset(t.refs[k], ' ', 8);
    t.refs[k][0] = 'e', t.refs[k][1] = static_cast<char>('1' + k);
    t.refChoice[k] = 2;  // down
  }
  state->edit = t;
  ASSERT_EQ(macros::AutoVarFile(*state, macros::kAutoAppend, 0), 1) << "the first template";
  EXPECT_EQ(macros::AutoVarSequenceRun(*state, 0), 0);
  ASSERT_EQ(macros::VarControl().count[0], 3);
  EXPECT_EQ(macros::VarGet(1, 3).kind, store::kVarCorner);
  EXPECT_NEAR(Value(1, 3), 2, 1e-4);
  EXPECT_EQ(macros::VarCornerMatch(1, 1, 3), 1);
  ExpectHanded({{l1_, {0, 0}}, {bottom1_, {0, 0}}, {l2_, {20, 0}}, {bottom2_, {20, 0}}});
  macros::AutoVarFile(*state, macros::kAutoClear, 0);
}

// Changed from the panel the corner is matched in the size on screen;
// applied from the size table, in every graded size (size 0).
TEST_F(VarCornerTest, ThePanelMatchesTheSizeOnScreenAndTheSizeTableEverySize) {
  AppendCorner(1, 1, 1);
  EXPECT_EQ(macros::VarModify(1, 1), 1);
  const auto tables = std::make_unique<macros::VarSizeTables>();
  macros::VarSizeTables& t = *tables;
  macros::VarSizeTableLoad(macros::kVarSizeMeasure, 0, &t.measured, nullptr, 0);
  t.reference = t.measured;
  macros::VarSizeModify(0, 0, &t.measured, &t.reference);
  EXPECT_EQ(sizes_, (std::vector<int16_t>{1, 0}));
}

}  // namespace
