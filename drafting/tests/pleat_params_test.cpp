// The pleat settings file byte for byte, the first-run defaults and the
// layout of each pleat choice.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "drafting/darts/pleat_params.h"
#include "store/files/par_file.h"
#include "store/tests/work_store_fixture.h"

namespace drafting {
namespace {

// Both tests work on the one settings file whose path is built here, so each first puts it in the
// state it needs, by removing or writing it.
class PleatParamsFile : public storetest::WorkStoreTest {
 protected:
  static std::string Path() {
    char path[store::kPathMax] = {};
    store::SettingsPathBuild("$$hida", ".par", path);
    return path;
  }
};

TEST_F(PleatParamsFile, AFirstRunHasAllDepthsZeroAndStitchLinesOff) {
  std::filesystem::remove(Path());
  PleatParams p;
  // A stale depth is planted so that the zero check shows the read really overwrites the caller's
  // values when there is no file.
  p.floats[3] = 5;
  EXPECT_EQ(PleatParamsRead(p), 1);
  for (float f : p.floats) EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(p.shorts[1], 1);
}

TEST_F(PleatParamsFile, TheFileIsTwentyOneFloatsAndTwoShorts) {
  PleatParams p;
  // Each float gets its own value, and halves are exact in binary, so exact comparison works:
  // float 20 is 10.0.
  for (int i = 0; i < kPleatFloats; ++i) p.floats[i] = 0.5f * static_cast<float>(i);
  p.shorts[0] = 7;
  p.shorts[1] = 0;
  ASSERT_EQ(PleatParamsWrite(p), 0);
  std::ifstream in(Path(), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  // 84 bytes of floats and 4 of shorts make 88, with no header or padding.
  ASSERT_EQ(bytes.size(), 21u * 4 + 2u * 2);
  float f = 0;
  std::memcpy(&f, bytes.data() + 4 * 20, 4);
  EXPECT_EQ(f, 10.0f) << "float 20 at byte 80, little-endian";
  // The first short starts right after the floats, at byte 84, low byte first: 7, then 0.
  EXPECT_EQ(static_cast<uint8_t>(bytes[84]), 7);
  EXPECT_EQ(bytes[85], 0);
  PleatParams back;
  ASSERT_EQ(PleatParamsRead(back), 0);
  EXPECT_EQ(std::memcmp(back.floats, p.floats, sizeof p.floats), 0);
  EXPECT_EQ(back.shorts[0], 7);
  EXPECT_EQ(back.shorts[1], 0);
}

TEST(PleatLayout, EachChoiceFoldsAsItsRowSays) {
  struct Row {
    int16_t choice, form, subFolds, firstDepth, passes;
  };
  // Choice 7, for example, must give form 2, one sub-fold, first depth 12 and one pass. The rows
  // with form 4 are the ones with two passes.
  const Row rows[] = {{1, 1, 1, 0, 1},  {3, 1, 3, 0, 1},  {4, 4, 1, 6, 2}, {6, 4, 3, 6, 2},
                      {7, 2, 1, 12, 1}, {8, 3, 1, 12, 1}, {9, 4, 1, 12, 2}};
  for (const Row& r : rows) {
    PleatLayout l;
    ASSERT_TRUE(PleatLayoutOf(r.choice, l)) << r.choice;
    EXPECT_EQ(l.form, r.form) << r.choice;
    EXPECT_EQ(l.subFolds, r.subFolds) << r.choice;
    EXPECT_EQ(l.firstDepth, r.firstDepth) << r.choice;
    EXPECT_EQ(l.passes, r.passes) << r.choice;
  }
  PleatLayout l;
  // 0 and 10 lie just outside the lowest and highest choices in the table and must be refused.
  EXPECT_FALSE(PleatLayoutOf(0, l));
  EXPECT_FALSE(PleatLayoutOf(10, l));
}

}  // namespace
}  // namespace drafting
