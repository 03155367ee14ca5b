// Pictures as pixel rows: the resolution read from damaged and well-formed
// headers of each format, decoding of alpha, grey and palette pictures,
// the JPEG quality reaching the file, and rows painted into contexts (clip,
// recording, sources outside the picture).
#include <QImage>
#include <QImageWriter>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/picture_resolution.h"
#include "platform/tests/test_support.h"
#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/bgr_picture.h"
#include "platform/ui/record.h"

namespace platform::ui::testing {
namespace {

using Bytes = std::string;

// Be16 and Be32 put the high byte first, as JPEG and PNG do; Le16 and Le32 put the low byte first,
// as BMP and the "II" form of TIFF do. The 16-bit helpers expect v below 0x10000, which is why the
// 32-bit ones mask or shift each half before passing it on.
Bytes Be16(unsigned v) { return Bytes{char(v >> 8), char(v & 0xFF)}; }
Bytes Be32(unsigned v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }
Bytes Le16(unsigned v) { return Bytes{char(v & 0xFF), char(v >> 8)}; }
Bytes Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// Feeds bytes in memory to PictureResolutionRead through the reader callback it expects, so header
// cases need no files on disk.
detail::PictureResolution ResolutionOf(const Bytes& file) {
  const detail::ByteReader read = [&file](std::uint64_t offset, std::size_t size,
                                          unsigned char* out) {
    // Offset is tested before the subtraction, so file.size() - offset cannot wrap round. A stated
    // length near 4 GB is therefore refused rather than copied.
    if (offset > file.size() || size > file.size() - offset) return false;
    std::memcpy(out, file.data() + offset, size);
    return true;
  };
  return detail::PictureResolutionRead(read, file.size());
}

// A little-endian TIFF structure: the first directory right after the
// header, the rationals after the directory.  `ifdShift` moves the stated
// directory offset, `count` overrides the entry count.
Bytes Tiff(unsigned xNum, unsigned yNum, int unit, unsigned ifdShift = 0, int count = -1) {
  // A negative unit leaves the unit entry out altogether, which differs from unit 1, where the
  // entry is there and says "no unit".
  const unsigned entries = unit >= 0 ? 3 : 2;
  // Header 8, entry count 2, 12 bytes an entry, next-directory offset 4: the rationals start at 50
  // with three entries and at 38 with two. ifdShift and count leave this layout alone; they
  // falsify just the stated numbers.
  const unsigned rationals = 8 + 2 + entries * 12 + 4;
  auto entry = [](unsigned tag, unsigned type, unsigned n, const Bytes& value) {
    return Le16(tag) + Le16(type) + Le32(n) + value;
  };
  Bytes t = "II" + Le16(42) + Le32(8 + ifdShift);
  t += Le16(count >= 0 ? unsigned(count) : entries);
  t += entry(0x011A, 5, 1, Le32(rationals));
  t += entry(0x011B, 5, 1, Le32(rationals + 8));
  // A 16-bit value sits in the first half of the four-byte value field, so two zero bytes fill it
  // up and the entry stays 12 bytes long.
  if (unit >= 0) t += entry(0x0128, 3, 1, Le16(unsigned(unit)) + Le16(0));
  t += Le32(0);  // no next directory
  t += Le32(xNum) + Le32(1) + Le32(yNum) + Le32(1);
  return t;
}

// The stated length counts its own two bytes but not the marker, hence the + 2: a payload of 14
// bytes is announced as 16.
Bytes JpegSegment(unsigned char marker, const Bytes& payload) {
  return Bytes{char(0xFF), char(marker)} + Be16(unsigned(payload.size()) + 2) + payload;
}

// Units 1 means per inch, 2 per centimetre and 0 an aspect ratio without a size. The explicit
// length 5 keeps the zero byte that ends the identifier, which a plain C string would lose.
Bytes Jfif(int units, unsigned x, unsigned y) {
  return JpegSegment(0xE0, Bytes("JFIF\0", 5) + Bytes{1, 2} + Bytes{char(units)} + Be16(x) +
                               Be16(y) + Bytes{0, 0});
}

const Bytes kSoi{char(0xFF), char(0xD8)};
// Start of scan: compressed data follows it, so the header search has to end here.
const Bytes kSos = JpegSegment(0xDA, Bytes(10, '\0'));

// The length field counts the data alone, not the type or the CRC.
Bytes PngChunk(const char* type, const Bytes& data) {
  return Be32(unsigned(data.size())) + type + data + Be32(0);  // the CRC is not looked at
}
const Bytes kPngSig{char(0x89), 'P', 'N', 'G', '\r', '\n', char(0x1A), '\n'};

// Writes 14 bytes of file header and 40 of info header whatever infoSize says. With infoSize 12
// the resolution bytes are still in the file, at offsets 38 and 42, but the stated header is too
// short to own them.
Bytes Bmp(unsigned infoSize, int ppmX, int ppmY) {
  Bytes b = "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(infoSize) + Le32(4) + Le32(4) + Le16(1) +
            Le16(24) + Le32(0) + Le32(0) + Le32(unsigned(ppmX)) + Le32(unsigned(ppmY));
  return b + Le32(0) + Le32(0);
}

// Zero stands for "not stated" and is judged for each axis by itself: the BMP with a negative x
// still gives 96 for y. Metric values are rounded to whole dots per inch: 118 per centimetre x
// 2.54 = 299.72 gives 300, and 2835 per metre x 0.0254 = 72.009 gives 72.
TEST(PictureResolution, StatedInEachFormatOrNot) {
  struct Case {
    const char* what;
    Bytes file;
    int x, y;
  } cases[] = {
      {"JFIF per inch", kSoi + Jfif(1, 300, 150) + kSos, 300, 150},
      {"JFIF per centimetre", kSoi + Jfif(2, 118, 118) + kSos, 300, 300},
      {"JFIF aspect only, Exif per inch",
       kSoi + Jfif(0, 1, 1) + JpegSegment(0xE1, Bytes("Exif\0\0", 6) + Tiff(72, 72, 2)) + kSos, 72,
       72},
      {"Exif per centimetre", kSoi + JpegSegment(0xE1, Bytes("Exif\0\0", 6) + Tiff(40, 40, 3)), 102,
       102},
      {"JFIF after the scan is not header", kSoi + kSos + Jfif(1, 300, 300), 0, 0},
      {"JPEG segment longer than the file", kSoi + Bytes{char(0xFF), char(0xE0), 0x7F, 0}, 0, 0},
      {"JPEG segment length below 2", kSoi + Bytes{char(0xFF), char(0xE0), 0, 1} + Jfif(1, 9, 9), 0,
       0},
      {"TIFF, unit inch by default", Tiff(300, 150, -1), 300, 150},
      {"TIFF without unit", Tiff(300, 300, 1), 0, 0},
      {"TIFF directory past the end", Tiff(300, 300, 2, 4000), 0, 0},
      {"TIFF entry count past the end", Tiff(300, 300, 2, 0, 65535), 0, 0},
      {"TIFF absurd resolution", Tiff(4000000000u, 4000000000u, 2), 0, 0},
      {"PNG pHYs per metre",
       kPngSig + PngChunk("IHDR", Bytes(13, '\0')) +
           PngChunk("pHYs", Be32(2835) + Be32(5906) + Bytes{1}),
       72, 150},
      {"PNG pHYs without unit", kPngSig + PngChunk("pHYs", Be32(2835) + Be32(2835) + Bytes{0}), 0,
       0},
      {"PNG pHYs after the image data",
       kPngSig + PngChunk("IDAT", "x") + PngChunk("pHYs", Be32(2835) + Be32(2835) + Bytes{1}), 0,
       0},
      {"PNG chunk length past the end", kPngSig + Be32(0xFFFFFFF0u) + "tEXt", 0, 0},
      {"BMP pixels per metre", Bmp(40, 3780, 2362), 96, 60},
      {"BMP negative", Bmp(40, -3780, 3780), 0, 96},
      {"OS/2 BMP header has none", Bmp(12, 3780, 3780), 0, 0},
      {"BMP cut short", Bmp(40, 3780, 3780).substr(0, 30), 0, 0},
      {"no picture", "hello, world", 0, 0},
      {"three bytes", "BM\0", 0, 0},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since the same two checks serve the whole table.
    SCOPED_TRACE(c.what);
    const detail::PictureResolution r = ResolutionOf(c.file);
    EXPECT_EQ(r.dpiX, c.x);
    EXPECT_EQ(r.dpiY, c.y);
  }
}

// Writes pictures with the toolkit and reads them back through PictureFileDecode, inside a test
// folder of the fixture's own.
class PictureFiles : public ::testing::Test {
 protected:
  // A null format lets QImageWriter choose by the file name's suffix. A failed write is reported
  // but does not stop the test, so the path comes back either way.
  std::string Write(const QImage& img, const char* name, const char* format) {
    const std::string path = dir / name;
    QImageWriter writer(QString::fromStdString(path), format);
    EXPECT_TRUE(writer.write(img)) << name;
    return path;
  }
  // Returns tightly packed rows of three bytes a pixel, or an empty vector on failure. The buffer
  // is sized in the callback because the picture's size is not known before the decoder has read
  // the header.
  std::vector<unsigned char> Decode(const std::string& path, PictureFileInfo* info = nullptr) {
    std::vector<unsigned char> out;
    const bool ok = PictureFileDecode(
        path,
        [&out](int w, int h) {
          // The cast comes first so that the whole product is computed in size_t rather than int.
          out.resize(std::size_t(w) * h * 3);
          return out.data();
        },
        info);
    // The callback may already have sized the buffer when decoding fails; clearing it keeps
    // "empty" a sure sign of failure.
    if (!ok) out.clear();
    return out;
  }
  platform_test::TestFolder dir;
};

TEST_F(PictureFiles, AlphaGreyAndPaletteBecomeColourRows) {
  QImage alpha(2, 1, QImage::Format_ARGB32);
  // Fully transparent, yet its colour is expected back as 30, 20, 10: alpha is dropped, not
  // blended with a background.
  alpha.setPixel(0, 0, qRgba(10, 20, 30, 0));
  alpha.setPixel(1, 0, qRgba(200, 100, 50, 128));
  QImage grey(2, 1, QImage::Format_Grayscale8);
  grey.setPixel(0, 0, qRgb(7, 7, 7));
  grey.setPixel(1, 0, qRgb(250, 250, 250));
  QImage palette(2, 1, QImage::Format_Indexed8);
  // The colour table has to be set before the pixels, because setPixel on an indexed image takes
  // an index into it. Index 1 is (4, 5, 6), so the first pixel is expected as 6, 5, 4.
  palette.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
  palette.setPixel(0, 0, 1);
  palette.setPixel(1, 0, 0);
  struct Case {
    const char* name;
    QImage image;
    std::vector<unsigned char> bgr;
  } cases[] = {
      {"alpha.png", alpha, {30, 20, 10, 50, 100, 200}},
      {"grey.png", grey, {7, 7, 7, 250, 250, 250}},
      {"palette.bmp", palette, {6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.image, c.name, nullptr);
    PictureFileInfo info;
    EXPECT_EQ(Decode(path, &info), c.bgr);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 1);
  }
}

TEST_F(PictureFiles, RefusedAllocationOrNoPictureFails) {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  const std::string path = Write(img, "r.bmp", "bmp");
  // A callback that returns null refuses the allocation, and the decode must report failure
  // instead of writing through it.
  EXPECT_FALSE(PictureFileDecode(
      path, [](int, int) { return nullptr; }, nullptr));
  platform_test::WriteText(dir / "text.png", "not a picture");
  PictureFileInfo info;
  EXPECT_FALSE(PictureFileInfoRead(dir / "text.png", &info));
  EXPECT_FALSE(PictureFileInfoRead("", &info));
  EXPECT_TRUE(Decode(dir / "text.png").empty());
  // The valid file goes through the same call and the same info, which shows that the refusals
  // above come from the input.
  EXPECT_TRUE(PictureFileInfoRead(path, &info));
  EXPECT_EQ(info.width, 4);
}

// The 32-bit decode gives every picture the colours of the three-byte one,
// with 255 in each pixel's fourth byte: colour files of each format (the
// buffer the reader fills itself) and alpha, grey and palette pictures
// (converted into it).
TEST_F(PictureFiles, ThirtyTwoBitPixelsMatchTheRows) {
  QImage colour(37, 5, QImage::Format_RGB32);  // rows not a multiple of four bytes
  for (int y = 0; y < colour.height(); ++y)
    for (int x = 0; x < colour.width(); ++x) colour.setPixel(x, y, qRgb(x * 6, y * 50, 255 - x));
  QImage alpha(2, 1, QImage::Format_ARGB32);
  alpha.setPixel(0, 0, qRgba(10, 20, 30, 0));
  alpha.setPixel(1, 0, qRgba(200, 100, 50, 128));
  QImage grey(3, 2, QImage::Format_Grayscale8);
  grey.fill(77);
  struct Case {
    const char* name;
    QImage image;
    const char* format;
  } cases[] = {
      {"c.bmp", colour, "bmp"},    {"c.jpg", colour, "jpeg"},  {"c.tif", colour, "tiff"},
      {"alpha.png", alpha, "png"}, {"grey.jpg", grey, "jpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.image, c.name, c.format);
    // The three-byte rows are the reference, not the source image, since JPEG does not give the
    // written colours back exactly.
    const std::vector<unsigned char> rows = Decode(path);
    std::vector<unsigned char> pixels;
    PictureFileInfo info;
    ASSERT_TRUE(PictureFileDecode32(
        path,
        [&pixels](int w, int h) {
          pixels.resize(std::size_t(w) * h * 4);
          return pixels.data();
        },
        &info));
    EXPECT_EQ(info.width, c.image.width());
    EXPECT_EQ(info.height, c.image.height());
    // Guards the loop below, which indexes both buffers by pixel. It also catches a failed
    // three-byte decode, whose rows are empty while pixels is not.
    ASSERT_EQ(pixels.size() / 4, rows.size() / 3);
    for (std::size_t i = 0; i < rows.size() / 3; ++i) {
      // ASSERT rather than EXPECT, so a wrong picture reports its first bad pixel and not hundreds
      // of them.
      ASSERT_EQ(pixels[4 * i], rows[3 * i]) << i;
      ASSERT_EQ(pixels[4 * i + 1], rows[3 * i + 1]) << i;
      ASSERT_EQ(pixels[4 * i + 2], rows[3 * i + 2]) << i;
      // Holds for the alpha picture too: the alphas 0 and 128 in the file must not come through.
      ASSERT_EQ(pixels[4 * i + 3], 255) << i;
    }
  }
  // Refusals as for the rows.
  const std::string path = Write(colour, "r.bmp", "bmp");
  EXPECT_FALSE(PictureFileDecode32(
      path, [](int, int) { return nullptr; }, nullptr));
  platform_test::WriteText(dir / "text.png", "not a picture");
  // A real buffer this time, so the refusal cannot be put down to a null one.
  std::vector<unsigned char> unused(64);
  EXPECT_FALSE(PictureFileDecode32(
      dir / "text.png", [&unused](int, int) { return unused.data(); }, nullptr));
  EXPECT_FALSE(PictureFileDecode32(
      "", [&unused](int, int) { return unused.data(); }, nullptr));
}

// 24-bit uncompressed BMPs are read straight into the rows: each row order,
// row padding and header length must give what the toolkit's reader gives,
// and a file whose pixel area is cut short is never read past its end.
TEST_F(PictureFiles, PlainBmpRowsMatchTheToolkitReader) {
  // A fixed pattern in which neighbours differ in each channel: pixel (1, 0) is (37, 5, 13) and
  // pixel (0, 1) is (11, 97, 13). Swapped rows, swapped channels or a wrong row stride therefore
  // show up.
  const auto noise = [](int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        img.setPixel(x, y,
                     qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 97) % 256, (x + y) * 13 % 256));
    return img;
  };
  // The expected layout built pixel by pixel: top row first, blue-green-red, no padding.
  const auto rowsOf = [](const QImage& img) {
    std::vector<unsigned char> bgr;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        bgr.insert(bgr.end(),
                   {static_cast<unsigned char>(qBlue(p)), static_cast<unsigned char>(qGreen(p)),
                    static_cast<unsigned char>(qRed(p))});
      }
    return bgr;
  };
  // The toolkit's writer: bottom-up rows, padded for widths 1, 5 and 7; a
  // tall picture has more rows than one system read takes.
  const struct { int w, h; } sizes[] = {{1, 3}, {4, 3}, {5, 3}, {7, 3}, {3, 2500}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const QImage img = noise(w, h);
    const std::string name = std::to_string(w) + "x" + std::to_string(h) + ".bmp";
    const std::string path = Write(img, name.c_str(), "bmp");
    PictureFileInfo info;
    EXPECT_EQ(Decode(path, &info), rowsOf(QImage(QString::fromStdString(path))));
    // BMP is lossless here, so the rows must also equal the source image; agreement with the
    // toolkit's reader alone would miss an error shared by both.
    EXPECT_EQ(Decode(path), rowsOf(img));
    EXPECT_EQ(info.width, w);
    EXPECT_EQ(info.height, h);
    PictureFileInfo header;
    EXPECT_TRUE(PictureFileInfoRead(path, &header));
    EXPECT_EQ(header.width, w);
    EXPECT_EQ(header.height, h);
  }
  // Made by hand: 2 x 2, top-down (negative height), a longer header and a
  // gap before the pixels; then the same cut short inside its last row.
  const Bytes pixels =
      Bytes{1, 2, 3, 4, 5, 6} + Bytes(2, '\0') + Bytes{7, 8, 9, 10, 11, 12} + Bytes(2, '\0');
  // File header 14, info header 108, gap 6: pixels start at 128. Each row is 6 bytes of colour and
  // 2 of padding, so two rows take the 16 bytes stated below.
  const unsigned offset = 14 + 108 + 6;
  // The gap is filled with 'x', so a reader that takes the pixels from the end of the header
  // instead of the stated offset returns visibly wrong colours.
  const Bytes head = "BM" + Le32(offset + 16) + Le32(0) + Le32(offset) + Le32(108) + Le32(2) +
                     Le32(unsigned(-2)) + Le16(1) + Le16(24) + Le32(0) + Le32(16) + Le32(3780) +
                     Le32(3780) + Le32(0) + Le32(0) + Bytes(108 - 40, '\0') + Bytes(6, 'x');
  platform_test::WriteText(dir / "down.bmp", head + pixels);
  PictureFileInfo info;
  const std::vector<unsigned char> down{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(Decode(dir / "down.bmp", &info), down);
  EXPECT_EQ(rowsOf(QImage(QString::fromStdString(dir / "down.bmp"))), down);
  EXPECT_EQ(info.dpiX, 96);
  // Twelve bytes are the whole first row with its padding and 4 of the second row's 6 colour
  // bytes.
  platform_test::WriteText(dir / "cut.bmp", head + pixels.substr(0, 12));
  const std::vector<unsigned char> cut = Decode(dir / "cut.bmp");
  // Refusing the file and returning a full-size picture are both accepted; the colours of the
  // missing part are left open.
  EXPECT_TRUE(cut.empty() || cut.size() == 12u);
}

TEST_F(PictureFiles, JpegQualityReachesTheFile) {
  std::vector<unsigned char> noise(64 * 64 * 3);
  // Scattered values compress badly, so the quality setting makes a large difference to the file
  // size.
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<unsigned char>(i * 7919 % 251);
  const BgrRows rows{noise.data(), 64, 64};
  ASSERT_TRUE(PictureFileEncode(dir / "low.jpg", PictureFileFormat::Jpeg, rows, 0, 0, 10));
  ASSERT_TRUE(PictureFileEncode(dir / "high.jpg", PictureFileFormat::Jpeg, rows, 0, 0, 95));
  EXPECT_LT(std::filesystem::file_size(dir / "low.jpg") * 2,
            std::filesystem::file_size(dir / "high.jpg"));
  // Rows without pixels are refused, and the refusal must not leave a file behind.
  EXPECT_FALSE(PictureFileEncode(dir / "none.jpg", PictureFileFormat::Jpeg, BgrRows{}, 0, 0, 90));
  EXPECT_FALSE(std::filesystem::exists(dir / "none.jpg"));
  EXPECT_FALSE(
      PictureFileEncode(dir / "no/such/folder.bmp", PictureFileFormat::Bmp, rows, 0, 0, 90));
}

class RowsDraw : public UiTest {
 protected:
  // The base class goes first because the context is taken from its window. White everywhere lets
  // the tests recognise pixels that were not painted.
  void SetUp() override {
    UiTest::SetUp();
    dc = WindowDcGet(hwnd);
    FillRect(dc, Rect{0, 0, 640, 480}, StockObjectGet(StockObject::WhiteBrush));
  }
  void TearDown() override {
    // The context is given back while its window still exists, the reverse of SetUp.
    WindowDcRelease(hwnd, dc);
    UiTest::TearDown();
  }
  Hdc dc = 0;
  // Two pixels: blue and red.
  const unsigned char pixels[6] = {255, 0, 0, 0, 0, 255};
  // Bytes run blue, green, red, so 255, 0, 0 is the blue pixel on the left.
  const BgrRows rows{pixels, 2, 1};
};

TEST_F(RowsDraw, ClipRegionApplies) {
  const Hgdi clip = RectRegionCreate(Rect{0, 0, 15, 100});
  ClipRegionSelect(dc, clip);
  // Two pixels stretched over 20 make blue x 10 to 19 and red 20 to 29. Both probes lie in the
  // blue half; the clip ends before x 15, so 12 is painted and 16 keeps the white.
  ASSERT_EQ(BgrRowsDraw(dc, Rect{10, 10, 30, 20}, rows, Rect{0, 0, 2, 1}), 0);
  EXPECT_EQ(PixelGet(dc, 12, 15), Rgb(0, 0, 255));
  EXPECT_EQ(PixelGet(dc, 16, 15), Rgb(255, 255, 255)) << "clipped away";
  ClipRegionSelect(dc, 0);
  ObjectDelete(clip);
}

TEST_F(RowsDraw, SourceOutsideThePicturePaintsBlack) {
  // Source and target are both four wide, so pixels map one to one and x 2 and 3 fall beyond the
  // two-pixel picture.
  ASSERT_EQ(BgrRowsDraw(dc, Rect{0, 0, 4, 1}, rows, Rect{0, 0, 4, 1}), 0);
  EXPECT_EQ(PixelGet(dc, 0, 0), Rgb(0, 0, 255));
  EXPECT_EQ(PixelGet(dc, 1, 0), Rgb(255, 0, 0));
  EXPECT_EQ(PixelGet(dc, 3, 0), Rgb(0, 0, 0));
  // Left of the picture, and a source far larger than any picture.
  ASSERT_EQ(BgrRowsDraw(dc, Rect{0, 5, 4, 6}, rows, Rect{-2, 0, 2, 1}), 0);
  EXPECT_EQ(PixelGet(dc, 1, 5), Rgb(0, 0, 0));
  EXPECT_EQ(PixelGet(dc, 2, 5), Rgb(0, 0, 255));
  EXPECT_EQ(PixelGet(dc, 3, 5), Rgb(255, 0, 0));
  // Each target pixel covers 100 million source pixels, and 10 times the source width no longer
  // fits in 32 bits. The picture lies at the far corner, so the middle is black.
  ASSERT_EQ(BgrRowsDraw(dc, Rect{20, 20, 30, 30}, rows, Rect{0, 0, 1000000000, 1000000000}), 0);
  EXPECT_EQ(PixelGet(dc, 25, 25), Rgb(0, 0, 0));
  // Right and bottom are exclusive, so the pixel at (30, 30) stays untouched.
  EXPECT_EQ(PixelGet(dc, 30, 30), Rgb(255, 255, 255));
}

TEST_F(RowsDraw, RefusalsAndRecording) {
  // The result is 1 for a refusal: no context, no rows, or a target of 1.6 billion pixels. An
  // empty target is no error and returns 0.
  EXPECT_EQ(BgrRowsDraw(0, Rect{0, 0, 2, 1}, rows, Rect{0, 0, 2, 1}), 1);
  EXPECT_EQ(BgrRowsDraw(dc, Rect{0, 0, 2, 1}, BgrRows{}, Rect{0, 0, 2, 1}), 1);
  EXPECT_EQ(BgrRowsDraw(dc, Rect{0, 0, 40000, 40000}, rows, Rect{0, 0, 2, 1}), 1);
  EXPECT_EQ(BgrRowsDraw(dc, Rect{5, 5, 5, 9}, rows, Rect{0, 0, 2, 1}), 0) << "empty: nothing";
  const Hdc rec = RecordingDcCreate();
  ASSERT_EQ(BgrRowsDraw(rec, Rect{1, 2, 11, 22}, rows, Rect{0, 0, 2, 1}), 0);
  const std::vector<DrawRecord> r = RecordingTake(rec);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, DrawKind::StretchBlt);
  // A recorded stretch holds the target's corner, the target's size, the source's corner and the
  // source's size: the rectangle (1, 2) to (11, 22) becomes {1, 2} and {10, 20}.
  EXPECT_EQ(r[0].points, (std::vector<Point>{{1, 2}, {10, 20}, {0, 0}, {2, 1}}));
  DcDelete(rec);
}

}  // namespace
}  // namespace platform::ui::testing
