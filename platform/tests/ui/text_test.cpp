// Fonts and text: the Windows face names mapped to the IPA fonts, Shift-JIS
// text rendered in the mapped font, extents, alignment, angles and text
// outlines captured as paths.
#include <QFontInfo>
#include <QPainter>

#include <cstdint>
#include <vector>

#include "platform/encoding.h"
#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/gdi.h"

namespace platform::ui::testing {
namespace {

// The literals are UTF-8 while the text calls take CP932 bytes. The result of the conversion is
// not checked, so pass only characters that CP932 contains.
std::string Sjis(const char* utf8) {
  std::string out;
  platform::Utf8ToCp932(utf8, &out);
  return out;
}

// Bounding box of the pixels that differ from white.
QRect InkBox(const QImage& img) {
  // The box starts null, and uniting a null rectangle with another gives the other, so the first
  // ink pixel sets it. An all-white image returns an empty box. Note that QRect::bottom() is the
  // last row inside the box.
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // The mask drops the alpha byte, so only colour decides what counts as ink.
      if ((img.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) box = box.united(QRect(x, y, 1, 1));
    }
  }
  return box;
}

// Tests draw into a 300 by 120 bitmap in memory and inspect its pixels. Fonts and brushes a test
// creates are its own to delete, after a stock object has been selected in their place.
class Text : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    mem = MemoryDcCreate();
    bmp = BitmapCreate(300, 120);
    // Drawing on the memory context lands in the selected bitmap, so this has to come before
    // Clear.
    ObjectSelect(mem, bmp);
    Clear();
  }
  void TearDown() override {
    // The context goes first, so that the bitmap is no longer selected when it is deleted.
    DcDelete(mem);
    ObjectDelete(bmp);
    UiTest::TearDown();
  }
  void Clear() { FillRect(mem, Rect{0, 0, 300, 120}, StockObjectGet(StockObject::WhiteBrush)); }
  // The reference follows later drawing; take a copy() to keep a state for comparison.
  const QImage& Image() { return detail::ObjectFind(bmp)->surface->image; }
  // The escapement counts tenths of a degree, so 900 is a quarter turn. The caller deletes the
  // font.
  Hgdi Font(const std::string& face, int height, int escapement = 0) {
    FontSpec spec;
    spec.face = face;
    spec.height = height;
    spec.escapement = escapement;
    return FontCreate(spec);
  }
  Hdc mem = 0;
  Hgdi bmp = 0;
};

TEST(FontFaces, WindowsNamesMapToTheIpaFonts) {
  // The cases vary half-width and full-width spaces, a leading @ and letter case. A face without a
  // counterpart, such as Arial, falls back to IPAPGothic.
  const std::pair<std::string, const char*> cases[] = {
      {"MS Gothic", "IPAGothic"},
      {Sjis("ＭＳ ゴシック"), "IPAGothic"},
      {Sjis("ＭＳ　ゴシック"), "IPAGothic"},
      {Sjis("ＭＳ Ｐゴシック"), "IPAPGothic"},
      {Sjis("ＭＳ 明朝"), "IPAMincho"},
      {Sjis("ＭＳ Ｐ明朝"), "IPAPMincho"},
      {Sjis("@ＭＳ 明朝"), "IPAMincho"},
      {"ms mincho", "IPAMincho"},
      {"MS UI Gothic", "IPAPGothic"},
      {Sjis("HG丸ゴシックM-PRO"), "IPAGothic"},
      {"Arial", "IPAPGothic"},
      {"", "IPAPGothic"},
  };
  for (const auto& [face, mapped] : cases) EXPECT_EQ(FontFaceMap(face), mapped) << face;
  const auto families = FontFamiliesList();
  // Qt silently substitutes a font that is missing, which would make the rendering tests below
  // fail in confusing ways.
  for (const char* f : {"IPAGothic", "IPAMincho", "IPAPGothic", "IPAPMincho"}) {
    EXPECT_NE(std::find(families.begin(), families.end(), f), families.end())
        << f << " is not installed";
  }
}

