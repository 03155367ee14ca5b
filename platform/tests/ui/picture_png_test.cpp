// The quick PNG save of the exports: the pixels read back are those of the
// ordinary picture save, whether the picture takes a palette (a drawing in
// a few pen colours) or not (more than 256 colours). And the picture
// context, which draws straight into a bitmap what a metafile would play.
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/picture_png.h"

namespace platform::ui::testing {
namespace {

std::string PngPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("quelmar_png_" + name + ".png")).string();
}

using PicturePng = UiTest;

// A metafile of lines in five pens, two of them wide, over a filled box.
Hgdi FewColours() {
  const Hdc meta = MetafileDcCreate(Rect{0, 0, 120, 90});
  const Hgdi box = BrushCreate(Rgb(250, 240, 200));
  FillRect(meta, Rect{10, 10, 60, 50}, box);
  const ColorRef colours[5] = {Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 128, 0), Rgb(0, 0, 255),
                               Rgb(255, 0, 255)};
  for (int i = 0; i < 5; ++i) {
    const Hgdi pen = PenCreate(PenStyle::Solid, i % 2 == 0 ? 1 : 3, colours[i]);
    const Hgdi old = ObjectSelect(meta, pen);
    MoveTo(meta, 5 + 20 * i, 85);
    LineTo(meta, 110 - 7 * i, 3 + 9 * i);
    ObjectSelect(meta, old);
    ObjectDelete(pen);
  }
  ObjectDelete(box);
  return MetafileClose(meta);
}

// A bitmap of 64 x 64 pixels, each of its own colour.
Hgdi ManyColours() {
  const Hdc mem = MemoryDcCreate();
  const Hgdi bmp = BitmapCreate(64, 64);
  ObjectSelect(mem, bmp);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) PixelSet(mem, x, y, Rgb(4 * x, 4 * y, (x * y) % 256));
  DcDelete(mem);
  return bmp;
}

TEST_F(PicturePng, PixelsAreThoseOfThePlainSave) {
  struct Case {
    const char* name;
    Hgdi (*make)();
    QImage::Format stored;
  };
  for (const Case& c : {Case{"few", FewColours, QImage::Format_Indexed8},
                        Case{"many", ManyColours, QImage::Format_RGB32}}) {
    SCOPED_TRACE(c.name);
    const Hgdi picture = c.make();
    ASSERT_NE(picture, 0u);
    const std::string plain = PngPath(std::string(c.name) + "_plain");
    const std::string quick = PngPath(std::string(c.name) + "_quick");
    ASSERT_EQ(PictureSave(picture, plain), 0);
    ASSERT_EQ(PicturePngSave(picture, quick), 0);
    const QImage a(QString::fromStdString(plain)), b(QString::fromStdString(quick));
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.format(), c.stored);
    EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
    ObjectDelete(picture);
    std::remove(plain.c_str());
    std::remove(quick.c_str());
  }
}

