// The arithmetic of the area pictures and prints: the box of two corners
// (raised to 0.1 a side), the picture scale that gives the longer side the
// asked size, the page-sized box offered around a point, and the remembered
// folders of the hatch table and the decorative lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "display/draw/dev_draw.h"
#include "display/tests/display_test_support.h"
#include "geometry/values/value_constructors.h"
#include "platform/folders.h"
#include "plot/decor/fringel_calls.h"
#include "plot/layout/print_area.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_lists.h"

namespace {

namespace fs = std::filesystem;

class PrintAreaTest : public disptest::DrawingTest {};

store::ValueHandle Corners(float ax, float ay, float bx, float by) {
  return store::ValueListCombine(geometry::PointValueMake(ax, ay),
                                 geometry::PointValueMake(bx, by));
}

TEST_F(PrintAreaTest, PictureSizeOfABox) {
  ASSERT_EQ(store::UnitScale(), 1.0f) << "centimetres";
  struct Case {
    const char* name;
    float ax, ay, bx, by, size;
    double width, height;
  } cases[] = {
      {"20 x 10 at 24000", 30, 5, 10, -5, 24000, 24000, 12000},
      {"two points on one horizontal line: 0.1 high", 0, 3, 8, 3, 24000, 24000, 300},
      {"one point: 0.1 square", 2, 2, 2, 2, 500, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot::AreaBox box;
    ASSERT_TRUE(plot::AreaBoxOf(Corners(c.ax, c.ay, c.bx, c.by), &box));
    const double scale = plot::EmfScale(box, c.size);
    EXPECT_NEAR(std::trunc(box.Width() * scale + 1e-6), c.width, 1e-6);
    EXPECT_NEAR(std::trunc(box.Height() * scale + 1e-6), c.height, 1e-6);
  }
  plot::AreaBox box;
  EXPECT_FALSE(plot::AreaBoxOf(store::ValueListCombine(geometry::PointValueMake(1, 1)), &box));
  EXPECT_FALSE(plot::AreaBoxOf(
      store::ValueListCombine(geometry::PointValueMake(1, 1), geometry::PointValueMake(2, 2),
                              geometry::PointValueMake(3, 3)),
      &box));
}

TEST_F(PrintAreaTest, OfferedBoxIsOnePageAtRealSizeCentredOnThePoint) {
  const plot::AreaBox box = plot::PickedAreaDefault(50, 40, 210, 297, 1.0f);
  EXPECT_NEAR(box.Width(), 21.0, 1e-9);
  EXPECT_NEAR(box.Height(), 29.7, 1e-9);
  EXPECT_NEAR((box.left + box.right) / 2, 50, 1e-9);
  EXPECT_NEAR((box.bottom + box.top) / 2, 40, 1e-9);
  // Millimetres as the unit: ten times the numbers.
  const plot::AreaBox mm = plot::PickedAreaDefault(0, 0, 210, 297, 10.0f);
  EXPECT_NEAR(mm.Width(), 210.0, 1e-9);
}

class FolderSettingTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    program_ = folder_ + "/program";
    fs::create_directories(program_);
    std::ofstream(program_ + "/HATCHING.HTP") << "table";
    std::ofstream(program_ + "/101.FGR") << "register";
    std::ofstream(program_ + "/ZIGZAG.FGL") << "pattern";
    std::ofstream(program_ + "/other.txt") << "not a table";
    ASSERT_EQ(platform::FoldersStart(program_, folder_ + "/work", folder_ + "/settings"), "");
    plot::FringelCallsReset();
    display::DevDrawReset();
  }
  void TearDown() override {
    plot::FringelCallsReset();
    display::DevDrawReset();
    platform::FoldersReset();
    DrawingTest::TearDown();
  }
  std::string program_;
};

TEST_F(FolderSettingTest, PerUserFoldersFilledOnFirstUseThenTheChosenOneRemembered) {
  const std::string settings = folder_ + "/settings";
  EXPECT_EQ(plot::HatchFolderGet(), settings + "/hatching/");
  EXPECT_TRUE(fs::exists(settings + "/hatching/HATCHING.HTP"));
  EXPECT_FALSE(fs::exists(settings + "/hatching/101.FGR"));
  EXPECT_EQ(display::FringeFolderGet(), settings + "/fringe/");
  EXPECT_TRUE(fs::exists(settings + "/fringe/101.FGR"));
  EXPECT_TRUE(fs::exists(settings + "/fringe/ZIGZAG.FGL"));
  EXPECT_FALSE(fs::exists(settings + "/fringe/other.txt"));

  // A chosen folder is written to the settings folder (never the read-only
  // program folder): 80 bytes of text and a closing short.
  ASSERT_EQ(plot::FringelFolderSave(plot::kFolderHatch, folder_ + "/tables"), 0);
  EXPECT_EQ(fs::file_size(settings + "/$hatcdir.par"), 82u);
  EXPECT_FALSE(fs::exists(program_ + "/$hatcdir.par"));
  plot::FringelCallsReset();
  EXPECT_EQ(plot::HatchFolderGet(), folder_ + "/tables/");
}

}  // namespace