TEST_F(Text, ShiftJisTextRendersInTheMappedJapaneseFont) {
  const Hgdi font = Font(Sjis("ＭＳ 明朝"), -32);
  ObjectSelect(mem, font);
  BkModeSet(mem, BkMode::Transparent);
  ASSERT_EQ(TextOut(mem, 4, 10, Sjis("日本語の型紙")), 0);
  // The same text drawn straight with IPAMincho at that size.
  QImage expected(300, 120, QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QFont f(QStringLiteral("IPAMincho"));
    f.setPixelSize(32);
    // The images are compared for exact equality, so smoothing, hinting and kerning all have to
    // match what TextOut uses.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    // QFontInfo reports the font really in use, so a substitute stops the test here.
    ASSERT_EQ(QFontInfo(f).family(), QStringLiteral("IPAMincho"));
    QPainter p(&expected);
    p.setFont(f);
    p.setPen(Qt::black);
    // drawText places the baseline while TextOut was given the top of the cell, hence the ascent
    // added to 10.
    p.drawText(QPoint(4, 10 + QFontMetrics(f).ascent()), QString::fromUtf8("日本語の型紙"));
  }
  EXPECT_EQ(Image(), expected);
  // A Gothic face draws other pixels: the face name matters.
  Clear();
  const Hgdi gothic = Font(Sjis("ＭＳ ゴシック"), -32);
  ObjectSelect(mem, gothic);
  TextOut(mem, 4, 10, Sjis("日本語の型紙"));
  EXPECT_NE(Image(), expected);
  // Selecting the stock font releases the Gothic one, so neither font is in use when deleted.
  ObjectSelect(mem, StockObjectGet(StockObject::SystemFont));
  ObjectDelete(font);
  ObjectDelete(gothic);
}

TEST_F(Text, ExtentsCountFullWidthCharactersTwice) {
  const Hgdi font = Font("MS Gothic", -32);
  ObjectSelect(mem, font);
  const Size half = TextExtentGet(mem, "AB");
  const Size full = TextExtentGet(mem, Sjis("日本"));
  // Both strings have two characters, so the full-width one must be twice as wide; one pixel is
  // allowed for rounding.
  EXPECT_NEAR(full.cx, 2 * half.cx, 1);
  EXPECT_EQ(half.cy, full.cy);
  const TextMetrics tm = TextMetricsGet(mem);
  EXPECT_EQ(tm.height, half.cy);
  EXPECT_EQ(tm.ascent + tm.descent, tm.height);
  EXPECT_EQ(TextExtentGet(mem, "").cx, 0);
  ObjectSelect(mem, StockObjectGet(StockObject::SystemFont));
  ObjectDelete(font);
}

TEST_F(Text, CellHeightAndCharacterHeight) {
  // Positive height: the whole cell; negative: the character (em) height.
  const Hgdi cell = Font("MS Gothic", 30);
  ObjectSelect(mem, cell);
  EXPECT_NEAR(TextMetricsGet(mem).height, 30, 1);
  const Hgdi em = Font("MS Gothic", -30);
  ObjectSelect(mem, em);
  // With -30 the 30 pixels cover only the character height, and the cell adds its internal leading
  // on top.
  EXPECT_GT(TextMetricsGet(mem).height, 30);
  ObjectSelect(mem, StockObjectGet(StockObject::SystemFont));
  ObjectDelete(cell);
  ObjectDelete(em);
}

TEST_F(Text, AlignmentAndBackgroundMode) {
  const Hgdi font = Font("MS Gothic", -20);
  ObjectSelect(mem, font);
  BkModeSet(mem, BkMode::Transparent);
  TextAlignSet(mem, TA_CENTER | TA_BASELINE);
  // With this alignment (150, 60) is the middle of the baseline, not the top left corner.
  TextOut(mem, 150, 60, "MMMMMM");
  const QRect ink = InkBox(Image());
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.center().x(), 150, 3);
  EXPECT_LE(ink.bottom(), 60) << "capitals stand on the baseline";
  EXPECT_GE(ink.bottom(), 57);
  Clear();
  // The context keeps its alignment between calls, so it is set back for (10, 10) to mean the top
  // left corner again.
  TextAlignSet(mem, TA_LEFT | TA_TOP);
  BkModeSet(mem, BkMode::Opaque);
  BkColorSet(mem, Rgb(0, 0, 255));
  // A space leaves no ink, so blue at (12, 12) can come only from the background.
  TextOut(mem, 10, 10, " ");
  EXPECT_EQ(PixelGet(mem, 12, 12), Rgb(0, 0, 255)) << "an opaque background fills the text cell";
  ObjectSelect(mem, StockObjectGet(StockObject::SystemFont));
  ObjectDelete(font);
}