// What a picture is drawn with (bounds not starting at the origin):
// kRest, everything the device drawing sends a metafile: polylines in pens
// of every style and width, one-pixel lines, filled shapes, arcs, upright
// text in a plain and a bold font, a path, single pixels and a clip region;
// kWideLines, single lines in wide pens; kTurnedText, a text in a font
// turned by its escapement.
enum class Part { kRest, kWideLines, kTurnedText };
void EveryCall(Hdc dc, Part part) {
  if (part == Part::kTurnedText) {
    FontSpec spec;
    spec.height = -14;
    spec.face = "MS Gothic";
    spec.escapement = 300;
    const Hgdi font = FontCreate(spec);
    const Hgdi old = ObjectSelect(dc, font);
    BkModeSet(dc, BkMode::Transparent);
    TextOut(dc, 60, 95, "BACK 17");
    ObjectSelect(dc, old);
    ObjectDelete(font);
    return;
  }
  const Hgdi back = BrushCreate(Rgb(230, 240, 255));
  FillRect(dc, Rect{-10, 0, 60, 40}, back);
  const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot,
                             PenStyle::DashDotDot};
  for (int i = 0; i < 10; ++i) {
    const Hgdi pen = PenCreate(styles[i % 5], i < 5 ? 1 : i - 4, Rgb(25 * i, 200 - 15 * i, 90));
    const Hgdi old = ObjectSelect(dc, pen);
    const Point zigzag[4] = {
        {-18 + 3 * i, 5 + 9 * i}, {60, 2 + 11 * i}, {130 - 5 * i, 97 - 7 * i}, {135, 3 + 4 * i}};
    if (part == Part::kRest) Polyline(dc, zigzag, 4);
    MoveTo(dc, 100 + 2 * i, 100);
    if ((part == Part::kWideLines) == (i > 5)) LineTo(dc, 20 + 9 * i, -8);
    ObjectSelect(dc, old);
    ObjectDelete(pen);
  }
  if (part == Part::kWideLines) {
    ObjectDelete(back);
    return;
  }
  const Hgdi fill = BrushCreate(Rgb(255, 200, 0));
  const Hgdi oldBrush = ObjectSelect(dc, fill);
  const Point star[5] = {{70, 10}, {90, 70}, {40, 30}, {100, 30}, {50, 70}};
  Polygon(dc, star, 5);
  Ellipse(dc, 0, 60, 40, 95);
  Pie(dc, 95, 40, 135, 80, 135, 60, 115, 40);
  Rectangle(dc, -15, 80, 5, 100);
  ObjectSelect(dc, StockObjectGet(StockObject::NullBrush));
  Arc(dc, 10, 10, 110, 90, 110, 50, 10, 50);
  ObjectSelect(dc, oldBrush);
  ObjectDelete(fill);
  FontSpec spec;
  spec.height = -14;
  spec.face = "MS Gothic";
  const Hgdi font = FontCreate(spec);
  spec.weight = 700;
  const Hgdi bold = FontCreate(spec);
  const Hgdi oldFont = ObjectSelect(dc, font);
  TextColorSet(dc, Rgb(0, 0, 160));
  BkModeSet(dc, BkMode::Transparent);
  TextOut(dc, 2, 44, "FRONT A1 x 2");
  ObjectSelect(dc, bold);
  TextOut(dc, 60, 95, "BACK 17");
  ObjectSelect(dc, oldFont);
  ObjectDelete(font);
  ObjectDelete(bold);
  PathBegin(dc);
  MoveTo(dc, 20, 20);
  const Point bezier[3] = {{40, -10}, {80, 50}, {120, 5}};
  PolyBezierTo(dc, bezier, 3);
  PathEnd(dc);
  PathStroke(dc);
  for (int i = 0; i < 30; ++i) PixelSet(dc, 3 * i - 15, 50 + i % 7, Rgb(255, 0, 8 * i));
  const Hgdi clip = RectRegionCreate(Rect{30, 30, 90, 75});
  ClipRegionSelect(dc, clip);
  const Hgdi pen = PenCreate(PenStyle::Solid, 4, Rgb(0, 120, 0));
  const Hgdi old = ObjectSelect(dc, pen);
  for (int i = 0; i < 6; ++i) {
    MoveTo(dc, 0, 20 + 12 * i);
    LineTo(dc, 130, 40 + 9 * i);
  }
  ObjectSelect(dc, old);
  ObjectDelete(pen);
  ClipRegionSelect(dc, 0);
  ObjectDelete(clip);
  ObjectDelete(back);
}

// Two differences, both bounded to the figure's own pixels: a text in a font
// turned by its escapement, which the metafile plays back with its glyphs
// placed a little apart; and a single line in a pen wider than a pixel,
// which the metafile keeps in floating point and strokes on playback where
// the picture context strokes the whole-pixel line, so a pixel on its edge
// may fall to the other side. The device drawing turns no font (turned
// texts are filled glyph outlines) and draws lines as polylines, so the
// export's pictures are the same pixel for pixel.
TEST_F(PicturePng, ThePictureContextDrawsWhatTheMetafilePlays) {
  struct Case {
    Part part;
    const char* what;
    int drawnAtLeast, differingAtMost;
  };
  for (const Case& c : {Case{Part::kRest, "everything else", 4000, 0},
                        Case{Part::kWideLines, "wide lines", 500, 10},
                        Case{Part::kTurnedText, "turned text", 60, 150}}) {
    SCOPED_TRACE(c.what);
    const Rect bounds{-20, -10, 140, 110};
    const Hdc meta = MetafileDcCreate(bounds);
    EveryCall(meta, c.part);
    const Hgdi played = MetafileClose(meta);
    const Hdc direct = PictureDcCreate(bounds);
    ASSERT_NE(direct, 0u);
    EXPECT_EQ(DeviceCapsGet(direct).width, 160);
    EXPECT_EQ(DeviceCapsGet(direct).height, 120);
    EveryCall(direct, c.part);
    EXPECT_EQ(MetafileClose(direct), 0u) << "not a metafile to play";
    const Hgdi drawn = PictureDcClose(direct);
    ASSERT_NE(played, 0u);
    ASSERT_NE(drawn, 0u);
    EXPECT_EQ(PictureSize(drawn).cx, 160);
    const std::string a = PngPath("played"), b = PngPath("direct");
    ASSERT_EQ(PictureSave(played, a), 0);
    ASSERT_EQ(PicturePngSave(drawn, b), 0);
    ObjectDelete(played);
    ObjectDelete(drawn);
    const QImage ra = QImage(QString::fromStdString(a)).convertToFormat(QImage::Format_RGB32);
    const QImage rb = QImage(QString::fromStdString(b)).convertToFormat(QImage::Format_RGB32);
    std::remove(a.c_str());
    std::remove(b.c_str());
    ASSERT_EQ(ra.size(), QSize(160, 120));
    ASSERT_EQ(rb.size(), QSize(160, 120));
    int differing = 0, drawnPixels = 0;
    QRect where, drawnBox;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) {
        if (ra.pixel(x, y) != rb.pixel(x, y)) {
          ++differing;
          where |= QRect(x, y, 1, 1);
        }
        if (ra.pixel(x, y) != qRgb(255, 255, 255)) {
          ++drawnPixels;
          drawnBox |= QRect(x, y, 1, 1);
        }
      }
    EXPECT_GE(drawnPixels, c.drawnAtLeast) << "the calls drew";
    EXPECT_LE(differing, c.differingAtMost);
    EXPECT_TRUE(where.isEmpty() || drawnBox.adjusted(-1, -1, 1, 1).contains(where));
  }
}

