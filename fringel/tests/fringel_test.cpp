// The library as the main program meets it: loaded by its path with every
// export found by name, the parameter block it takes, and the decorative
// lines of the program folder drawn through it (a damaged block draws
// nothing).
#include "fringel/fringel.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fringel_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/test_support.h"

namespace {

namespace ui = platform::ui;
using fringel_test::Canvas;

// Finds the library's exports by name, passes them parameter blocks and reads pixels back from a
// white canvas to see what was drawn. A block refers to its points and name buffer by pointer, so
// both must outlive the call. The later tests call FringelDraw directly and share a fixture that
// builds blocks with a line colour of their own, which separates normal drawing from the red line
// of an unregistered id and from no drawing at all.
TEST(FringelLibrary, EveryExportIsFoundByNameAndTakesTheBlock) {
  void* library = dlopen(QUELMAR_FRINGEL_LIBRARY, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  using Export = int32_t(FringelParamBlock*);
  for (const char* name :
       {"HatchingDraw", "HatchingPick", "HatchingSelect", "HatchingTableMake", "FringelDraw",
        "FringelIsEnable", "FringelPaternMake", "FringelRegister", "FringelSelect"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  // Hatching through the loaded library, as the program draws.
  Canvas canvas(40, 40);
  const int32_t square[] = {0, 0, 30, 0, 30, 30, 0, 30};
  FringelParamBlock b = fringel::BlockMake();
  EXPECT_EQ(b.size, static_cast<int32_t>(sizeof(FringelParamBlock)));
  b.dc = canvas.Dc();
  b.pointCount = 4;
  b.points = square;
  b.xType = 1;
  b.xWidth = 1;
  b.xSpacing = 10;
  b.xFactor = 1.0;
  auto* draw = reinterpret_cast<Export*>(dlsym(library, "HatchingDraw"));
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw(&b), 1);
  // Lines run every 10 pixels: row 10 is crossed over x 0 to 29, which gives 30 pixels, and row 15
  // lies between two lines.
  EXPECT_EQ(canvas.RowCount(10, ui::Rgb(0, 0, 0)), 30);
  EXPECT_EQ(canvas.RowCount(15, ui::Rgb(0, 0, 0)), 0);
  // The rectangle spans y 9 to 11 and so takes in the line at y 10.
  const int32_t pick[4] = {5, 9, 8, 11};
  b.pickRect = pick;
  EXPECT_EQ(reinterpret_cast<Export*>(dlsym(library, "HatchingPick"))(&b), 1);
  EXPECT_EQ(b.hitFlag, 1);
  // A block without a name buffer is refused.
  EXPECT_EQ(reinterpret_cast<Export*>(dlsym(library, "FringelDraw"))(&b), 0);
  // The starter lines of the program folder, drawn on a clean canvas.
  Canvas line(100, 60);
  const int32_t path[] = {5, 30, 95, 30};
  char name[fringel::kNameBytes] = {};
  FringelParamBlock d = fringel::BlockMake();
  const std::string folder = std::string(QUELMAR_BIN_DIR) + "/";
  folder.copy(d.folder, folder.size());
  d.nameBuffer = name;
  d.dc = line.Dc();
  d.pointCount = 2;
  d.points = path;
  d.sizeAlong = 100;
  d.sizeAcross = 100;
  auto* isEnable = reinterpret_cast<Export*>(dlsym(library, "FringelIsEnable"));
  auto* decorDraw = reinterpret_cast<Export*>(dlsym(library, "FringelDraw"));
  for (int32_t id = 101; id <= 110; ++id) {
    d.lineId = id;
    EXPECT_EQ(isEnable(&d), 1) << id;
    EXPECT_EQ(decorDraw(&d), 1) << id;
  }
  // The path is 90 pixels long, so the ten drawings together must cover more than one plain
  // one-pixel line would.
  EXPECT_GT(line.Count(ui::Rgb(0, 0, 0)), 90);
  d.lineId = 111;
  EXPECT_EQ(isEnable(&d), 0);
  dlclose(library);
}

class FringelDrawTest : public ::testing::Test {
 protected:
  // Stores points.data() without copying, so the vector must outlive the block. The count is given
  // apart from the vector, which lets a test state one that does not match.
  FringelParamBlock Block(const std::vector<int32_t>& points, int32_t count) {
    FringelParamBlock block = fringel::BlockMake();
    block.lineRgb[0] = 200;
    block.lineRgb[1] = 10;
    block.lineRgb[2] = 20;
    block.lineId = 120;
    block.nameBuffer = name_;
    block.sizeAlong = 20;
    block.sizeAcross = 20;
    block.dc = canvas_.Dc();
    block.pointCount = count;
    block.points = points.data();
    return block;
  }
  int Coloured() { return canvas_.Count(ui::Rgb(200, 10, 20)); }

  char name_[fringel::kNameBytes] = {};
  Canvas canvas_{40, 20};
};

TEST_F(FringelDrawTest, AnUnregisteredLineIsDrawnInRedNotTheBlockColour) {
  const std::vector<int32_t> points = {2, 10, 30, 10};
  FringelParamBlock block = Block(points, 2);
  const std::string folder = ::testing::TempDir();
  folder.copy(block.folder, std::min<size_t>(folder.size(), fringel::kFolderBytes - 1));
  EXPECT_EQ(FringelDraw(&block), 0);
  EXPECT_EQ(Coloured(), 0);
  EXPECT_GT(canvas_.Count(ui::Rgb(255, 0, 0)), 10);
}

TEST_F(FringelDrawTest, DamagedBlocksDrawNothing) {
  const struct {
    const char* label;
    std::vector<int32_t> points;
    int32_t count;
  } cases[] = {
      {"one point", {2, 2}, 1},
      {"a negative count", {2, 2, 9, 9}, -3},
      {"a count beyond any drawing", {2, 2, 9, 9}, 1 << 30},
  };
  for (const auto& c : cases) {
    FringelParamBlock block = Block(c.points, c.count);
    // A count of 1 << 30 would lead far past the four values of the vector, so it has to be
    // refused before the points are read.
    EXPECT_EQ(FringelDraw(&block), 0) << c.label;
  }
  // Points and count are valid here, so the null pointer set next is the sole reason for the
  // refusal.
  const std::vector<int32_t> points = {2, 2, 9, 9};
  FringelParamBlock noPoints = Block(points, 2);
  noPoints.points = nullptr;
  EXPECT_EQ(FringelDraw(&noPoints), 0);
  EXPECT_EQ(FringelDraw(nullptr), 0);
  EXPECT_EQ(Coloured(), 0);
}

}  // namespace