TEST_F(Text, EscapementTurnsTheText) {
  const Hgdi up = Font("MS Gothic", -20, 900);
  ObjectSelect(mem, up);
  BkModeSet(mem, BkMode::Transparent);
  TextOut(mem, 100, 110, "ABCDEF");
  const QRect ink = InkBox(Image());
  EXPECT_GT(ink.height(), 2 * ink.width()) << "90 degrees: the text runs upwards";
  EXPECT_LE(ink.bottom(), 110);
  ObjectSelect(mem, StockObjectGet(StockObject::SystemFont));
  ObjectDelete(up);
}

TEST_F(Text, OutlinesCapturedAsAPathDrawOnlyWhenFilled) {
  const Hgdi font = Font("MS Gothic", -60);
  ObjectSelect(mem, font);
  // The deep copy is needed because Image() refers to the live bitmap.
  const QImage blank = Image().copy();
  ASSERT_EQ(PathBegin(mem), 0);
  TextOut(mem, 10, 10, Sjis("型"));
  // The line is captured along with the glyph. Being a single segment it encloses no area, so
  // filling adds nothing for it.
  MoveTo(mem, 200, 10);
  LineTo(mem, 290, 100);
  ASSERT_EQ(PathEnd(mem), 0);
  EXPECT_EQ(Image(), blank) << "drawing inside a path bracket draws nothing";
  const Hgdi red = BrushCreate(Rgb(255, 0, 0));
  ObjectSelect(mem, red);
  ASSERT_EQ(PathFill(mem), 0);
  const QRect ink = InkBox(Image());
  EXPECT_TRUE(ink.intersects(QRect(10, 10, 60, 60)));
  int reds = 0;
  for (int y = 10; y < 80; ++y) {
    for (int x = 10; x < 80; ++x) reds += PixelGet(mem, x, y) == Rgb(255, 0, 0) ? 1 : 0;
  }
  // The scanned square holds 70 x 70 = 4900 pixels; 200 is a low bar that still rules out a few
  // stray ones.
  EXPECT_GT(reds, 200);
  EXPECT_EQ(PathFill(mem), 1) << "the path is used up";
  EXPECT_EQ(PathEnd(mem), 1) << "no path open";
  // The brush and the font are both replaced by stock objects before they are deleted.
  ObjectSelect(mem, StockObjectGet(StockObject::WhiteBrush));
  ObjectSelect(mem, StockObjectGet(StockObject::SystemFont));
  ObjectDelete(red);
  ObjectDelete(font);
}