// The pixels of an image read back from a saved picture.
QImage SavedPixels(Hgdi picture, bool quick, const std::string& name) {
  const std::string path = PngPath(name);
  EXPECT_EQ(quick ? PicturePngSave(picture, path) : PictureSave(picture, path), 0);
  const QImage read = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  std::remove(path.c_str());
  return read;
}

// Polylines as the device drawing sends them for arcs and curves drawn
// small: points that repeat the one before, inside the picture, on its
// edges and outside it, in one-pixel pens solid and dashed. The picture
// context draws the pixels the metafile plays, every one.
TEST_F(PicturePng, RepeatedPointsDrawWhatTheMetafilePlays) {
  const Rect bounds{-20, -10, 140, 110};
  auto draw = [](Hdc dc) {
    const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot};
    for (int i = 0; i < 12; ++i) {
      const Hgdi pen = PenCreate(styles[i % 3], i % 2, Rgb(20 * i, 0, 200 - 10 * i));
      const Hgdi old = ObjectSelect(dc, pen);
      std::vector<Point> points;
      // A spiral of short steps, each point given one to three times; it
      // runs out of the picture's left and top edges and back.
      for (int k = 0; k < 90; ++k) {
        const double a = k * 0.21 + i * 0.5;
        const Point p{static_cast<int>(40 + (8 + k * 0.9) * std::cos(a)) - 3 * i,
                      static_cast<int>(50 + (6 + k * 0.8) * std::sin(a)) - 4 * i};
        for (int r = 0; r <= (k + i) % 3; ++r) points.push_back(p);
      }
      points.push_back(points.front());  // closed, the last point given twice
      points.push_back(points.front());
      Polyline(dc, points.data(), static_cast<int>(points.size()));
      const Point same[3] = {{60 + i, 60}, {60 + i, 60}, {60 + i, 60}};
      Polyline(dc, same, 3);
      const Point edge[5] = {
          {-20, 5 * i}, {-20, 5 * i}, {139, 5 * i + 7}, {139, 5 * i + 7}, {150, 3}};
      Polyline(dc, edge, 5);
      ObjectSelect(dc, old);
      ObjectDelete(pen);
    }
  };
  const Hdc meta = MetafileDcCreate(bounds);
  draw(meta);
  const Hgdi played = MetafileClose(meta);
  const Hdc direct = PictureDcCreate(bounds);
  draw(direct);
  const Hgdi drawn = PictureDcClose(direct);
  ASSERT_NE(played, 0u);
  ASSERT_NE(drawn, 0u);
  const QImage a = SavedPixels(played, false, "repeat_played");
  const QImage b = SavedPixels(drawn, true, "repeat_direct");
  ObjectDelete(played);
  ObjectDelete(drawn);
  ASSERT_EQ(a.size(), QSize(160, 120));
  int drawnPixels = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) drawnPixels += a.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawnPixels, 2000) << "the calls drew";
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (++differing <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << " differs";
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(PicturePng, PictureContextRefusals) {
  EXPECT_EQ(PictureDcCreate(Rect{0, 0, 40000, 10}), 0u);
  EXPECT_EQ(PictureDcClose(12345), 0u);
  const Hdc meta = MetafileDcCreate(Rect{0, 0, 10, 10});
  EXPECT_EQ(PictureDcClose(meta), 0u) << "a metafile is closed as one";
  ObjectDelete(MetafileClose(meta));
  // Deleted unclosed: nothing left drawing.
  EXPECT_EQ(DcDelete(PictureDcCreate(Rect{0, 0, 10, 10})), 0);
}

// Saving over an earlier picture of the same name leaves the new one whole.
TEST_F(PicturePng, ASecondSaveReplacesTheFirst) {
  const std::string path = PngPath("again");
  const Hgdi many = ManyColours(), few = FewColours();
  ASSERT_EQ(PicturePngSave(many, path), 0);
  ASSERT_EQ(PicturePngSave(few, path), 0);
  const QImage read(QString::fromStdString(path));
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.size(), QSize(120, 90));
  EXPECT_EQ(read.format(), QImage::Format_Indexed8);
  ObjectDelete(many);
  ObjectDelete(few);
  std::remove(path.c_str());
}

