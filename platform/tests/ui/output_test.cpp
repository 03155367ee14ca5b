// Output beyond the screen: printer pages as PDF (checked by rasterising with
// pdftoppm), metafile pictures, picture files in and out, the clipboard.
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/gdi.h"

namespace platform::ui::testing {
namespace {

// Sends drawings out of the program and reads them back to see what arrived. The printer tests
// write a PDF and let pdfinfo count its pages and pdftoppm turn the first into a grey raster,
// which PgmRead loads for checks of single pixels. The picture tests go through metafiles, image
// files, the window's back buffer and the clipboard, then compare sizes and colours. File names
// carry the process id, so test processes running side by side do not overwrite each other's
// files, and the tests remove what they wrote.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "quelmar_ui_" + std::to_string(::getpid()) + "_" + name;
}

// A binary PGM (P5, 8-bit) as rows of grey values.
struct Pgm {
  int width = 0, height = 0;
  std::vector<unsigned char> data;
  // Rows lie one after another without padding and nothing checks the range: in a page 413 wide,
  // At(200, 250) is byte 250 * 413 + 200 = 103450.
  int At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

bool PgmRead(const std::string& path, Pgm* out) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  f >> magic >> out->width >> out->height >> maxval;
  // Takes the single whitespace byte that ends the header. Left in place it would become the first
  // pixel and shift the whole image by one.
  f.get();
  if (magic != "P5" || maxval != 255 || out->width <= 0 || out->height <= 0) return false;
  out->data.resize(static_cast<size_t>(out->width) * out->height);
  f.read(reinterpret_cast<char*>(out->data.data()), static_cast<std::streamsize>(out->data.size()));
  // A file shorter than width times height sets the stream's fail bit, so a truncated raster
  // returns false.
  return static_cast<bool>(f);
}

// Collects standard output only. A command that cannot start gives an empty string and the exit
// status is not passed on, so callers have to judge by the text.
std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
  pclose(p);
  return out;
}

