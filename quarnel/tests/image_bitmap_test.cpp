// Pictures loaded as packed bitmap blocks: the header and the top-down
// padded rows of a file made by the test, in each format, its size query,
// the block stretched (whole and in part) into a memory context, and blocks
// of other layouts painted the right way up.
#include "quarnel/image_bitmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/ui/bgr_picture.h"
#include "platform/ui/gdi.h"

namespace {

namespace ui = platform::ui;

// 18 x 48 pixels: bands of 16 rows, red on top, green in the middle, blue
// at the bottom, and a white block of 8 x 8 in the top-right corner. Rows of
// 54 bytes are padded to 56 in a block.
constexpr int kW = 18, kH = 48;
std::vector<unsigned char> Rows() {
  std::vector<unsigned char> rows(size_t(kW) * kH * 3, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = &rows[(size_t(y) * kW + x) * 3];
      p[2 - y / 16] = 255;  // blue, green, red order: red is byte 2
      if (x >= 10 && y < 8) p[0] = p[1] = p[2] = 255;
    }
  return rows;
}

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string TempPath(const std::string& ext) {
  return (std::filesystem::temp_directory_path() /
          ("quarnel-dib-" + std::to_string(getpid()) + "." + ext))
      .string();
}

TEST(ImageBitmap, FilesBecomePackedBlocks) {
  const std::vector<unsigned char> rows = Rows();
  struct Format {
    ui::PictureFileFormat format;
    std::string ext;
    bool exact;  // JPEG only keeps colours near
  };
  for (const Format& f : {Format{ui::PictureFileFormat::Bmp, "bmp", true},
                          Format{ui::PictureFileFormat::Tiff, "tif", true},
                          Format{ui::PictureFileFormat::Jpeg, "jpg", false}}) {
    SCOPED_TRACE(f.ext);
    const std::string path = TempPath(f.ext);
    ASSERT_TRUE(
        ui::PictureFileEncode(path, f.format, ui::BgrRows{rows.data(), kW, kH}, 150, 150, 100));
    int w = 0, h = 0;
    EXPECT_NE(quarnel::DllImgJpgRect(0, path.c_str(), &w, &h), 0);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    const quarnel::ImageHandle image = quarnel::DllImgTiffLoad(0, path.c_str());
    ASSERT_NE(image, 0);
    const auto block = static_cast<platform::MemHandle>(image);
    ASSERT_EQ(platform::MemMovableSize(block), 40u + kH * 56);
    const auto* p = static_cast<const unsigned char*>(platform::MemMovableLock(block));
    EXPECT_EQ(Le32(p), 40u);
    EXPECT_EQ(Le32(p + 4), uint32_t(kW));
    EXPECT_EQ(int32_t(Le32(p + 8)), -kH);  // rows from the top down
    EXPECT_EQ(p[14], 24);
    EXPECT_EQ(Le32(p + 24), 5906u);  // 150 dots an inch in dots a metre
    // The first stored row is the picture's top (red), the last its bottom.
    const int tolerance = f.exact ? 0 : 40;
    EXPECT_NEAR(p[40 + 2], 255, tolerance);
    EXPECT_NEAR(p[40 + 0], 0, tolerance);
    EXPECT_NEAR(p[40 + (kH - 1) * 56 + 0], 255, tolerance);
    EXPECT_NEAR(p[40 + (kH - 1) * 56 + 2], 0, tolerance);
    platform::MemMovableUnlock(block);

    // Stretched to twice the size, whole and from the white block alone.
    const ui::Hdc dc = ui::MemoryDcCreate();
    const ui::Hgdi bitmap = ui::BitmapCreate(2 * kW, 2 * kH);
    const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
    EXPECT_EQ(quarnel::DllImgBmpDisplay(0, dc, image, 0, 0, 0, 2 * kW, 2 * kH, 0, 0, 0, 0), 0);
    EXPECT_NEAR(ui::PixelGet(dc, 4, 90) >> 16 & 255, 255, tolerance);  // bottom blue
    EXPECT_NEAR(ui::PixelGet(dc, 4, 90) & 255, 0, tolerance);
    EXPECT_NEAR(ui::PixelGet(dc, 4, 10) & 255, 255, tolerance);  // top red
    EXPECT_NEAR(ui::PixelGet(dc, 4, 10) >> 16 & 255, 0, tolerance);
    EXPECT_EQ(quarnel::DllImgBmpDisplay(0, dc, image, 0, 0, 0, 2 * kW, 2 * kH, 10, 0, 18, 8), 0);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(ui::PixelGet(dc, kW, kH) >> (8 * channel) & 255, 255, tolerance);
    ui::ObjectSelect(dc, old);
    ui::ObjectDelete(bitmap);
    ui::DcDelete(dc);

    EXPECT_EQ(quarnel::DllImgBmpFree(0, image), 0);
    EXPECT_EQ(quarnel::DllImgBmpFree(0, image), 1);  // gone
    std::filesystem::remove(path);
  }
}

// A block written by another program: rows from the bottom up, 8 bits a
// pixel with a colour table; both stretch the right way up.
TEST(ImageBitmap, BottomUpAndPaletteBlocksPaint) {
  for (const int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    const int w = 3, h = 2;
    const size_t stride = bits == 8 ? 4 : 12;
    const size_t table = bits == 8 ? 256 * 4 : 0;
    const platform::MemHandle block = platform::MemMovableAlloc(1, 40 + table + stride * h);
    auto* p = static_cast<unsigned char*>(platform::MemMovableLock(block));
    const uint32_t header[4] = {40, uint32_t(w), uint32_t(h), 1u | uint32_t(bits) << 16};
    for (int i = 0; i < 4; ++i)
      for (int b = 0; b < 4; ++b) p[4 * i + b] = static_cast<unsigned char>(header[i] >> (8 * b));
    unsigned char* rows = p + 40 + table;
    if (bits == 8) {
      p[40 + 4 * 1 + 2] = 255;  // colour 1: red; colour 2: blue
      p[40 + 4 * 2 + 0] = 255;
      for (int x = 0; x < w; ++x) rows[x] = 2, rows[stride + x] = 1;  // bottom blue, top red
    } else {
      for (int x = 0; x < w; ++x) rows[3 * x] = 255, rows[stride + 3 * x + 2] = 255;
    }
    platform::MemMovableUnlock(block);
    const ui::Hdc dc = ui::MemoryDcCreate();
    const ui::Hgdi bitmap = ui::BitmapCreate(w, h);
    const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
    EXPECT_EQ(quarnel::DllImgBmpDisplay(0, dc, static_cast<quarnel::ImageHandle>(block), 0, 0, 0, w,
                                        h, 0, 0, 0, 0),
              0);
    EXPECT_EQ(ui::PixelGet(dc, 1, 0) & 0xFFFFFF, 0x0000FFu);  // top red
    EXPECT_EQ(ui::PixelGet(dc, 1, 1) & 0xFFFFFF, 0xFF0000u);  // bottom blue
    ui::ObjectSelect(dc, old);
    ui::ObjectDelete(bitmap);
    ui::DcDelete(dc);
    platform::MemMovableFree(block);
  }
}

// Blocks in the screen's 32 bits: the same picture as the 24-bit block,
// rows of four bytes a pixel without padding, which a bitmap can share
// while the block stays locked; a 24-bit block has no such rows.
TEST(ImageBitmap, ScreenDepthBlocksShareTheirRows) {
  const std::vector<unsigned char> rows = Rows();
  const std::string path = TempPath("bmp");
  ASSERT_TRUE(ui::PictureFileEncode(path, ui::PictureFileFormat::Bmp,
                                    ui::BgrRows{rows.data(), kW, kH}, 150, 150, 100));
  const quarnel::ImageHandle wide =
      quarnel::DllImgBmpLoad(0, path.c_str(), quarnel::DibDepth::Bits32);
  const quarnel::ImageHandle narrow = quarnel::DllImgBmpLoad(0, path.c_str());
  ASSERT_NE(wide, 0);
  ASSERT_NE(narrow, 0);
  const auto block = static_cast<platform::MemHandle>(wide);
  ASSERT_EQ(platform::MemMovableSize(block), 40u + kW * kH * 4);
  const auto* p = static_cast<const unsigned char*>(platform::MemMovableLock(block));
  EXPECT_EQ(int32_t(Le32(p + 8)), -kH);
  EXPECT_EQ(p[14], 32);
  EXPECT_EQ(Le32(p + 20), uint32_t(kW * kH * 4));
  EXPECT_EQ(Le32(p + 24), 5906u);
  platform::MemMovableUnlock(block);

  int w = 0, h = 0;
  unsigned char* shared = quarnel::DibScreenRowsLock(wide, &w, &h);
  ASSERT_EQ(shared, p + 40);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(platform::MemMovableLockCount(block), 1);
  // Top-left red, the white block at the top right, bottom-left blue.
  EXPECT_EQ(std::vector<unsigned char>(shared, shared + 4),
            (std::vector<unsigned char>{0, 0, 255, 255}));
  const unsigned char* white = shared + 4 * 12;
  EXPECT_EQ(std::vector<unsigned char>(white, white + 4), (std::vector<unsigned char>(4, 255)));
  const unsigned char* bottom = shared + size_t(kH - 1) * kW * 4;
  EXPECT_EQ(std::vector<unsigned char>(bottom, bottom + 4),
            (std::vector<unsigned char>{255, 0, 0, 255}));
  quarnel::DibUnlock(wide);
  EXPECT_EQ(platform::MemMovableLockCount(block), 0);
  EXPECT_EQ(quarnel::DibScreenRowsLock(narrow, &w, &h), nullptr);
  EXPECT_EQ(platform::MemMovableLockCount(static_cast<platform::MemHandle>(narrow)), 0);

  // Both paint the same pixels.
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi bitmap = ui::BitmapCreate(2 * kW, 2 * kH);
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  std::vector<ui::ColorRef> painted[2];
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(quarnel::DllImgBmpDisplay(0, dc, i == 0 ? wide : narrow, 0, 0, 0, 2 * kW, 2 * kH, 3,
                                        5, 17, 40),
              0);
    for (int y = 0; y < 2 * kH; ++y)
      for (int x = 0; x < 2 * kW; ++x) painted[i].push_back(ui::PixelGet(dc, x, y));
  }
  EXPECT_EQ(painted[0], painted[1]);
  ui::ObjectSelect(dc, old);
  ui::ObjectDelete(bitmap);
  ui::DcDelete(dc);
  quarnel::DllImgBmpFree(0, wide);
  quarnel::DllImgBmpFree(0, narrow);
  std::filesystem::remove(path);
}

TEST(ImageBitmap, MissingOrForeignFilesGiveNothing) {
  const std::string text = TempPath("jpg");
  {
    FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  for (const std::string& path : {text, TempPath("none.bmp")}) {
    int w = 7, h = 7;
    EXPECT_EQ(quarnel::DllImgBmpRect(0, path.c_str(), &w, &h), 0) << path;
    EXPECT_EQ(w, 7);
    EXPECT_EQ(quarnel::DllImgJpgLoad(0, path.c_str()), 0) << path;
  }
  std::filesystem::remove(text);
  // A block that holds no bitmap header is not painted.
  const platform::MemHandle junk = platform::MemMovableAlloc(1, 16);
  EXPECT_EQ(quarnel::DllImgBmpDisplay(0, 0, static_cast<quarnel::ImageHandle>(junk), 0, 0, 0, 9, 9,
                                      0, 0, 0, 0),
            1);
  platform::MemMovableFree(junk);
}

}  // namespace
