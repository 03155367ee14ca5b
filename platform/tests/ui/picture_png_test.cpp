// The quick PNG save of the exports: the pixels read back are those of the
// ordinary picture save, whether the picture takes a palette (a drawing in
// a few pen colours) or not (more than 256 colours).
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>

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

TEST_F(PicturePng, FailuresAreReported) {
  EXPECT_EQ(PicturePngSave(12345, PngPath("none")), 1);
  const Hgdi picture = FewColours();
  EXPECT_EQ(PicturePngSave(picture, "/nonexistent-folder/x.png"), 1);
  EXPECT_EQ(PicturePngSave(picture, ""), 1);
  ObjectDelete(picture);
}

}  // namespace
}  // namespace platform::ui::testing
