// CImage: loading whole or header only, damaged and oversized files, saving
// by format and extension with a resolution, pixel reads and writes by
// rectangle, turns, resizing and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "img/tests/img_fixtures.h"
#include "platform/tests/seeded_mutation.h"

namespace {

using img_test::FileStart;
using img_test::MaxDifference;
using img_test::Pattern;
using img_test::SameBytes;
using img_test::SaveArray;
using img_test::Solid;
using img_test::TestFolder;
using img_test::WriteBytes;

// Hands the picture back by value, so a test can use it as a temporary. A failed load is recorded
// with its path, but the test goes on.
CImage Loaded(const std::string& path) {
  CImage image;
  EXPECT_EQ(image.Load(path.c_str(), CLoadOption()), 1) << path;
  return image;
}

// The counterpart of Loaded for a picture that has no file: its path is empty and it has no
// resolution.
CImage Created(const CPixelArray& pixels) {
  CImage image;
  EXPECT_TRUE(image.Create(pixels));
  return image;
}

// Lowest byte first, as BMP stores its numbers: 2835 is 0x0B13 and gives 13 0B 00 00. The braces
// list the four characters one by one, so zero bytes stay in the string instead of ending it.
std::string Le32(std::uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}
// Keeps the two low bytes, so the value must be below 65536: 24 gives 18 00.
std::string Le16(std::uint32_t v) { return Le32(v).substr(0, 2); }

// A BMP header of a 24-bit picture of the given size, followed by `data`.
std::string BmpHeader(std::uint32_t width, std::uint32_t height, const std::string& data) {
  // The pixels start at byte 54, after a file header of 14 bytes and an information header of 40.
  // 2835 dots a metre is 72 dots an inch. The file size is worked out from the data really
  // present, while width and height are taken as given, so a header can announce far more pixels
  // than follow it.
  return "BM" + Le32(54 + static_cast<std::uint32_t>(data.size())) + Le32(0) + Le32(54) + Le32(40) +
         Le32(width) + Le32(height) + Le16(1) + Le16(24) + Le32(0) + Le32(0) + Le32(2835) +
         Le32(2835) + Le32(0) + Le32(0) + data;
}

TEST(ImageLoad, NullPathChangesNothing) {
  TestFolder dir;
  ASSERT_TRUE(SaveArray(Pattern(4, 3), dir / "a.bmp"));
  CImage image = Loaded(dir / "a.bmp");
  // -1 is given before the object is touched, so picture, path and width stay. A file that cannot
  // be read gives -2 instead and does empty the object, as the next test shows.
  EXPECT_EQ(image.Load(nullptr, CLoadOption()), -1);
  EXPECT_TRUE(image.IsLoad());
  EXPECT_EQ(std::string(image.GetFilePath()), dir / "a.bmp");
  EXPECT_EQ(image.GetWidth(), 4);
}

TEST(ImageLoad, FilesThatAreNoPictureOrTooLargeGiveMinusTwo) {
  TestFolder dir;
  // The contents are std::string because they may hold zero bytes. For cut.jpg the length 10 is
  // passed, or the text would end at its fifth byte. The two huge files announce 30,000,000,000
  // and 120,000,000,000 bytes of pixels and bring 64.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.bmp", ""},
      {"text.jpg", "this is not a picture\n"},
      {"cut.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)},
      {"huge.bmp", BmpHeader(100000, 100000, std::string(64, '\x7F'))},
      {"huge.ppm", "P6\n200000 200000\n255\n" + std::string(64, '\x7F')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    WriteBytes(path, c.bytes);
    // Starts with a 3 x 3 picture, so the checks below prove that a failed load drops the old
    // pixels and the old size.
    CImage image = Created(Pattern(3, 3));
    EXPECT_EQ(image.Load(path.c_str(), CLoadOption()), -2);
    EXPECT_FALSE(image.IsLoad());
    EXPECT_EQ(std::string(image.GetFilePath()), path) << "the path stays recorded";
    EXPECT_EQ(image.GetWidth(), 0) << "the info stays empty";
    CPixelArray out;
    EXPECT_FALSE(image.GetPixel(out, nullptr));
  }
  CImage image;
  EXPECT_EQ(image.Load((dir / "missing.bmp").c_str(), CLoadOption()), -2);
  // The program goes on: the same object loads a good file afterwards.
  ASSERT_TRUE(SaveArray(Pattern(5, 2), dir / "good.bmp"));
  // The object used here is the one whose load has just failed, which shows that a failure leaves
  // nothing behind that blocks the next load.
  EXPECT_EQ(image.Load((dir / "good.bmp").c_str(), CLoadOption()), 1);
  EXPECT_EQ(image.GetWidth(), 5);
}

TEST(ImageLoad, HeaderOnlyKnowsSizeAndResolutionButNoPixels) {
  TestFolder dir;
  ASSERT_TRUE(SaveArray(Solid(3000, 2000, 40, 80, 120), dir / "big.jpg", 72));
  CImage image;
  CLoadOption header;
  header.SetLoadOnlyHeader(true);
  ASSERT_EQ(image.Load((dir / "big.jpg").c_str(), header), 1);
  EXPECT_EQ(image.GetWidth(), 3000);
  EXPECT_EQ(image.GetHeight(), 2000);
  // IsLoad tells whether there are pixels, not whether Load succeeded: here Load gave 1 and IsLoad
  // is still false.
  EXPECT_FALSE(image.IsLoad());
  CImageInfo info;
  EXPECT_TRUE(image.GetInfo(info));
  EXPECT_EQ(info.GetResolutionX(), 72);
  EXPECT_EQ(info.GetResolutionY(), 72);
  EXPECT_EQ(std::string(info.GetFileName()), dir / "big.jpg");
  CPixelArray out;
  EXPECT_FALSE(image.GetPixel(out, nullptr));
  EXPECT_EQ(image.Save((dir / "again.bmp").c_str(), CSaveOption()), -1) << "no pixels to save";

  // A header alone, without the pixels it announces, still gives the size.
  WriteBytes(dir / "huge.bmp", BmpHeader(20000, 12000, ""));
  // The file is 54 bytes long and announces 20000 x 12000 pixels, which would take 720,000,000
  // bytes. Reading the header must not depend on them; the full load of the same file does and is
  // refused.
  ASSERT_EQ(image.Load((dir / "huge.bmp").c_str(), header), 1);
  EXPECT_EQ(image.GetWidth(), 20000);
  EXPECT_EQ(image.Load((dir / "huge.bmp").c_str(), CLoadOption()), -2) << "no pixel data";
  EXPECT_EQ(image.Load((dir / "none.bmp").c_str(), header), -2);
}

// Seeded random damage to small BMP, JPEG, TIFF and PNG files for a few
// seconds, read header only and whole: each is refused (-2) or read with a
// size that the header gives. QUELMAR_MUTATION_SEED replays a run whose seed
// a failure printed.
// A 6 x 4 RGB PNG at 150 dpi, put together by hand (the picture writer has
// no PNG): signature, IHDR, pHYs (5906 dots a metre), one IDAT, IEND.
constexpr unsigned char kSmallPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x22,
    0x66, 0xd9, 0x14, 0x00, 0x00, 0x00, 0x09, 0x70, 0x48, 0x59, 0x73, 0x00, 0x00, 0x17, 0x12,
    0x00, 0x00, 0x17, 0x12, 0x01, 0x67, 0x9f, 0xd2, 0x52, 0x00, 0x00, 0x00, 0x44, 0x49, 0x44,
    0x41, 0x54, 0x78, 0xda, 0x0d, 0xc1, 0x31, 0x01, 0x00, 0x31, 0x08, 0x03, 0xc0, 0x28, 0xe9,
    0x8c, 0x88, 0x88, 0x60, 0x46, 0x49, 0x94, 0x30, 0x23, 0x22, 0x22, 0x98, 0xab, 0xa4, 0x12,
    0xfe, 0xef, 0x00, 0x20, 0x70, 0x12, 0x14, 0x6a, 0xa0, 0x45, 0x03, 0x3c, 0x41, 0x26, 0x4b,
    0xd4, 0xb0, 0x97, 0x06, 0xc4, 0x50, 0xa5, 0x7e, 0x3d, 0xf2, 0xea, 0x02, 0xae, 0xb0, 0xd2,
    0x2d, 0x7b, 0x7c, 0xd7, 0xef, 0x03, 0x4d, 0x29, 0x1d, 0x11, 0x29, 0x8e, 0x23, 0x52, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(ImageLoad, RandomlyDamagedHeadersAreReadOrRefused) {
  TestFolder dir;
  const uint64_t seed = mutationtest::Seed();
  // Adds the seed to the text of a failure anywhere below, so that the run can be repeated.
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  for (const char* name : {"good.bmp", "good.jpg", "good.tif", "good.png"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "good.png") {
      // Built from the two ends of the array, because the PNG holds zero bytes that would cut
      // short a string made from a pointer. It is loaded once undamaged: a broken fixture would be
      // refused in each round and the test would pass without reaching the PNG reader's later
      // steps.
      WriteBytes(dir / name, std::string(std::begin(kSmallPng), std::end(kSmallPng)));
      CImage good;
      ASSERT_EQ(good.Load((dir / name).c_str(), CLoadOption()), 1) << "the fixture itself loads";
      ASSERT_EQ(good.GetWidth(), 6);
    } else {
      ASSERT_TRUE(SaveArray(Pattern(24, 16), dir / name, 150));
    }
    // Skipping the four letters of "good" leaves the extension, so good.tif is damaged into
    // hostile.tif and the file keeps a name that fits its format.
    const std::string hostile = dir / (std::string("hostile") + (name + 4));
    // Four files at 0.75 seconds each make about three seconds in all. The lambda is run on the
    // damaged bytes, and the last argument lets the helper ask whether a check has already failed.
    const int rounds = mutationtest::ForSeconds(
        0.75, seed, mutationtest::FileRead(dir / name),
        [&](const mutationtest::Bytes& b) {
          mutationtest::FileWrite(hostile, b);
          CLoadOption header;
          header.SetLoadOnlyHeader(true);
          // A new object for each input, so a result cannot come from an earlier round. Within the
          // round it is used twice, which also tries a full load on top of a header-only one.
          CImage image;
          const int headerOnly = image.Load(hostile.c_str(), header);
          EXPECT_TRUE(headerOnly == 1 || headerOnly == -2) << headerOnly;
          if (headerOnly == 1) {
            // Zero is allowed here: the test asks for a size that is not negative, not for a
            // sensible one.
            EXPECT_GE(image.GetWidth(), 0);
            EXPECT_GE(image.GetHeight(), 0);
          }
          const int whole = image.Load(hostile.c_str(), CLoadOption());
          EXPECT_TRUE(whole == 1 || whole == -2) << whole;
        },
        [] { return ::testing::Test::HasFailure(); });
    // Without this the test would also pass if no damaged input had been tried.
    EXPECT_GT(rounds, 0);
  }
}

TEST(ImageSave, FormatByOptionOrExtension) {
  TestFolder dir;
  const CImage image = Created(Pattern(9, 7));
  // An explicit format wins over the extension, as x.jpg saved as BMP shows, and it needs no
  // extension at all, as z shows. By extension, upper and lower case count alike. "II*" is the
  // start of a TIFF with the low byte first.
  struct Case {
    ESaveFormat format;
    const char* name;
    int result;
    std::string magic;  // the file's first bytes; empty: no file written
  } cases[] = {
      {ESF_BY_EXTENSION, "A.JPEG", 1, "\xFF\xD8\xFF"},
      {ESF_BY_EXTENSION, "b.jpg", 1, "\xFF\xD8\xFF"},
      {ESF_BY_EXTENSION, "a.png", -1, ""},
      {ESF_BY_EXTENSION, "noextension", -1, ""},
      {ESF_BY_EXTENSION, "c.Bmp", 1, "BM"},
      {ESF_BY_EXTENSION, "d.tif", 1, "II*"},
      {ESF_BY_EXTENSION, "e.TIFF", 1, "II*"},
      {ESF_BY_EXTENSION, "f.ppm", 1, "P6"},
      {ESF_BMP, "x.jpg", 1, "BM"},
      {ESF_JPEG, "y.bmp", 1, "\xFF\xD8\xFF"},
      {ESF_TIFF, "z", 1, "II*"},
      {ESF_PPM, "w.tif", 1, "P6"},
      {ESF_KIT_FORMAT_29, "k29.jpg", -1, ""},
      {ESF_KIT_FORMAT_106, "k106.jpg", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSaveOption option;
    // SetFormat refuses ESF_BY_EXTENSION, so the default of a new option has to stand for it;
    // calling the setter here would fail the assertion.
    if (c.format != ESF_BY_EXTENSION) {
      ASSERT_TRUE(option.SetFormat(c.format));
    }
    const std::string path = dir / c.name;
    EXPECT_EQ(image.Save(path.c_str(), option), c.result);
    EXPECT_EQ(FileStart(path, c.magic.size()), c.magic);
    // A refused save must not leave an empty or half-written file at the path.
    if (c.magic.empty()) {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
  CSaveOption wide;
  // The option itself accepts 32 bits. The save refuses them, once the extension has chosen BMP.
  wide.SetBitsPerPixel(32);
  EXPECT_EQ(image.Save((dir / "wide.bmp").c_str(), wide), -1) << "a BMP holds no 32-bit depth";
  EXPECT_FALSE(std::filesystem::exists(dir / "wide.bmp"));
  EXPECT_EQ(image.Save(nullptr, CSaveOption()), -1);
  CImage empty;
  EXPECT_EQ(empty.Save((dir / "empty.bmp").c_str(), CSaveOption()), -1);
}

TEST(ImageSave, LosslessFormatsGiveTheBytesBack) {
  TestFolder dir;
  // 13 pixels take 39 bytes a row, which BMP pads to 40. A reader or writer that forgot the
  // padding byte would shift the rows, and the comparison would show it.
  const CPixelArray pixels = Pattern(13, 6);
  for (const char* name : {"r.bmp", "r.tif", "r.ppm"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SaveArray(pixels, dir / name));
    CPixelArray back;
    ASSERT_TRUE(Loaded(dir / name).GetPixel(back, nullptr));
    EXPECT_TRUE(SameBytes(back, pixels));
  }
  ASSERT_TRUE(SaveArray(Solid(16, 16, 30, 140, 220), dir / "r.jpg"));
  CPixelArray back;
  ASSERT_TRUE(Loaded(dir / "r.jpg").GetPixel(back, nullptr));
  // JPEG loses detail, so the bytes may differ a little. One uniform colour keeps the loss down to
  // rounding, for which a difference of 2 is allowed.
  EXPECT_LE(MaxDifference(back, Solid(16, 16, 30, 140, 220)), 2);
}

TEST(ImageSave, ResolutionIsWrittenAndKeptWithThePicture) {
  TestFolder dir;
  const CImage image = Created(Pattern(8, 8));
  CImageInfo info;
  image.GetInfo(info);
  EXPECT_EQ(info.GetResolutionX(), 0) << "a created picture has no resolution";
  CSaveOption option;
  // The two values differ so that swapped axes are noticed. BMP stores dots a metre: 60 an inch is
  // 2362.2, and the whole number 2362 comes back as 59.99, so the reader has to round to get 60
  // again.
  option.SetResolutionX(60);
  option.SetResolutionY(120);
  for (const char* name : {"s.jpg", "s.bmp", "s.tif"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(image.Save((dir / name).c_str(), option), 1);
    CImageInfo loaded;
    Loaded(dir / name).GetInfo(loaded);
    EXPECT_EQ(loaded.GetResolutionX(), 60);
    EXPECT_EQ(loaded.GetResolutionY(), 120);
  }
  // A later save without a resolution keeps the one given before.
  ASSERT_EQ(image.Save((dir / "later.bmp").c_str(), CSaveOption()), 1);
  CImageInfo later;
  Loaded(dir / "later.bmp").GetInfo(later);
  EXPECT_EQ(later.GetResolutionX(), 60);
  // So does a picture loaded from a file.
  const CImage fromFile = Loaded(dir / "s.tif");
  // The 120 has to pass from the TIFF through the loaded picture into a JPEG, with no resolution
  // set in the option.
  ASSERT_EQ(fromFile.Save((dir / "copy.jpg").c_str(), CSaveOption()), 1);
  CImageInfo copied;
  Loaded(dir / "copy.jpg").GetInfo(copied);
  EXPECT_EQ(copied.GetResolutionY(), 120);
}

TEST(ImagePixels, CreateThenGetPixelGivesTheSameBytesTopRowFirst) {
  const CPixelArray pixels = Pattern(11, 5);
  const CImage image = Created(pixels);
  EXPECT_TRUE(image.IsLoad());
  EXPECT_EQ(image.GetWidth(), 11);
  EXPECT_EQ(image.GetHeight(), 5);
  EXPECT_STREQ(image.GetFilePath(), "");
  CPixelArray out;
  ASSERT_TRUE(image.GetPixel(out, nullptr));
  EXPECT_TRUE(SameBytes(out, pixels));
  EXPECT_EQ(image.GetR(0, 0), pixels.GetR(0, 0));
  EXPECT_EQ(image.GetG(4, 10), pixels.GetG(4, 10));
  EXPECT_EQ(image.GetB(2, 3), pixels.GetB(2, 3));
  // Five rows are numbered 0 to 4, so row 5 is the first one outside. These getters check the
  // position and give 0.
  EXPECT_EQ(image.GetR(5, 0), 0) << "outside";
  EXPECT_EQ(image.GetB(0, -1), 0);
  CImage fromEmpty = Created(pixels);
  // Creating from an empty array fails and also drops the picture that was there, so a caller
  // cannot count on the old one after false.
  EXPECT_FALSE(fromEmpty.Create(CPixelArray()));
  EXPECT_FALSE(fromEmpty.IsLoad());
}

TEST(ImagePixels, TakePixelHandsThePictureOverAndEmptiesTheImage) {
  const CPixelArray pixels = Pattern(11, 5);
  CImage image = Created(pixels);
  // Begins with a picture of another size, to show that TakePixel replaces what the array held.
  CPixelArray out = Pattern(2, 2);
  ASSERT_TRUE(image.TakePixel(out));
  EXPECT_TRUE(SameBytes(out, pixels));
  EXPECT_FALSE(image.IsLoad());
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_FALSE(image.TakePixel(out)) << "nothing left to take";
  EXPECT_TRUE(SameBytes(out, pixels)) << "unchanged by the refusal";
}

TEST(ImagePixels, GetPixelRectangles) {
  const CPixelArray pixels = Pattern(10, 6);
  const CImage image = Created(pixels);
  // Right and bottom are exclusive, so 10 and 6 are the largest values allowed. Besides rectangles
  // that reach outside on one of the four sides, the refused ones are empty (4 to 4) or reversed
  // (6 to 5).
  struct Case {
    RECT rect;
    bool ok;
  } cases[] = {
      {{0, 0, 10, 6}, true},  {{3, 2, 7, 5}, true},   {{4, 0, 4, 6}, false},
      {{0, 3, 10, 3}, false}, {{-1, 0, 5, 5}, false}, {{0, -1, 5, 5}, false},
      {{0, 0, 11, 6}, false}, {{0, 0, 10, 7}, false}, {{6, 0, 5, 6}, false},
      {{0, 4, 10, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right
                                    << "," << c.rect.bottom);
    // Filled beforehand, because a refusal has to leave the caller's array as it was, and an empty
    // array would not show a change of its pixels.
    CPixelArray out = Pattern(1, 1);
    const CPixelArray before = out;
    ASSERT_EQ(image.GetPixel(out, &c.rect), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(SameBytes(out, before));
      continue;
    }
    CPixelArray expected;
    // The same rectangle cut straight from the source array is the yardstick; for 3, 2, 7, 5 it is
    // 4 pixels wide and 3 high.
    ASSERT_TRUE(pixels.GetPixelArray(c.rect, expected));
    EXPECT_TRUE(SameBytes(out, expected));
  }
}

TEST(ImagePixels, SetPixelRectangles) {
  const CPixelArray patch = Solid(3, 2, 1, 2, 3);
  // The rectangle must lie inside the picture and be exactly as large as the patch, 3 x 2. So 0,
  // 0, 4, 2 is refused although it fits the picture: the patch is neither stretched nor cut.
  struct Case {
    RECT rect;
    bool ok;
  } cases[] = {
      {{0, 0, 3, 2}, true},   {{7, 4, 10, 6}, true}, {{8, 4, 11, 6}, false}, {{7, 5, 10, 7}, false},
      {{-1, 0, 2, 2}, false}, {{0, 0, 4, 2}, false}, {{3, 2, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top);
    // A new picture for each case, so that a patch written by one case cannot hide the failure of
    // another.
    CImage image = Created(Pattern(10, 6));
    CPixelArray before;
    image.GetPixel(before, nullptr);
    ASSERT_EQ(image.SetPixel(patch, &c.rect), c.ok);
    CPixelArray after;
    image.GetPixel(after, nullptr);
    if (!c.ok) {
      EXPECT_TRUE(SameBytes(after, before));
      continue;
    }
    // CopyPixel takes the row first, hence top before left. It writes into `before`, which from
    // here on is the expected picture.
    EXPECT_TRUE(before.CopyPixel(c.rect.top, c.rect.left, patch));
    EXPECT_TRUE(SameBytes(after, before));
  }
  CImage image = Created(Pattern(10, 6));
  EXPECT_FALSE(image.SetPixel(patch, nullptr)) << "without a rectangle the sizes must match";
  // Without a rectangle the whole picture is meant, so an array of exactly 10 x 6 is accepted.
  EXPECT_TRUE(image.SetPixel(Solid(10, 6, 9, 9, 9), nullptr));
  EXPECT_EQ(image.GetG(5, 9), 9);
  EXPECT_FALSE(image.SetPixel(CPixelArray(), nullptr));
  CImage empty;
  EXPECT_FALSE(empty.SetPixel(patch, nullptr));
}

TEST(ImageRotate, QuarterTurnsMoveEveryPixelClockwise) {
  // Width and height differ, so a turn that forgets to swap them is noticed.
  const CPixelArray pixels = Pattern(5, 3);
  const int w = 5;
  const int h = 3;
  // Runs to four quarters because 360 degrees is a valid turn too; it must give the picture back
  // as it was.
  for (int quarters = 0; quarters <= 4; ++quarters) {
    SCOPED_TRACE(quarters * 90);
    CImage image = Created(pixels);
    ASSERT_TRUE(image.Rotate(quarters * 90));
    CPixelArray out;
    ASSERT_TRUE(image.GetPixel(out, nullptr));
    const bool swapped = quarters % 2 == 1;
    ASSERT_EQ(out.GetWidth(), swapped ? h : w);
    ASSERT_EQ(out.GetHeight(), swapped ? w : h);
    EXPECT_EQ(image.GetWidth(), out.GetWidth());
    for (int r = 0; r < out.GetHeight(); ++r) {
      for (int c = 0; c < out.GetWidth(); ++c) {
        // Where the pixel now at (r, c) was before the turn.
        int sr = r;
        int sc = c;
        // The formulas run from the new place back to the old one. After one quarter the pixel at
        // (0, 2) comes from (2 - 2, 0), so the top left corner has moved to the top right. After
        // three quarters (0, 0) comes from (0, 4), the old top right corner. Four quarters fall to
        // the default, where nothing moves.
        switch (quarters % 4) {
          case 1:
            sr = h - 1 - c;
            sc = r;
            break;
          case 2:
            sr = h - 1 - r;
            sc = w - 1 - c;
            break;
          case 3:
            sr = c;
            sc = w - 1 - r;
            break;
          default: break;
        }
        ASSERT_EQ(out.GetR(r, c), pixels.GetR(sr, sc)) << r << "," << c;
        ASSERT_EQ(out.GetB(r, c), pixels.GetB(sr, sc)) << r << "," << c;
      }
    }
  }
}

TEST(ImageRotate, RecordedAngle) {
  // A single turn must lie in 0 to 360. The turns add up, and a sum above 360 is brought back by
  // 360: 90 + 300 = 390 is recorded as 30. Exactly 360 stays 360. NaN needs a row of its own
  // because it compares false with both limits.
  struct Case {
    std::vector<double> turns;
    std::vector<bool> results;
    double angle;
  } cases[] = {
      {{90.7}, {true}, 90.7},
      {{90, 300}, {true, true}, 30},
      {{-1}, {false}, 0},
      {{361}, {false}, 0},
      {{360}, {true}, 360},
      {{180, 180}, {true, true}, 360},
      {{200, 200}, {true, true}, 40},
      {{std::nan("")}, {false}, 0},
  };
  for (const Case& c : cases) {
    CImage image = Created(Pattern(4, 4));
    for (size_t i = 0; i < c.turns.size(); ++i)
      EXPECT_EQ(image.Rotate(c.turns[i]), c.results[i]) << c.turns[i];
    // A refused turn adds nothing, so its rows expect 0.
    EXPECT_NEAR(image.GetAngle(), c.angle, 1e-9);
  }
  CImage fractional = Created(Pattern(6, 2));
  // The recorded angle and the pixels part here: 90.7 is recorded, while the 6 x 2 picture becomes
  // 2 x 6 as with exactly 90, without the larger canvas a slanted turn would need.
  ASSERT_TRUE(fractional.Rotate(90.7));
  EXPECT_EQ(fractional.GetWidth(), 2) << "turned by the whole 90 degrees only";
  EXPECT_EQ(fractional.GetHeight(), 6);
  CImage empty;
  EXPECT_FALSE(empty.Rotate(90));
  EXPECT_EQ(empty.GetAngle(), 0);
}

TEST(ImageRotate, OtherAnglesEnlargeTheCanvasWithBlackCorners) {
  CImage image = Created(Solid(40, 20, 200, 200, 200));
  ASSERT_TRUE(image.Rotate(30));
  // The bounding box of a 40 x 20 picture turned by 30 degrees: 44.6 x 37.3.
  EXPECT_NEAR(image.GetWidth(), 40 * std::cos(M_PI / 6) + 20 * std::sin(M_PI / 6), 2);
  EXPECT_NEAR(image.GetHeight(), 40 * std::sin(M_PI / 6) + 20 * std::cos(M_PI / 6), 2);
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  // The picture is 200 in all its channels, so a 0 in a corner can only be the fill around the
  // turned picture.
  for (auto [r, c] :
       {std::pair{0, 0}, std::pair{0, w - 1}, std::pair{h - 1, 0}, std::pair{h - 1, w - 1}}) {
    EXPECT_EQ(image.GetR(r, c), 0) << r << "," << c;
    EXPECT_EQ(image.GetB(r, c), 0) << r << "," << c;
  }
  EXPECT_EQ(image.GetG(h / 2, w / 2), 200) << "the picture itself keeps its colour";
}

TEST(ImageResize, ResamplesToTheNewSize) {
  CImage image = Created(Solid(40, 30, 10, 100, 250));
  // 17 x 9 does not divide 40 x 30 evenly, so pixels have to be mixed. With one uniform colour the
  // mixture is that colour again, apart from a rounding difference of 1.
  ASSERT_TRUE(image.Resize(17, 9));
  EXPECT_EQ(image.GetWidth(), 17);
  EXPECT_EQ(image.GetHeight(), 9);
  CPixelArray out;
  ASSERT_TRUE(image.GetPixel(out, nullptr));
  EXPECT_LE(MaxDifference(out, Solid(17, 9, 10, 100, 250)), 1);
  // This enlarges the 17 x 9 result of the first call, not the picture as created.
  ASSERT_TRUE(image.Resize(60, 50));
  EXPECT_EQ(image.GetHeight(), 50);
  EXPECT_FALSE(image.Resize(-1, 5));
  EXPECT_FALSE(image.Resize(5, 0));
  EXPECT_EQ(image.GetWidth(), 60) << "a refused resize changes nothing";
  CImage empty;
  EXPECT_FALSE(empty.Resize(5, 5));
}

TEST(ImageState, CopiesAreIndependentAndUnloadKeepsThePath) {
  TestFolder dir;
  ASSERT_TRUE(SaveArray(Pattern(6, 4), dir / "p.bmp", 150));
  CImage original = Loaded(dir / "p.bmp");
  ASSERT_TRUE(original.Rotate(90));
  // Copy constructor here and assignment further down are tried separately, as both have to carry
  // over path, angle, resolution and pixels.
  CImage copy(original);
  EXPECT_STREQ(copy.GetFilePath(), original.GetFilePath());
  EXPECT_EQ(copy.GetAngle(), 90);
  EXPECT_TRUE(copy.IsLoad());
  const RECT corner{0, 0, 1, 1};
  ASSERT_TRUE(copy.SetPixel(Solid(1, 1, 0, 0, 0), &corner));
  CPixelArray a;
  CPixelArray b;
  original.GetPixel(a, nullptr);
  copy.GetPixel(b, nullptr);
  EXPECT_FALSE(SameBytes(a, b)) << "writing the copy leaves the original alone";

  CImage assigned;
  assigned = original;
  CImageInfo info;
  assigned.GetInfo(info);
  EXPECT_EQ(info.GetResolutionX(), 150);
  // The file is 6 wide and 4 high; the quarter turn before the copy makes the width 4.
  EXPECT_EQ(info.GetWidth(), 4);

  // UnLoad gives up the pixels but keeps path and angle. Initialize, called afterwards, clears
  // those as well and sets the size to 0.
  original.UnLoad();
  EXPECT_FALSE(original.IsLoad());
  EXPECT_STREQ(original.GetFilePath(), (dir / "p.bmp").c_str());
  EXPECT_EQ(original.GetAngle(), 90);
  EXPECT_FALSE(original.GetPixel(a, nullptr));
  original.Initialize();
  EXPECT_STREQ(original.GetFilePath(), "");
  EXPECT_EQ(original.GetAngle(), 0);
  EXPECT_EQ(original.GetWidth(), 0);
}

}  // namespace
