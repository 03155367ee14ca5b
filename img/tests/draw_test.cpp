// Pictures meet the window system: CImage::Draw paints into a window of this
// test program and the pixels are read back through the platform layer, and
// CImage::Create reads a bitmap the program drew.  Both only work when the
// program and the library share one copy of the platform layer.
#include <gtest/gtest.h>

#include "img/tests/img_fixtures.h"
#include "platform/ui/gdi.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"

namespace {

namespace ui = platform::ui;
using img_test::Pattern;
using img_test::SameBytes;
using img_test::Solid;

class DrawIntoWindow : public testing::Test {
 protected:
  void SetUp() override {
    ui::WindowClassRegister("ImgDrawTest", ui::WindowProcDefault);
    window_ = ui::WindowCreate("ImgDrawTest", "", ui::Rect{0, 0, 320, 240});
    ASSERT_NE(window_, 0u);
    ui::WindowShow(window_, ui::SW_SHOW);
    dc_ = ui::WindowDcGet(window_);
    ASSERT_NE(dc_, 0u);
    const ui::Rect all{0, 0, 320, 240};
    ui::FillRect(dc_, all, ui::StockObjectGet(ui::StockObject::WhiteBrush));
  }
  void TearDown() override {
    ui::WindowDcRelease(window_, dc_);
    ui::WindowDestroy(window_);
  }

  // The window's pixel as blue, green, red.
  void ExpectPixel(int x, int y, int b, int g, int r) {
    const ui::ColorRef c = ui::PixelGet(dc_, x, y);
    EXPECT_EQ(ui::RgbBlue(c), b) << x << "," << y;
    EXPECT_EQ(ui::RgbGreen(c), g) << x << "," << y;
    EXPECT_EQ(ui::RgbRed(c), r) << x << "," << y;
  }

  ui::Hwnd window_ = 0;
  ui::Hdc dc_ = 0;
};

TEST_F(DrawIntoWindow, UnstretchedDrawPutsEveryPixelInPlace) {
  const CPixelArray pixels = Pattern(23, 11);
  CImage image;
  ASSERT_TRUE(image.Create(pixels));
  RECT dest{40, 30, 63, 41};
  image.Draw(dc_, &dest, nullptr);
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 23; ++c)
      ExpectPixel(40 + c, 30 + r, pixels.GetB(r, c), pixels.GetG(r, c), pixels.GetR(r, c));
  ExpectPixel(39, 30, 255, 255, 255);
  ExpectPixel(63, 41, 255, 255, 255);
}

TEST_F(DrawIntoWindow, SourceRectangleIsStretchedIntoTheDestination) {
  // Four blocks of 10 x 10 in four colours; the right half is drawn 4 times
  // as large.
  CPixelArray pixels = Solid(20, 20, 255, 0, 0);
  pixels.CopyPixel(0, 10, Solid(10, 10, 0, 255, 0));
  pixels.CopyPixel(10, 0, Solid(10, 10, 0, 0, 255));
  pixels.CopyPixel(10, 10, Solid(10, 10, 0, 255, 255));
  CImage image;
  ASSERT_TRUE(image.Create(pixels));
  RECT source{10, 0, 20, 20};
  RECT dest{100, 50, 140, 130};
  image.Draw(dc_, &dest, &source);
  ExpectPixel(110, 60, 0, 255, 0);     // the top right block
  ExpectPixel(130, 110, 0, 255, 255);  // the bottom right block
  ExpectPixel(99, 60, 255, 255, 255);
  ExpectPixel(140, 60, 255, 255, 255);
  // A shrinking draw of the whole picture averages: a uniform block stays.
  RECT small{200, 10, 210, 20};
  image.Draw(dc_, &small, nullptr);
  ExpectPixel(201, 11, 255, 0, 0);
  ExpectPixel(208, 18, 0, 255, 255);
}

TEST_F(DrawIntoWindow, NothingIsDrawnWithoutContextOrPixels) {
  CImage empty;
  RECT dest{0, 0, 50, 50};
  empty.Draw(dc_, &dest, nullptr);
  ExpectPixel(10, 10, 255, 255, 255);
  CImage image;
  ASSERT_TRUE(image.Create(Solid(4, 4, 0, 0, 0)));
  image.Draw(0, &dest, nullptr);
  ExpectPixel(1, 1, 255, 255, 255);
}

TEST(CreateFromBitmap, ReadsTheTopLeftOfTheBitmapUpright) {
  const ui::Hgdi bitmap = ui::BitmapCreate(40, 30);
  ASSERT_NE(bitmap, 0u);
  const ui::Hdc dc = ui::MemoryDcCreate();
  ui::ObjectSelect(dc, bitmap);
  const ui::Hgdi blue = ui::BrushCreate(ui::Rgb(0, 0, 255));
  ui::FillRect(dc, ui::Rect{0, 0, 40, 30}, ui::StockObjectGet(ui::StockObject::WhiteBrush));
  ui::FillRect(dc, ui::Rect{0, 0, 5, 3}, blue);  // the top-left corner
  ui::PixelSet(dc, 9, 7, ui::Rgb(10, 20, 30));

  CImage image;
  RECT rect{100, 100, 112, 110};  // its left and top are no offset
  ASSERT_TRUE(image.Create(dc, &rect, bitmap));
  EXPECT_TRUE(image.IsLoad());
  EXPECT_EQ(image.GetWidth(), 12);
  EXPECT_EQ(image.GetHeight(), 10);
  EXPECT_EQ(image.GetB(0, 0), 255);
  EXPECT_EQ(image.GetR(0, 0), 0);
  EXPECT_EQ(image.GetB(2, 4), 255);
  EXPECT_EQ(image.GetB(3, 0), 255) << "below the blue block: white";
  EXPECT_EQ(image.GetR(3, 0), 255);
  EXPECT_EQ(image.GetR(7, 9), 10);
  EXPECT_EQ(image.GetG(7, 9), 20);
  EXPECT_EQ(image.GetB(7, 9), 30);

  const CPixelArray before = Pattern(3, 3);
  CImage kept;
  ASSERT_TRUE(kept.Create(before));
  RECT tooLarge{0, 0, 41, 30};
  RECT empty{5, 5, 5, 9};
  EXPECT_FALSE(kept.Create(dc, &tooLarge, bitmap));
  EXPECT_FALSE(kept.Create(dc, &empty, bitmap));
  EXPECT_FALSE(kept.Create(dc, nullptr, bitmap));
  EXPECT_FALSE(kept.Create(dc, &rect, ui::Hgdi{0}));
  CPixelArray after;
  ASSERT_TRUE(kept.GetPixel(after, nullptr));
  EXPECT_TRUE(SameBytes(after, before)) << "a failed capture leaves the picture";

  ui::DcDelete(dc);
  ui::ObjectDelete(bitmap);
  ui::ObjectDelete(blue);
}

}  // namespace