// Pictures of 1 to 257 colours at odd widths, read back through the
// toolkit's reader: every pixel is the one drawn, whatever bit depth the
// palette's size gave the file (rows packed to 1, 2 or 4 bits end inside
// a byte) or when too many colours keep three bytes a pixel.
TEST_F(PicturePng, PaletteFilesReadBackPixelForPixel) {
  const auto colour = [](int i) {
    return i < 256 ? Rgb(i, 255 - i, (i * 37) % 256) : Rgb(0, 0, 7);
  };
  struct Case {
    int colours, width, depth, type;  // the file's bit depth and colour type
  };
  const Case cases[] = {{1, 7, 1, 3},    {2, 1, 1, 3},    {2, 13, 1, 3},  {3, 7, 2, 3},
                        {4, 9, 2, 3},    {5, 3, 4, 3},    {16, 15, 4, 3}, {17, 5, 8, 3},
                        {200, 33, 8, 3}, {256, 17, 8, 3}, {257, 19, 8, 2}};
  const std::string path = PngPath("depths");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours, width " + std::to_string(c.width));
    const int height = (c.colours + c.width - 1) / c.width + 2;
    const auto at = [&](int x, int y) { return colour((y * c.width + x) % c.colours); };
    const Hdc mem = MemoryDcCreate();
    const Hgdi bmp = BitmapCreate(c.width, height);
    ObjectSelect(mem, bmp);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < c.width; ++x) PixelSet(mem, x, y, at(x, y));
    DcDelete(mem);
    ASSERT_EQ(PicturePngSave(bmp, path), 0);
    ObjectDelete(bmp);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[26] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(head[24], c.depth);
    EXPECT_EQ(head[25], c.type);
    const QImage read = QImageReader(QString::fromStdString(path)).read();
    ASSERT_FALSE(read.isNull());
    ASSERT_EQ(read.size(), QSize(c.width, height));
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const ColorRef want = at(x, y);
        const QRgb got = read.pixel(x, y);
        if (got == qRgb(static_cast<int>(want & 0xFF), static_cast<int>((want >> 8) & 0xFF),
                        static_cast<int>((want >> 16) & 0xFF)))
          continue;
        if (++differing <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << " differs";
      }
    EXPECT_EQ(differing, 0);
  }
  std::remove(path.c_str());
}

// A picture saved over a larger file leaves the bytes a fresh save writes,
// with nothing of the old file after them.
TEST_F(PicturePng, ASaveOverALargerFileIsCutToItsLength) {
  const std::string fresh = PngPath("fresh"), over = PngPath("over");
  std::remove(fresh.c_str());
  const Hgdi many = ManyColours(), few = FewColours();
  ASSERT_EQ(PicturePngSave(few, fresh), 0);
  ASSERT_EQ(PicturePngSave(many, over), 0);
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_GT(bytes(over).size(), bytes(fresh).size());
  ASSERT_EQ(PicturePngSave(few, over), 0);
  EXPECT_EQ(bytes(over), bytes(fresh));
  ObjectDelete(many);
  ObjectDelete(few);
  std::remove(fresh.c_str());
  std::remove(over.c_str());
}

TEST_F(PicturePng, FailuresAreReported) {
  EXPECT_EQ(PicturePngSave(12345, PngPath("none")), 1);
  const Hgdi picture = FewColours();
  EXPECT_EQ(PicturePngSave(picture, "/nonexistent-folder/x.png"), 1);
  EXPECT_EQ(PicturePngSave(picture, ""), 1);
  ObjectDelete(picture);
}

}  // namespace
}  // namespace platform::ui::testing
