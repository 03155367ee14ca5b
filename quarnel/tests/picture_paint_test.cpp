// Picture painting: a small two-colour BMP made by the test, painted
// stretched into a memory context with and without a clip rectangle.
#include "quarnel/picture_paint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/test_support.h"

namespace {

namespace ui = platform::ui;

// Checks the picture painters against real pixels. SetUp writes a solid red 4 x 4 bitmap to a
// temporary file, then selects a black 40 x 20 bitmap into the memory context the tests paint on.
// A test calls a painter with that file, compares its result code and reads single pixels back
// through Red. TearDown releases the handles and removes the file.
class PicturePaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time from sharing one
    // file.
    path_ = (std::filesystem::temp_directory_path() /
             ("quarnel-pic-" + std::to_string(getpid()) + ".bmp"))
                .string();
    const ui::Hdc dc = ui::MemoryDcCreate();
    const ui::Hgdi bitmap = ui::BitmapCreate(4, 4);
    const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
    const ui::Hgdi red = ui::BrushCreate(ui::Rgb(255, 0, 0));
    ui::FillRect(dc, ui::Rect{0, 0, 4, 4}, red);
    // Takes the bitmap out of the context before it is saved and deleted below.
    ui::ObjectSelect(dc, old);
    ASSERT_EQ(ui::BitmapSave(bitmap, path_), 0);
    ui::ObjectDelete(red);
    ui::ObjectDelete(bitmap);
    ui::DcDelete(dc);

    dc_ = ui::MemoryDcCreate();
    target_ = ui::BitmapCreate(40, 20);
    old_ = ui::ObjectSelect(dc_, target_);
    const ui::Hgdi black = ui::BrushCreate(ui::Rgb(0, 0, 0));
    // A black ground makes Red answer false wherever no painting has reached.
    ui::FillRect(dc_, ui::Rect{0, 0, 40, 20}, black);
    ui::ObjectDelete(black);
  }
  void TearDown() override {
    ui::ObjectSelect(dc_, old_);
    ui::ObjectDelete(target_);
    ui::DcDelete(dc_);
    std::filesystem::remove(path_);
  }

  bool Red(int x, int y) { return ui::PixelGet(dc_, x, y) == ui::Rgb(255, 0, 0); }

  std::string path_;
  ui::Hdc dc_ = 0;
  ui::Hgdi target_ = 0, old_ = 0;
};

TEST_F(PicturePaintTest, ClipRectangleLimitsThePainting) {
  const ui::Rect dest{0, 0, 40, 20};
  // The clip covers the left half of the target, so column 5 turns red while column 30 stays
  // black.
  EXPECT_EQ(quarnel::DllImgBmpPaint(0, dc_, path_.c_str(), &dest, 1, 1, ui::Rect{0, 0, 20, 20}), 0);
  EXPECT_TRUE(Red(5, 10));
  EXPECT_FALSE(Red(30, 10));
  // The clip is taken off again: a later painting reaches everywhere.
  EXPECT_EQ(quarnel::DllImgBmpPaint(0, dc_, path_.c_str(), &dest, 0, 1, ui::Rect{0, 0, 0, 0}), 0);
  EXPECT_TRUE(Red(30, 10));
}

TEST_F(PicturePaintTest, MissingFilesAndEmptyRectanglesPaintNothing) {
  // The second rectangle has left and right both at 10: it is 20 - 10 = 10 rows high but has no
  // width.
  const ui::Rect dest{0, 0, 40, 20}, empty{10, 10, 10, 20};
  const std::string missing = path_ + ".none";
  EXPECT_EQ(quarnel::DllImgJpgPaint(0, dc_, missing.c_str(), &dest, 1, 1, dest), 1);
  EXPECT_EQ(quarnel::DllImgEmfPaint(0, dc_, path_.c_str(), &empty, 1, 0, 0, 1, dest, 100), 1);
  EXPECT_FALSE(Red(10, 10));
}

}  // namespace
