// `Form1`: the window with the workbook path and the sheet name, compared
// with its reviewed picture (celmacro/tests/data/form1.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "celmacro/form1.h"
#include "celmacro/tests/test_helpers.h"
#include "platform/ui/gdi.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"

namespace celmacro {
namespace {

namespace ui = platform::ui;

// Drives a real Form1 window and judges it by its pixels. The fixture loads the form before each
// test and unloads it afterwards. One test saves the window buffer as a PNG and counts the pixels
// that differ from a reference picture; the other reads the window's DC to see where a long text
// lands. Pixels serves the first: it draws a picture file into a memory bitmap and returns the
// colours row by row, or an empty vector, with size left untouched, when the picture does not
// load.
std::vector<ui::ColorRef> Pixels(const std::string& path, ui::Size* size) {
  std::vector<ui::ColorRef> px;
  const ui::Hgdi picture = ui::PictureLoad(path);
  if (picture == 0) return px;
  *size = ui::PictureSize(picture);
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi bitmap = ui::BitmapCreate(size->cx, size->cy);
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  ui::PictureDraw(dc, picture, ui::Rect{0, 0, size->cx, size->cy});
  for (int y = 0; y < size->cy; ++y)
    for (int x = 0; x < size->cx; ++x) px.push_back(ui::PixelGet(dc, x, y));
  // By the GDI rule a bitmap must not be deleted while it is selected into a DC, so the old object
  // goes back first.
  ui::ObjectSelect(dc, old);
  ui::ObjectDelete(bitmap);
  ui::ObjectDelete(picture);
  ui::DcDelete(dc);
  return px;
}

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Form1Load(form_), 0u); }
  void TearDown() override { Form1Unload(form_); }
  Form1 form_;
  testing::TempFolder folder_;
};

TEST_F(Form1Test, ShowsTheWorkbookPathAndTheSheetName) {
  Form1TextSet(form_, Form1Box::Workbook, "/home/pattern/work/ZORDAL3.xlsx");
  Form1TextSet(form_, Form1Box::Worksheet, "寸法表 Size list");
  EXPECT_EQ(Form1TextGet(form_, Form1Box::Workbook), "/home/pattern/work/ZORDAL3.xlsx");
  EXPECT_EQ(Form1TextGet(form_, Form1Box::Worksheet), "寸法表 Size list");
  const std::string shot = folder_ / "form1.png";
  ASSERT_EQ(ui::WindowBufferSave(form_.hwnd, shot), 0);
  const std::filesystem::path reference = std::filesystem::path(QUELMAR_TEST_DATA) / "form1.png";
  // With this variable set, whatever its value, the new shot becomes the reference and the test is
  // skipped, so a run that compares nothing does not count as a pass.
  if (std::getenv("QUELMAR_UPDATE_REFERENCE") != nullptr) {
    std::filesystem::create_directories(reference.parent_path());
    std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written: " << reference;
  }
  ui::Size expectedSize, actualSize;
  const auto expected = Pixels(reference.string(), &expectedSize);
  ASSERT_FALSE(expected.empty()) << "no reference picture at " << reference;
  const auto actual = Pixels(shot, &actualSize);
  // Equal sizes make both vectors equally long, so the loop below can index them with the same i.
  ASSERT_EQ(actualSize, expectedSize);
  size_t differing = 0;
  for (size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i];
  // Glyphs may move by a pixel with another font build; the frame may not.
  EXPECT_LE(differing, 300u);
}

TEST_F(Form1Test, LongTextsStayInsideTheirBoxes) {
  const ui::Rect box = Form1BoxRect(Form1Box::Workbook);
  Form1TextSet(form_, Form1Box::Workbook, std::string(400, 'W'));
  const ui::Hdc dc = ui::WindowDcGet(form_.hwnd);
  // Right of the box the window's face colour is untouched by the text.
  int dark = 0;
  // Colour 0 is pure black, the measure of drawn text here; the first two columns right of the box
  // are not counted.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.right + 2; x < kForm1Width; ++x) dark += ui::PixelGet(dc, x, y) == 0;
  // Inside the box the text is drawn.
  int inked = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) inked += ui::PixelGet(dc, x, y) == 0;
  ui::WindowDcRelease(form_.hwnd, dc);
  EXPECT_EQ(dark, 0);
  EXPECT_GT(inked, 100);
}

}  // namespace
}  // namespace celmacro