TEST_F(Text, CapturedPathsHandOutTheirPointsWithKinds) {
  // A glyph: figures that begin with a move, run in lines and Bezier runs
  // of three, and end closed where they began.
  const Hgdi font = Font("MS Gothic", -100);
  ObjectSelect(mem, font);
  ASSERT_EQ(PathBegin(mem), 0);
  TextOut(mem, 0, 0, Sjis("O"));
  ASSERT_EQ(PathEnd(mem), 0);
  std::vector<Point> points;
  std::vector<std::uint8_t> kinds;
  const int n = PathPointsGet(mem, &points, &kinds);
  ASSERT_GT(n, 8);
  ASSERT_EQ(points.size(), kinds.size());
  EXPECT_EQ(kinds.front(), PT_MOVETO);
  int figures = 0, closed = 0, beziers = 0;
  size_t start = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    // The closing mark is a bit added to the kind of a figure's last point, so it is masked off
    // before kinds are compared.
    const std::uint8_t kind = kinds[i] & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      ++figures;
      start = i;
    }
    if (kind == PT_BEZIERTO) ++beziers;
    if (kinds[i] & PT_CLOSEFIGURE) {
      ++closed;
      EXPECT_EQ(points[i], points[start]) << "a closed figure ends where it began";
    }
  }
  EXPECT_EQ(figures, 2) << "the outer and the inner outline of O";
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(beziers % 3, 0);
  EXPECT_GT(beziers, 0);
  // The path stays until it is used; afterwards there is none to hand out.
  EXPECT_EQ(PathPointsGet(mem, &points, &kinds), n);
  PathAbort(mem);
  EXPECT_EQ(PathPointsGet(mem, &points, &kinds), 0);
  EXPECT_TRUE(points.empty());

  // Lines, a Bezier run and a closed figure built by hand, then filled.
  ASSERT_EQ(PathBegin(mem), 0);
  MoveTo(mem, 20, 20);
  LineTo(mem, 120, 20);
  const Point run[3] = {{150, 40}, {150, 80}, {120, 100}};
  EXPECT_EQ(PolyBezierTo(mem, run, 3), 0);
  EXPECT_EQ(PolyBezierTo(mem, run, 2), 1) << "runs of three only";
  LineTo(mem, 20, 100);
  EXPECT_EQ(PathFigureClose(mem), 0);
  ASSERT_EQ(PathEnd(mem), 0);
  // The seven points are one move, one line, three for the curve, one line, and the closing line
  // from (20, 100) back to (20, 20). The refused run of two adds none.
  ASSERT_EQ(PathPointsGet(mem, &points, &kinds), 7);
  const std::vector<std::uint8_t> expected = {PT_MOVETO,
                                              PT_LINETO,
                                              PT_BEZIERTO,
                                              PT_BEZIERTO,
                                              PT_BEZIERTO,
                                              PT_LINETO,
                                              PT_LINETO | PT_CLOSEFIGURE};
  EXPECT_EQ(kinds, expected);
  const Hgdi red = BrushCreate(Rgb(255, 0, 0));
  ObjectSelect(mem, red);
  ASSERT_EQ(PathFill(mem), 0);
  // The shape spans x from 20 to 142.5, where the curve bulges furthest, and y from 20 to 100. So
  // (70, 60) lies inside and (200, 60) outside.
  EXPECT_EQ(PixelGet(mem, 70, 60), Rgb(255, 0, 0));
  EXPECT_EQ(PixelGet(mem, 200, 60), Rgb(255, 255, 255));
  ObjectSelect(mem, StockObjectGet(StockObject::WhiteBrush));
  ObjectSelect(mem, StockObjectGet(StockObject::SystemFont));
  ObjectDelete(red);
  ObjectDelete(font);
}

TEST_F(Text, ClipRegionsCanBeCopiedAndPutBack) {
  EXPECT_EQ(ClipRegionGet(mem), 0u) << "no clip: nothing to copy";
  const Hgdi region = RectRegionCreate(Rect{10, 10, 50, 40});
  ClipRegionSelect(mem, region);
  ObjectDelete(region);
  // The copy is a handle of its own that the test deletes. The original region's handle is already
  // gone, so the clip has to last without it.
  const Hgdi copy = ClipRegionGet(mem);
  ASSERT_NE(copy, 0u);
  // Selecting 0 removes the clip, so the box checked below can come only from the copy.
  ClipRegionSelect(mem, 0);
  ClipRegionSelect(mem, copy);
  ObjectDelete(copy);
  EXPECT_EQ(ClipBoxGet(mem), (Rect{10, 10, 50, 40}));
  ClipRegionSelect(mem, 0);
}

TEST(FontFamilies, TheInstalledFacesAreListedWithTheirKind) {
  const std::vector<FontFamily> families = FontFamiliesEnum();
  bool gothic = false;
  for (const FontFamily& f : families) {
    if (f.face == "IPAGothic") {
      gothic = true;
      EXPECT_FALSE(f.raster);
    }
  }
  EXPECT_TRUE(gothic);
  FontSpec spec;
  spec.height = 33;
  spec.face = "MS Gothic";
  const Hgdi font = FontCreate(spec);
  FontSpec back;
  ASSERT_TRUE(FontSpecGet(font, &back));
  EXPECT_EQ(back.height, 33);
  // The name reads back as requested, not as the IPA font it is mapped to.
  EXPECT_EQ(back.face, "MS Gothic");
  // A brush handle is not a font, so the call has to answer false.
  EXPECT_FALSE(FontSpecGet(BrushCreate(0), &back));
  ObjectDelete(font);
}

}  // namespace
}  // namespace platform::ui::testing
