// Sum-variable definitions: sharing a difference among the points, the
// per-size operations and the ".vmd" file remapped by size number.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "files/size_settings.h"
#include "macros/tests/var_fixture.h"
#include "macros/variables/var_defs.h"
#include "store/files/le_codec.h"

namespace {

using macros::VarDefinitionTable;

// Checks the arithmetic and the file round trip of a sum-variable definition on one record,
// `work`, fresh in each test. A test fills the block, runs operations that build on what earlier
// ones left there, and compares single cells. The file tests first build a size list with
// SizesList and note it in the record, because saved cells are matched by size number. That list
// is global, so TearDown clears it before the base fixture closes.
class VarDefsTest : public vartest::VarTest {
 protected:
  void TearDown() override {
    files::SizeCodeTableCurrent() = files::SizeCodeTable{};
    display::core::SizeListBuild(0);
    VarTest::TearDown();
  }
  // The definition screen's working record, as the screen hands it on.
  macros::VarDefinitionWork work;
  static void SizesList(int16_t first, int16_t last) {
    files::SizeCodeTable& z = files::SizeCodeTableCurrent();
    z.first = first;
    z.last = last;
    display::core::SizeListBuild(0);
  }
  // Replaces the count and the leading factors only; point values stay, so a test can change
  // factors midway and see what a later operation does to them.
  void Points(std::vector<float> factors) {
    macros::VarDefinition& d = work.block;
    d.pointCount = static_cast<int16_t>(factors.size());
    for (size_t p = 0; p < factors.size(); ++p) d.factor[p] = factors[p];
  }
};

TEST_F(VarDefsTest, ADifferenceIsSharedByTheFactors) {
  macros::VarDefinitionWork& w = work;
  w.block.sizeCount = 2;
  Points({1, 1, 2});
  w.current[0] = 50;
  w.current[1] = 54;
  w.block.target[0] = 50;
  w.block.target[1] = 50;
  VarDefinitionTable(work, macros::kVarDefDifference, 1, 0);
  // Needs the differences made just before: size 1 has 54 - 50 = 4 and the factors sum to 4, so
  // the points get 1, 1 and 4 * 2 / 4 = 2.
  VarDefinitionTable(work, macros::kVarDefDistribute, 1, 0);
  EXPECT_FLOAT_EQ(w.difference[1], 4);
  EXPECT_FLOAT_EQ(w.block.pointValue[0][1], 1);
  EXPECT_FLOAT_EQ(w.block.pointValue[1][1], 1);
  EXPECT_FLOAT_EQ(w.block.pointValue[2][1], 2);
  EXPECT_FLOAT_EQ(w.block.pointValue[2][0], 0) << "no difference, nothing to share";
  // Factors summing to 0 leave the values as they were.
  Points({1, -1, 0});
  // The 7 is a marker: the difference is still 4, but a share over 1 - 1 + 0 would divide by zero.
  w.block.pointValue[0][1] = 7;
  VarDefinitionTable(work, macros::kVarDefDistribute, 1, 0);
  EXPECT_FLOAT_EQ(w.block.pointValue[0][1], 7);
  // By hand: values typed stay through every operation but the base one.
  Points({1, 1, 2});
  w.block.distribution = macros::kVarDistributeByHand;
  w.block.pointValue[1][1] = 3.5f;
  // Sharing by factor would put 4 * 1 / 4 = 1 over the typed 3.5.
  for (int16_t op : {macros::kVarDefDifference, macros::kVarDefDistribute, macros::kVarDefToDisplay,
                     macros::kVarDefFromDisplay})
    VarDefinitionTable(work, op, 1, 0);
  EXPECT_FLOAT_EQ(w.block.pointValue[1][1], 3.5f);
  // This 2 sits in the base size, where the operation gives the first point the whole difference,
  // here 50 - 50 = 0, and clears the second.
  w.block.pointValue[1][0] = 2;
  VarDefinitionTable(work, macros::kVarDefBasePosition, 1, 0);
  EXPECT_FLOAT_EQ(w.block.pointValue[0][0], w.difference[0]) << "the first point takes it";
  EXPECT_FLOAT_EQ(w.block.pointValue[1][0], 0);
}

TEST_F(VarDefsTest, StartAndDisplayCountFromTheBase) {
  macros::VarDefinitionWork& w = work;
  w.block.sizeCount = 3;
  const float current[3] = {48, 50, 53};
  std::copy(current, current + 3, w.current);
  VarDefinitionTable(work, macros::kVarDefStart, 2, 1);
  for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(w.block.target[s], 50) << s;
  EXPECT_FLOAT_EQ(w.difference[2], 3);
  VarDefinitionTable(work, macros::kVarDefToDisplay, 2, 1);
  EXPECT_FLOAT_EQ(w.shownCurrent[0], -2);
  EXPECT_FLOAT_EQ(w.shownTarget[2], 0);
  // A target 2 above the base in the last size, typed as a difference.
  w.shownTarget[2] = 2;
  // Adds the base 50 back, so 2 becomes 52 and the 0 that the earlier display step left at
  // position 1 becomes 50.
  VarDefinitionTable(work, macros::kVarDefFromDisplay, 2, 1);
  EXPECT_FLOAT_EQ(w.block.target[2], 52);
  EXPECT_FLOAT_EQ(w.block.target[1], 50);
}

TEST_F(VarDefsTest, TheFileKeepsTheSizesByNumber) {
  EXPECT_EQ(macros::VarDefinitionPath("BUST    "), "BUST_D.vmd");
  // Saved with sizes 1, 2, 3 (S, M, L).
  SizesList(1, 3);
  macros::VarDefinitionWork& w = work;
  std::memcpy(w.name, "BUST      ", 10);
  Points({1, 2});
  w.block.choice1[0] = 3;
  w.block.choice2[1] = 2;
  macros::VarDefinitionFile(work, macros::kVarDefSizesNote);
  for (int s = 0; s < 3; ++s) {
    w.block.target[s] = 80.0f + static_cast<float>(s);
    w.block.pointValue[1][s] = 0.5f + static_cast<float>(s);
  }
  w.block.distribution = macros::kVarDistributeByHand;
  ASSERT_EQ(macros::VarDefinitionFile(work, macros::kVarDefWrite), 0);
  std::ifstream in("BUST_D.vmd", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 5086u);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(store::LeShortGet(b), 2);
  EXPECT_EQ(store::LeShortGet(b + 2), 3);
  EXPECT_FLOAT_EQ(store::LeFloatGet(b + 46), 2.0f);
  EXPECT_FLOAT_EQ(store::LeFloatGet(b + 82 + 8), 82.0f);
  // Each point has 100 floats, 400 bytes, from offset 482 on; this is point 1, size position 1:
  // 0.5 + 1.
  EXPECT_FLOAT_EQ(store::LeFloatGet(b + 482 + 400 + 4), 1.5f);
  EXPECT_EQ(store::LeShortGet(b + 4882), 1);
  // Size numbers are two bytes each with room for 100, which ends at 5084, where their count
  // stands; this is the third.
  EXPECT_EQ(store::LeShortGet(b + 4884 + 4), 3);
  EXPECT_EQ(store::LeShortGet(b + 5084), 3);
  for (int i = 3882; i < 4882; ++i) ASSERT_EQ(b[i], 0) << i;
  // Read with sizes 2, 3, 4 (M, L, XL): M and L as saved, XL as computed.
  SizesList(2, 4);
  // Emptied so that the saved values checked below can only have come from the file.
  w.block = macros::VarDefinition{};
  Points({1, 1});
  macros::VarDefinitionFile(work, macros::kVarDefSizesNote);
  for (int s = 0; s < 3; ++s) w.block.target[s] = 60;
  // Position 0 is now size 2, saved at position 1, so it takes 81; size 4 is not in the file and
  // keeps its 60. Factors, choices and distribution do not depend on size and come over whole.
  ASSERT_EQ(macros::VarDefinitionFile(work, macros::kVarDefRead), 0);
  EXPECT_FLOAT_EQ(w.block.target[0], 81);
  EXPECT_FLOAT_EQ(w.block.target[1], 82);
  EXPECT_FLOAT_EQ(w.block.target[2], 60);
  EXPECT_FLOAT_EQ(w.block.pointValue[1][0], 1.5f);
  EXPECT_FLOAT_EQ(w.block.factor[1], 2);
  EXPECT_EQ(w.block.choice1[0], 3);
  EXPECT_EQ(w.block.distribution, macros::kVarDistributeByHand);
}

TEST_F(VarDefsTest, CountsOfADamagedFileAreBounded) {
  std::vector<uint8_t> bytes(5086, 0);
  store::LeShortPut(bytes.data(), 9);
  // A count of 300 would run past the 100 number slots and the end of the file.
  store::LeShortPut(bytes.data() + 5084, 300);
  // Every slot claims size 2 but only the first has the target 77, so the first match must win.
  for (int s = 0; s < 100; ++s) store::LeShortPut(bytes.data() + 4884 + 2 * s, 2);
  store::LeFloatPut(bytes.data() + 82, 77.0f);
  std::ofstream("BAD_D.vmd", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), 5086);
  SizesList(1, 3);
  macros::VarDefinitionWork& w = work;
  std::memcpy(w.name, "BAD       ", 10);
  Points({1, 1, 1, 1, 1, 1});
  macros::VarDefinitionFile(work, macros::kVarDefSizesNote);
  ASSERT_EQ(macros::VarDefinitionFile(work, macros::kVarDefRead), 0);
  EXPECT_FLOAT_EQ(w.block.target[1], 77) << "size 2 found within the bounded count";
  EXPECT_EQ(w.block.distribution, macros::kVarDistributeByFactor) << "0 is taken as 2";
}

TEST_F(VarDefsTest, APointIsNamedByTheLengthVariableOfItsElement) {
  SizedLine(1, 0, 0, 10, 0);
  SizedLine(1, 0, 5, 10, 5);
  // Links the second line made; the first has no variable, so its lookup returns 0.
  Append(store::kVarLength, "waist", {2}, {1});
  char name[10] = {};
  EXPECT_EQ(macros::VarLinkNameFind(2, name), 1);
  EXPECT_EQ(std::string(name, 5), "waist");
  EXPECT_EQ(macros::VarLinkNameFind(1, name), 0);
}

}  // namespace
