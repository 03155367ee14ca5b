// The collar block on a straight neckline: the groups laid out six times
// beside the point, the offset neckline on the neckline when its distance
// is 0, and a neckline that gives the collar no direction refused.
#include <gtest/gtest.h>

#include <vector>

#include "drafting/blocks/block_collar.h"
#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/tests/block_test_support.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/script.h"

namespace {

namespace ui = platform::ui;

class Collar : public blocktest::BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    float* f = kit.params.f;
    f[0] = 2;
    f[1] = 4;
    f[2] = 6;
    f[3] = 3;
    f[4] = 5;
    f[5] = 10;
    f[6] = 0;
  }
  static int Count(const std::vector<blocktest::Seg>& lines, blocktest::Seg s) {
    int n = 0;
    for (const blocktest::Seg& l : lines) n += Has({l}, s);
    return n;
  }
};

// The neckline from (0, 0) up to the right; E at 10 along it. With the
// offset 0 the offset neckline lies on the neckline, and group 3 is stored
// at the point and again 2 (f0) further away from the neckline's side.
TEST_F(Collar, OffsetZeroAndGroup3StoredTwice) {
  const store::ValueHandle neck = geometry::LineValueFromCoords(10, 10, 0, 0);
  ASSERT_EQ(drafting::CollarBlockBuild(kit, geometry::PointValueMake(100, 50), neck), 0);
  const std::vector<blocktest::Seg> lines = Lines();
  // A2 = (0, -8) goes to (100, 50): everything moves by (100, 58).
  const float e = 7.0710678f;

  EXPECT_EQ(Count(lines, {100, 58, 100 + e, 58 + e}), 2)
      << "the offset piece and the neckline piece coincide";
  EXPECT_EQ(Count(lines, {100, 58, 98, 58}), 1) << "F-H1 of group 3 at the point";
  EXPECT_EQ(Count(lines, {98, 58, 96, 58}), 1) << "and shifted by -f0";
  EXPECT_EQ(Count(lines, {98, 55, 98, 50}), 1) << "H2-H3 at the point";
  EXPECT_EQ(Count(lines, {96, 55, 96, 50}), 1) << "and shifted";
  EXPECT_EQ(Count(lines, {90, 55, 90, 50}), 1) << "G2-G3 mirrored over the centre line";
  EXPECT_EQ(Count(lines, {104, 55, 104, 50}), 1) << "B3-B4 of group 1";
  EXPECT_EQ(Count(lines, {126, 55, 126, 50}), 1) << "B3-B4 mirrored at the point, moved by 30";
}

TEST_F(Collar, NoDirectionIsRefused) {
  ui::ScriptAppend("box OK\n");
  const store::ValueHandle neck = geometry::LineValueFromCoords(0, 0, 0, 20);
  EXPECT_EQ(drafting::CollarBlockBuild(kit, geometry::PointValueMake(100, 50), neck), 1);
  EXPECT_TRUE(kit.elements.empty()) << "nothing stored";
  int boxes = 0;
  for (const ui::ScriptLogEntry& l : ui::ScriptLogTake()) boxes += l.kind == "box";
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(drafting::CollarBlockBuild(kit, geometry::PointValueMake(100, 50), store::ValueEmpty()),
            1);
  EXPECT_EQ(drafting::CollarBlockBuild(kit, store::ValueEmpty(), neck), 1);
}

}  // namespace