TEST(Printer, PdfPageShowsTheDrawnLinesWhenRasterised) {
  const std::string pdf = TempPath("page.pdf");
  PrintJob job;
  job.pdfPath = pdf;
  job.title = "test";
  job.dpi = 100;
  const Hdc dc = PrinterDcCreate(job);
  ASSERT_NE(dc, 0u);
  const DeviceCaps caps = DeviceCapsGet(dc);
  // 210 mm / 25.4 * 100 is 826.8 and 297 mm gives 1169.3; the tolerance of 2 allows for rounding.
  EXPECT_NEAR(caps.width, 827, 2);  // A4 at 100 dpi
  EXPECT_NEAR(caps.height, 1169, 2);
  ASSERT_EQ(PrinterPageStart(dc), 0);
  const Hgdi pen = PenCreate(PenStyle::Solid, 8, Rgb(0, 0, 0));
  ObjectSelect(dc, pen);
  MoveTo(dc, 100, 500);
  LineTo(dc, 700, 500);  // horizontal
  MoveTo(dc, 400, 100);
  LineTo(dc, 400, 300);  // vertical
  ASSERT_EQ(PrinterPageEnd(dc), 0);
  ASSERT_EQ(PrinterPageStart(dc), 0);
  // The second page exists for the page count below; only page 1 is rasterised.
  MoveTo(dc, 100, 100);
  LineTo(dc, 200, 100);
  PrinterPageEnd(dc);
  // Takes the pen out of the context before it is deleted further down.
  ObjectSelect(dc, StockObjectGet(StockObject::BlackPen));
  ASSERT_EQ(PrinterDocEnd(dc), 0);
  DcDelete(dc);
  ObjectDelete(pen);

  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // Skips the six characters of "Pages:"; atoi passes over the blanks that follow.
  EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2);
  const std::string base = TempPath("raster");
  // With -singlefile the output is named base.pgm, without a page number, which is the name read
  // below.
  ASSERT_EQ(
      std::system(
          ("pdftoppm -r 50 -gray -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "'").c_str()),
      0);
  Pgm page;
  ASSERT_TRUE(PgmRead(base + ".pgm", &page));
  // 50 dpi is half the drawing's 100 dpi.
  EXPECT_NEAR(page.width, 413, 2);
  // Halved, the horizontal line runs from x 50 to 350 at row 250 and the 8-pixel pen is about 4
  // rows thick, so row 240 is clear of it and x 40 lies before its start. The vertical line is
  // column 200 from row 50 to 150, which makes row 160 paper.
  EXPECT_LT(page.At(200, 250), 100) << "on the horizontal line";
  EXPECT_LT(page.At(300, 250), 100);
  EXPECT_GT(page.At(200, 240), 200) << "above it: paper";
  EXPECT_GT(page.At(40, 250), 200) << "before its start";
  EXPECT_LT(page.At(200, 100), 100) << "on the vertical line";
  EXPECT_GT(page.At(200, 160), 200) << "below its end";
  std::remove(pdf.c_str());
  std::remove((base + ".pgm").c_str());
}

TEST(Printer, NoPageWritesNoFileAndAbortRemovesIt) {
  const std::string pdf = TempPath("empty.pdf");
  PrintJob job;
  job.pdfPath = pdf;
  const Hdc dc = PrinterDcCreate(job);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(PrinterDocEnd(dc), 1) << "nothing printed is not a success";
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
  DcDelete(dc);
  const Hdc dc2 = PrinterDcCreate(job);
  PrinterPageStart(dc2);
  // Gives the open page some content, so that the abort has a begun document to throw away.
  Rectangle(dc2, 10, 10, 100, 100);
  EXPECT_EQ(PrinterDocAbort(dc2), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
  DcDelete(dc2);
  PrintJob bad;
  EXPECT_EQ(PrinterDcCreate(bad), 0u) << "no file name";
  bad.pdfPath = pdf;
  bad.dpi = 0;
  EXPECT_EQ(PrinterDcCreate(bad), 0u);
}

using Pictures = UiTest;

TEST_F(Pictures, MetafilePlaysBackScaled) {
  const Hdc meta = MetafileDcCreate(Rect{0, 0, 100, 100});
  const Hgdi red = BrushCreate(Rgb(255, 0, 0));
  FillRect(meta, Rect{10, 10, 50, 50}, red);
  const Hgdi pic = MetafileClose(meta);
  ASSERT_NE(pic, 0u);
  EXPECT_EQ(PictureSize(pic), (Size{100, 100}));
  const Hdc dc = WindowDcGet(hwnd);
  FillRect(dc, Rect{0, 0, 300, 300}, StockObjectGet(StockObject::WhiteBrush));
  // Doubles the 100 x 100 picture: the box from 10 to 50 now covers 20 to 100, so (40, 40) is red
  // and (150, 150) lies outside it.
  ASSERT_EQ(PictureDraw(dc, pic, Rect{0, 0, 200, 200}), 0);
  EXPECT_EQ(PixelGet(dc, 40, 40), Rgb(255, 0, 0));
  EXPECT_EQ(PixelGet(dc, 150, 150), Rgb(255, 255, 255));
  const std::string png = TempPath("meta.png");
  EXPECT_EQ(PictureSave(pic, png), 0);
  const Hgdi back = PictureLoad(png);
  ASSERT_NE(back, 0u);
  // The file has the picture's own size, not the 200 x 200 it was last drawn at.
  EXPECT_EQ(PictureSize(back), (Size{100, 100}));
  WindowDcRelease(hwnd, dc);
  ObjectDelete(pic);
  ObjectDelete(back);
  ObjectDelete(red);
  std::remove(png.c_str());
}

TEST_F(Pictures, FilesRoundTripAndDrawStretched) {
  const Hdc mem = MemoryDcCreate();
  const Hgdi bmp = BitmapCreate(40, 20);
  ObjectSelect(mem, bmp);
  const Hgdi blue = BrushCreate(Rgb(0, 0, 255));
  FillRect(mem, Rect{0, 0, 40, 20}, StockObjectGet(StockObject::WhiteBrush));
  FillRect(mem, Rect{0, 0, 20, 20}, blue);
  const Hdc dc = WindowDcGet(hwnd);
  for (const char* ext : {"png", "bmp", "tif", "jpg"}) {
    const std::string path = TempPath(std::string("pic.") + ext);
    ASSERT_EQ(BitmapSave(bmp, path), 0) << ext;
    const Hgdi pic = PictureLoad(path);
    ASSERT_NE(pic, 0u) << ext;
    EXPECT_EQ(PictureSize(pic), (Size{40, 20})) << ext;
    // Ten times larger each way, the blue half covers x 0 to 200 and the white half 200 to 400.
    // Sampling at 100 and 300 keeps well away from the seam, where scaling may blend the two.
    ASSERT_EQ(PictureDraw(dc, pic, Rect{0, 0, 400, 200}), 0);
    const ColorRef left = PixelGet(dc, 100, 100), right = PixelGet(dc, 300, 100);
    // Limits instead of exact colours, because JPEG is lossy. Low red tells blue from white on the
    // left, high red tells white from blue on the right.
    EXPECT_LT(RgbRed(left), 30) << ext;
    EXPECT_GT(RgbBlue(left), 220) << ext;
    EXPECT_GT(RgbRed(right), 220) << ext;
    ObjectDelete(pic);
    std::remove(path.c_str());
  }
  WindowDcRelease(hwnd, dc);
  DcDelete(mem);
  ObjectDelete(bmp);
  ObjectDelete(blue);
}

TEST_F(Pictures, MissingOrBrokenFilesGiveNoPicture) {
  EXPECT_EQ(PictureLoad(TempPath("missing.bmp")), 0u);
  const std::string junk = TempPath("junk.jpg");
  std::ofstream(junk) << "this is not a picture";
  EXPECT_EQ(PictureLoad(junk), 0u);
  // The explicit length is needed because the literal contains a zero byte, at which a plain C
  // string would end after four bytes.
  std::ofstream(junk, std::ios::binary | std::ios::trunc)
      << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
  EXPECT_EQ(PictureLoad(junk), 0u) << "a truncated JPEG";
  std::remove(junk.c_str());
  // A handle that names no picture is reported as 1 by both drawing and saving.
  EXPECT_EQ(PictureDraw(WindowDcGet(hwnd), 12345, Rect{0, 0, 10, 10}), 1);
  EXPECT_EQ(PictureSave(12345, TempPath("x.png")), 1);
}

TEST_F(Pictures, BackBufferSavesAsPng) {
  const Hdc dc = WindowDcGet(hwnd);
  const Hgdi green = BrushCreate(Rgb(0, 255, 0));
  FillRect(dc, Rect{0, 0, 10, 10}, green);
  const std::string png = TempPath("shot.png");
  ASSERT_EQ(WindowBufferSave(hwnd, png), 0);
  const Hgdi shot = PictureLoad(png);
  // The saved image is the size of the window's client area, not of the small box painted here.
  EXPECT_EQ(PictureSize(shot), (Size{640, 480}));
  const Hdc mem = MemoryDcCreate();
  // A loaded picture can be selected like a bitmap, which is how its pixels are read.
  ObjectSelect(mem, shot);
  EXPECT_EQ(PixelGet(mem, 5, 5), Rgb(0, 255, 0));
  DcDelete(mem);
  WindowDcRelease(hwnd, dc);
  ObjectDelete(shot);
  ObjectDelete(green);
  std::remove(png.c_str());
}

TEST_F(Pictures, ClipboardCarriesABitmap) {
  const Hgdi bmp = BitmapCreate(8, 8);
  const Hdc mem = MemoryDcCreate();
  ObjectSelect(mem, bmp);
  PixelSet(mem, 3, 3, Rgb(10, 20, 30));
  ASSERT_EQ(ClipboardPicturePut(bmp), 0);
  EXPECT_TRUE(ClipboardHasPicture());
  // Returns a handle of its own, deleted separately from bmp below.
  const Hgdi back = ClipboardPictureGet();
  ASSERT_NE(back, 0u);
  EXPECT_EQ(PictureSize(back), (Size{8, 8}));
  const Hdc mem2 = MemoryDcCreate();
  ObjectSelect(mem2, back);
  EXPECT_EQ(PixelGet(mem2, 3, 3), Rgb(10, 20, 30));
  DcDelete(mem);
  DcDelete(mem2);
  ObjectDelete(bmp);
  ObjectDelete(back);
  EXPECT_EQ(ClipboardPicturePut(4242), 1);
}

}  // namespace
}  // namespace platform::ui::testing
