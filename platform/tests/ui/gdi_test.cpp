// Drawing: the raster operations on the back buffer, shapes and pens, clip
// regions, block copies with save-under and monochrome conversion, pixels,
// and the recording context.
#include <QPainter>

#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"

namespace platform::ui::testing {
namespace {

// Fixture for the drawing tests: it holds one context on the back buffer of the base fixture's
// window. Tests change pens, raster operation and clip on that shared context, so what one step
// leaves selected still applies to the next step of the same test.
class Gdi : public UiTest {
 protected:
  void SetUp() override {
    // The base runs first because hwnd comes from it. The assertion below is fatal, so a test body
    // does not run with a zero context, though googletest still calls TearDown.
    UiTest::SetUp();
    dc = WindowDcGet(hwnd);
    ASSERT_NE(dc, 0u);
  }
  void TearDown() override {
    // Reverse order of SetUp: the context is given back before the base fixture tears down.
    WindowDcRelease(hwnd, dc);
    UiTest::TearDown();
  }
  // A busy background so that XOR and NOT have something to change.
  void Scribble() {
    // FillRect takes the brush as an argument, so it is never selected and can be deleted straight
    // after the call.
    const Hgdi b = BrushCreate(Rgb(30, 60, 90));
    FillRect(dc, Rect{0, 0, 640, 480}, b);
    ObjectDelete(b);
    const Hgdi p = PenCreate(PenStyle::Solid, 3, Rgb(200, 10, 77));
    // The previous pen is kept and put back before the delete, because ObjectDelete refuses a pen
    // that is still selected.
    const Hgdi old = ObjectSelect(dc, p);
    // The starts step right from x = 0 to 624 while the ends step left from 640 to 367, so the
    // lines cross and neighbouring pixels differ.
    for (int i = 0; i < 40; ++i) {
      MoveTo(dc, i * 16, 0);
      LineTo(dc, 640 - i * 7, 479);
    }
    ObjectSelect(dc, old);
    ObjectDelete(p);
  }
  // Reads through the context, so a point outside the buffer yields 0xFFFFFFFF instead of a
  // colour.
  ColorRef At(int x, int y) { return PixelGet(dc, x, y); }
  Hdc dc = 0;
};

// A drawing call with the name that failure messages print. The callable takes the context, so one
// table can be run against several targets.
struct RopFigure {
  const char* name;
  std::function<void(Hdc)> draw;
};

// Relies on p ^ c ^ c = p and ~~p = p for each channel. That only works out if both passes touch
// exactly the same pixels with unblended colours, so a soft edge or a dash pattern that starts
// elsewhere the second time would show up here.
TEST_F(Gdi, XorAndNotDrawnTwiceRestoreTheBufferBitForBit) {
  Scribble();
  // QImage shares its data implicitly, so copy() takes a deep snapshot that later drawing cannot
  // change.
  const QImage before = Buffer().copy();
  // The fifth point repeats the first to close the polyline. The polygon is given the first four,
  // since it closes itself.
  const Point zig[] = {{10, 10}, {300, 200}, {20, 400}, {600, 30}, {10, 10}};
  const RopFigure figures[] = {
      {"line",
       [](Hdc d) {
         MoveTo(d, 5, 5);
         LineTo(d, 630, 470);
       }},
      {"polyline", [&](Hdc d) { Polyline(d, zig, 5); }},
      {"rectangle", [](Hdc d) { Rectangle(d, 50, 60, 250, 160); }},
      {"ellipse", [](Hdc d) { Ellipse(d, 100, 100, 400, 300); }},
      {"arc", [](Hdc d) { Arc(d, 100, 100, 300, 300, 300, 200, 200, 100); }},
      {"pie", [](Hdc d) { Pie(d, 100, 100, 300, 300, 300, 200, 200, 100); }},
      {"polygon", [&](Hdc d) { Polygon(d, zig, 4); }},
      {"text", [](Hdc d) { TextOut(d, 40, 40, "Rubber \x93\xfa\x96\x7b"); }},
  };
  const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::DashDotDot};
  TextColorSet(dc, Rgb(255, 255, 0));
  // With an opaque background the text call would also paint the cell behind the letters, so
  // transparent mode limits the change to the glyphs.
  BkModeSet(dc, BkMode::Transparent);
  for (Rop2 rop : {Rop2::XorPen, Rop2::Not}) {
    Rop2Set(dc, rop);
    for (PenStyle style : styles) {
      for (int width : {1, 5}) {
        const Hgdi pen = PenCreate(style, width, Rgb(255, 128, 1));
        const Hgdi brush = BrushCreate(Rgb(0, 255, 17));
        const Hgdi oldPen = ObjectSelect(dc, pen);
        const Hgdi oldBrush = ObjectSelect(dc, brush);
        for (const RopFigure& f : figures) {
          f.draw(dc);
          // Without this check a figure that draws nothing would pass the restore check below.
          ASSERT_NE(Buffer(), before) << f.name << " drew nothing";
          f.draw(dc);
          // Fatal on purpose: once the buffer differs from the snapshot, each later figure would
          // be compared with a spoiled background and fail too.
          ASSERT_EQ(Buffer(), before) << f.name << " rop " << static_cast<int>(rop) << " style "
                                      << static_cast<int>(style) << " width " << width;
        }
        // Both old objects go back before the deletes, which also leaves the context clean for the
        // next style and width.
        ObjectSelect(dc, oldPen);
        ObjectSelect(dc, oldBrush);
        ObjectDelete(pen);
        ObjectDelete(brush);
      }
    }
  }
}

TEST_F(Gdi, XorWithPenColourIsExact) {
  const Hgdi b = BrushCreate(Rgb(0x12, 0x34, 0x56));
  FillRect(dc, Rect{0, 0, 100, 100}, b);
  const Hgdi pen = PenCreate(PenStyle::Solid, 1, Rgb(0xFF, 0x00, 0x0F));
  ObjectSelect(dc, pen);
  Rop2Set(dc, Rop2::XorPen);
  MoveTo(dc, 0, 50);
  LineTo(dc, 90, 50);
  // XOR works on each channel by itself: 0x12 ^ 0xFF = 0xED, 0x34 ^ 0x00 = 0x34, 0x56 ^ 0x0F =
  // 0x59.
  EXPECT_EQ(At(10, 50), Rgb(0x12 ^ 0xFF, 0x34, 0x56 ^ 0x0F));
  EXPECT_EQ(At(10, 51), Rgb(0x12, 0x34, 0x56));
  // The line from 0 to 90 covers x = 0 to 89. Joined segments depend on this: under XOR a shared
  // end pixel drawn by both would cancel itself.
  EXPECT_EQ(At(90, 50), Rgb(0x12, 0x34, 0x56)) << "the end pixel of a line is not drawn";
  Rop2Set(dc, Rop2::Not);
  MoveTo(dc, 0, 60);
  LineTo(dc, 90, 60);
  // NOT ignores the pen colour and inverts what is there: ~0x12 = 0xED, ~0x34 = 0xCB, ~0x56 =
  // 0xA9.
  EXPECT_EQ(At(10, 60), Rgb(0xED, 0xCB, 0xA9));
  ObjectSelect(dc, StockObjectGet(StockObject::BlackPen));
  ObjectDelete(pen);
  ObjectDelete(b);
}

TEST_F(Gdi, DashedPenLeavesGapsWidePenIsWide) {
  FillRect(dc, Rect{0, 0, 200, 100}, StockObjectGet(StockObject::WhiteBrush));
  const Hgdi dash = PenCreate(PenStyle::Dash, 1, Rgb(0, 0, 0));
  ObjectSelect(dc, dash);
  MoveTo(dc, 0, 10);
  LineTo(dc, 200, 10);
  int dark = 0;
  // A solid line would count 192 dark pixels and a missing one 0. The loose bounds below reject
  // both without fixing the exact dash pattern.
  for (int x = 0; x < 192; ++x) dark += At(x, 10) == Rgb(0, 0, 0) ? 1 : 0;
  EXPECT_GT(dark, 100);
  EXPECT_LT(dark, 180);
  const Hgdi wide = PenCreate(PenStyle::Solid, 7, Rgb(0, 0, 255));
  ObjectSelect(dc, wide);
  MoveTo(dc, 20, 50);
  LineTo(dc, 180, 50);
  // Seven pixels centred on y = 50 reach from 47 to 53, so both outermost rows are checked, and 56
  // lies clear of the line.
  EXPECT_EQ(At(100, 47), Rgb(0, 0, 255));
  EXPECT_EQ(At(100, 53), Rgb(0, 0, 255));
  EXPECT_EQ(At(100, 56), Rgb(255, 255, 255));
  // ObjectDelete returns 1 when it refuses. The pen must survive the refusal, because the same
  // handle is deleted with success once another pen is selected.
  EXPECT_EQ(ObjectDelete(wide), 1) << "a selected pen is not deleted";
  ObjectSelect(dc, StockObjectGet(StockObject::BlackPen));
  EXPECT_EQ(ObjectDelete(wide), 0);
  EXPECT_EQ(ObjectDelete(dash), 0);
  // Deleting a stock object reports success but has no effect, so the lookup below must still find
  // it.
  EXPECT_EQ(ObjectDelete(StockObjectGet(StockObject::BlackPen)), 0) << "stock objects stay";
  EXPECT_NE(detail::ObjectFind(StockObjectGet(StockObject::BlackPen)), nullptr);
}

TEST_F(Gdi, RectangleAndFillCoverWindowsPixels) {
  FillRect(dc, Rect{0, 0, 100, 100}, StockObjectGet(StockObject::WhiteBrush));
  const Hgdi red = BrushCreate(Rgb(255, 0, 0));
  ObjectSelect(dc, red);
  // No pen has been selected here, so the black outline comes from the context's default pen. The
  // rectangle covers pixels 10 to 19 both ways.
  Rectangle(dc, 10, 10, 20, 20);
  EXPECT_EQ(At(10, 10), Rgb(0, 0, 0)) << "outline on the first pixel";
  EXPECT_EQ(At(19, 19), Rgb(0, 0, 0)) << "outline on the last pixel inside";
  EXPECT_EQ(At(20, 20), Rgb(255, 255, 255)) << "right and bottom are exclusive";
  EXPECT_EQ(At(15, 15), Rgb(255, 0, 0));
  // Three pixels wide and one high: x = 30 to 32 on row 30. FillRect uses the brush it is given
  // and draws no outline.
  FillRect(dc, Rect{30, 30, 33, 31}, red);
  EXPECT_EQ(At(32, 30), Rgb(255, 0, 0));
  EXPECT_EQ(At(33, 30), Rgb(255, 255, 255));
  EXPECT_EQ(At(32, 31), Rgb(255, 255, 255));
  ObjectSelect(dc, StockObjectGet(StockObject::NullBrush));
  Rectangle(dc, 40, 40, 60, 60);
  EXPECT_EQ(At(50, 50), Rgb(255, 255, 255)) << "the null brush leaves the inside";
  ObjectSelect(dc, StockObjectGet(StockObject::WhiteBrush));
  ObjectDelete(red);
}

TEST_F(Gdi, ClipRegionsLimitDrawing) {
  FillRect(dc, Rect{0, 0, 200, 200}, StockObjectGet(StockObject::WhiteBrush));
  const Point tri[] = {{0, 0}, {100, 0}, {0, 100}};
  const Hgdi region = PolygonRegionCreate(tri, 3);
  ASSERT_NE(region, 0u);
  ClipRegionSelect(dc, region);
  const Hgdi black = BrushCreate(Rgb(0, 0, 0));
  FillRect(dc, Rect{0, 0, 200, 200}, black);
  EXPECT_EQ(At(10, 10), Rgb(0, 0, 0));
  // The slanted side runs along x + y = 100, and 90 + 90 = 180 lies beyond it, although the point
  // is inside the triangle's bounding box.
  EXPECT_EQ(At(90, 90), Rgb(255, 255, 255));
  // The clip box is the bounding rectangle of the region, so it is larger than the area that can
  // actually be drawn on.
  EXPECT_EQ(ClipBoxGet(dc), (Rect{0, 0, 100, 100}));
  const Hgdi rect = RectRegionCreate(Rect{150, 150, 160, 160});
  // Selecting a region replaces the earlier clip instead of intersecting with it. This square lies
  // outside the triangle, so an intersection would be empty and the pixel at (155, 155) would stay
  // white.
  ClipRegionSelect(dc, rect);
  Rop2Set(dc, Rop2::Not);
  MoveTo(dc, 140, 155);
  LineTo(dc, 199, 155);
  EXPECT_EQ(At(145, 155), Rgb(255, 255, 255));
  EXPECT_EQ(At(155, 155), Rgb(0, 0, 0));
  // Region 0 removes the clip. The pixel at (90, 90), which the triangle kept white, can now be
  // filled, and both regions are free to be deleted.
  ClipRegionSelect(dc, 0);
  FillRect(dc, Rect{90, 90, 91, 91}, black);
  EXPECT_EQ(At(90, 90), Rgb(0, 0, 0));
  EXPECT_EQ(PolygonRegionCreate(tri, 2), 0u) << "a region needs three points";
  ObjectDelete(region);
  ObjectDelete(rect);
  ObjectDelete(black);
}

TEST_F(Gdi, ClipIntersectionNarrowsAndRegionsAnswerRectangleTouches) {
  FillRect(dc, Rect{0, 0, 200, 200}, StockObjectGet(StockObject::WhiteBrush));
  const Hgdi left = RectRegionCreate(Rect{0, 0, 60, 200});
  const Hgdi top = RectRegionCreate(Rect{0, 0, 200, 40});
  const Hgdi black = BrushCreate(Rgb(0, 0, 0));
  // Without a clip the context takes the region; with one, the overlap.
  EXPECT_EQ(ClipRegionIntersect(dc, left), 0);
  EXPECT_EQ(ClipRegionIntersect(dc, top), 0);
  FillRect(dc, Rect{0, 0, 200, 200}, black);
  EXPECT_EQ(At(30, 20), Rgb(0, 0, 0));
  EXPECT_EQ(At(30, 50), Rgb(255, 255, 255));
  EXPECT_EQ(At(80, 20), Rgb(255, 255, 255));
  // The overlap of x below 60 and y below 40 is a 60 by 40 box. Had the second call replaced the
  // first, the box would be 200 wide.
  EXPECT_EQ(ClipBoxGet(dc), (Rect{0, 0, 60, 40}));
  // Here 0 is an error and returns 1, unlike in ClipRegionSelect, where 0 clears the clip.
  EXPECT_EQ(ClipRegionIntersect(dc, 0), 1);
  ClipRegionSelect(dc, 0);
  const Point tri[] = {{0, 0}, {100, 0}, {0, 100}};
  const Hgdi region = PolygonRegionCreate(tri, 3, FillMode::Winding);
  // The cases sit on the boundaries. A rectangle from x = 98 still meets the tip of the triangle,
  // one from x = 100 does not; an empty rectangle at (20, 20) counts as touching; and one ending
  // at (0, 0) misses, because right and bottom are exclusive.
  const struct {
    Rect rect;
    bool touches;
  } cases[] = {
      {{10, 10, 14, 14}, true},  {{90, 90, 95, 95}, false}, {{98, 0, 120, 3}, true},
      {{100, 0, 120, 3}, false}, {{20, 20, 20, 20}, true},  {{-10, -10, 0, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegionRectTouches(region, c.rect), c.touches)
        << c.rect.left << "," << c.rect.top << " " << c.rect.right << "," << c.rect.bottom;
  EXPECT_FALSE(RegionRectTouches(0, Rect{0, 0, 5, 5}));
  ObjectDelete(region);
  ObjectDelete(left);
  ObjectDelete(top);
  ObjectDelete(black);
}

TEST_F(Gdi, SaveUnderThroughAMemoryBitmapRestoresTheArea) {
  Scribble();
  const QImage before = Buffer().copy();
  const Hdc mem = MemoryDcCreate(dc);
  const Hgdi bmp = BitmapCreate(200, 100);
  ObjectSelect(mem, bmp);
  // The bitmap has the size of the saved block, x = 50 to 249 and y = 60 to 159, which is exactly
  // what the fill below destroys.
  ASSERT_EQ(BitBlt(mem, 0, 0, 200, 100, dc, 50, 60, Rop3::SrcCopy), 0);
  const Hgdi b = BrushCreate(Rgb(1, 2, 3));
  FillRect(dc, Rect{50, 60, 250, 160}, b);
  ASSERT_NE(Buffer(), before);
  BitBlt(dc, 50, 60, 200, 100, mem, 0, 0, Rop3::SrcCopy);
  EXPECT_EQ(Buffer(), before);
  // Moving a block inside the same buffer copies from the old place.
  BitBlt(dc, 10, 10, 100, 100, dc, 20, 20, Rop3::SrcCopy);
  // Source and destination overlap from 20 to 109. The first and last corners are compared with
  // the snapshot, which still matches the buffer as it was before the move.
  EXPECT_EQ(Buffer().pixel(10, 10), before.pixel(20, 20));
  EXPECT_EQ(Buffer().pixel(109, 109), before.pixel(119, 119));
  // XOR copies cancel.
  const QImage mid = Buffer().copy();
  // The bitmap still holds the saved block, so this applies d ^ s and then (d ^ s) ^ s, which
  // gives d back.
  BitBlt(dc, 300, 300, 200, 100, mem, 0, 0, Rop3::SrcInvert);
  BitBlt(dc, 300, 300, 200, 100, mem, 0, 0, Rop3::SrcInvert);
  EXPECT_EQ(Buffer(), mid);
  EXPECT_EQ(BitBlt(dc, 0, 0, 10, 10, 0, 0, 0, Rop3::SrcCopy), 1) << "a copy needs a source";
  // The context goes before the bitmap because the bitmap is still selected into it.
  DcDelete(mem);
  ObjectDelete(bmp);
  ObjectDelete(b);
}

// Copies into the back buffer from a bitmap of distinct pixels, at the edges
// of both and under a clip: every pixel of the destination inside its
// buffer (and the clip) takes the source pixel at the same offset, every
// other keeps what it was, and drawing after the copy lands on the same
// pixels.
TEST_F(Gdi, BlockCopiesTakeExactlyTheSourcePixelsInsideTheDestination) {
  // One copy: destination corner and size, then the source corner. Each source block stays within
  // the 200 by 100 bitmap, so only the destination edges and the clip cut it down.
  struct Case {
    const char* name;
    int x, y, width, height, sx, sy;
    Rect clip;  // empty: none
  };
  const Case cases[] = {
      {"inside", 100, 50, 120, 60, 10, 20, {}},
      {"past the right and bottom edges", 600, 440, 90, 70, 5, 0, {}},
      {"before the left and top edges", -30, -25, 100, 60, 60, 30, {}},
      {"the whole source", 0, 0, 200, 100, 0, 0, {}},
      {"clipped", 100, 100, 150, 80, 20, 10, Rect{120, 130, 200, 170}},
  };
  const Hdc mem = MemoryDcCreate(dc);
  const Hgdi bmp = BitmapCreate(200, 100);
  ObjectSelect(mem, bmp);
  // Red holds x and green holds 2y, at most 199 and 198, so no two pixels are alike and a copy
  // shifted by even one pixel cannot match by chance.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) PixelSet(mem, x, y, Rgb(x, y * 2, (x * 7 + y * 13) & 255));
  const int width = Buffer().width(), height = Buffer().height();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Redrawn for each case, since the previous copy and fill changed the buffer. It needs the
    // clip to be off, which the loop sees to after each copy.
    Scribble();
    std::vector<ColorRef> expected(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // An empty clip switches the clip test off. All bounds are half open, as in the rectangles
        // of the drawing calls.
        const bool copied = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height &&
                            (c.clip.right == c.clip.left || (x >= c.clip.left && x < c.clip.right &&
                                                             y >= c.clip.top && y < c.clip.bottom));
        // Built before the copy, so uncopied pixels record the old buffer. For the copy to (-30,
        // -25) from (60, 30), buffer pixel (0, 0) takes source pixel (90, 55), which is Rgb(90,
        // 110, 65), as 630 + 715 = 1345 and 1345 & 255 = 65.
        expected[static_cast<size_t>(y * width + x)] =
            copied ? Rgb(c.sx + x - c.x, (c.sy + y - c.y) * 2,
                         ((c.sx + x - c.x) * 7 + (c.sy + y - c.y) * 13) & 255)
                   : At(x, y);
      }
    Hgdi region = 0;
    if (c.clip.right != c.clip.left) {
      region = RectRegionCreate(c.clip);
      ClipRegionSelect(dc, region);
    }
    ASSERT_EQ(BitBlt(dc, c.x, c.y, c.width, c.height, mem, c.sx, c.sy, Rop3::SrcCopy), 0);
    // The clip comes off before the region is deleted, and so that the fill below is not cut away
    // by it.
    ClipRegionSelect(dc, 0);
    if (region != 0) ObjectDelete(region);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != expected[static_cast<size_t>(y * width + x)] && wrong++ < 3)
          ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
    const Hgdi b = BrushCreate(Rgb(4, 5, 6));
    FillRect(dc, Rect{c.x + 1, c.y + 1, c.x + 3, c.y + 3}, b);
    ObjectDelete(b);
    // For the block that starts left of and above the buffer, the filled square is off the buffer
    // and there is no pixel to read.
    if (c.x + 1 >= 0 && c.y + 1 >= 0) {
      EXPECT_EQ(At(c.x + 1, c.y + 1), Rgb(4, 5, 6));
    }
  }
  // The other way, into a bitmap whose pixels were never set: the copied
  // block holds the buffer's pixels.
  Scribble();
  // Its starting pixels are unspecified, so the checks below look only inside the copied block and
  // make no claim about the rest.
  const Hgdi unset = BitmapCreateUnset(300, 200);
  ASSERT_NE(unset, 0u);
  EXPECT_EQ(BitmapSize(unset).cx, 300);
  ObjectSelect(mem, unset);
  ASSERT_EQ(BitBlt(mem, 40, 30, 250, 150, dc, 300, 200, Rop3::SrcCopy), 0);
  int wrong = 0;
  // The block lands on x = 40 to 289 and y = 30 to 179. The offsets back to the buffer are 300 -
  // 40 = 260 and 200 - 30 = 170.
  for (int y = 30; y < 180; ++y)
    for (int x = 40; x < 290; ++x) wrong += PixelGet(mem, x, y) != At(x + 260, y + 170);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(BitmapCreateUnset(0, 5), 0u);
  DcDelete(mem);
  ObjectDelete(bmp);
  ObjectDelete(unset);
}

TEST_F(Gdi, MonochromeBitmapsConvertLikeTheWindowSystem) {
  FillRect(dc, Rect{0, 0, 40, 40}, StockObjectGet(StockObject::WhiteBrush));
  const Hgdi red = BrushCreate(Rgb(200, 0, 0));
  FillRect(dc, Rect{0, 0, 10, 10}, red);
  const Hdc mem = MemoryDcCreate();
  const Hgdi mono = MonoBitmapCreate(40, 40);
  ObjectSelect(mem, mono);
  // The background colour of the colour context decides which pixels turn white, so it must be set
  // on dc, not on mem, and before the copy.
  BkColorSet(dc, Rgb(255, 255, 255));
  BitBlt(mem, 0, 0, 40, 40, dc, 0, 0, Rop3::SrcCopy);
  EXPECT_EQ(PixelGet(mem, 5, 5), Rgb(0, 0, 0)) << "not the background colour: black";
  EXPECT_EQ(PixelGet(mem, 20, 20), Rgb(255, 255, 255)) << "the background colour: white";
  // Drawing on a monochrome bitmap keeps only black and white.
  const Hgdi light = PenCreate(PenStyle::Solid, 1, Rgb(250, 250, 200));
  ObjectSelect(mem, light);
  PixelSet(mem, 7, 7, Rgb(90, 90, 90));
  EXPECT_EQ(PixelGet(mem, 7, 7), Rgb(0, 0, 0));
  // Back to colour: black becomes the text colour, white the background colour.
  TextColorSet(dc, Rgb(0, 0, 255));
  // Again the colours come from dc, now as the destination. Pixel (105, 105) reads (5, 5) of the
  // bitmap, black, and turns blue; (130, 130) reads (30, 30), white, and turns green.
  BkColorSet(dc, Rgb(0, 255, 0));
  BitBlt(dc, 100, 100, 40, 40, mem, 0, 0, Rop3::SrcCopy);
  EXPECT_EQ(At(105, 105), Rgb(0, 0, 255));
  EXPECT_EQ(At(130, 130), Rgb(0, 255, 0));
  DcDelete(mem);
  ObjectDelete(mono);
  ObjectDelete(light);
  ObjectDelete(red);
}

TEST_F(Gdi, StretchAndPixelsAtTheEdges) {
  const Hdc mem = MemoryDcCreate();
  const Hgdi bmp = BitmapCreate(2, 2);
  ObjectSelect(mem, bmp);
  PixelSet(mem, 0, 0, Rgb(255, 0, 0));
  PixelSet(mem, 1, 1, Rgb(0, 0, 255));
  // Each source pixel becomes a 10 by 10 block, so (5, 5) shows source (0, 0) and (15, 15) shows
  // source (1, 1).
  StretchBlt(dc, 0, 0, 20, 20, mem, 0, 0, 2, 2, Rop3::SrcCopy);
  EXPECT_EQ(At(5, 5), Rgb(255, 0, 0));
  EXPECT_EQ(At(15, 15), Rgb(0, 0, 255));
  // A negative width runs left from x = 20 over the same area. Now (5, 5) shows source (1, 0),
  // which was never set and is black, and (15, 5) shows the red source (0, 0).
  StretchBlt(dc, 20, 0, -20, 20, mem, 0, 0, 2, 2, Rop3::SrcCopy);  // mirrored
  EXPECT_EQ(At(5, 5), Rgb(0, 0, 0));
  EXPECT_EQ(At(15, 5), Rgb(255, 0, 0));
  EXPECT_EQ(PixelGet(mem, 2, 0), 0xFFFFFFFFu) << "outside the bitmap";
  EXPECT_EQ(PixelGet(mem, -1, 0), 0xFFFFFFFFu);
  // Writing outside the bitmap fails with 1, the counterpart of the 0xFFFFFFFF that reading there
  // returns.
  EXPECT_EQ(PixelSet(mem, 5, 5, 0), 1);
  EXPECT_EQ(BitmapCreate(0, 10), 0u);
  EXPECT_EQ(BitmapCreate(40000, 10), 0u);
  DcDelete(mem);
  ObjectDelete(bmp);
}

// A bitmap over the caller's pixels shows them as they are and draws into
// them: nothing is copied either way.
TEST_F(Gdi, BitmapOverPixelsSharesTheCallersBytes) {
  // 3 x 2 pixels, blue, green, red, 255: red at (0, 0), blue at (2, 1).
  std::vector<unsigned char> pixels(3 * 2 * 4, 255);
  // Rows are packed without padding, so pixel (2, 1) starts at byte (1 * 3 + 2) * 4 = 20. The
  // fourth byte keeps the 255 from the vector's initial fill.
  const auto put = [&pixels](int x, int y, unsigned char b, unsigned char g, unsigned char r) {
    unsigned char* p = &pixels[std::size_t(y * 3 + x) * 4];
    p[0] = b, p[1] = g, p[2] = r;
  };
  put(0, 0, 0, 0, 255);
  put(2, 1, 255, 0, 0);
  const Hgdi bmp = BitmapOverPixels(pixels.data(), 3, 2);
  ASSERT_NE(bmp, 0u);
  EXPECT_EQ(BitmapSize(bmp).cx, 3);
  const Hdc mem = MemoryDcCreate();
  const Hgdi old = ObjectSelect(mem, bmp);
  EXPECT_EQ(PixelGet(mem, 0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(PixelGet(mem, 2, 1), Rgb(0, 0, 255));
  EXPECT_EQ(PixelGet(mem, 1, 0), Rgb(255, 255, 255));
  // Stretched out of it, and drawn into it.
  StretchBlt(dc, 0, 0, 30, 20, mem, 0, 0, 3, 2, Rop3::SrcCopy);
  EXPECT_EQ(At(5, 5), Rgb(255, 0, 0));
  EXPECT_EQ(At(25, 15), Rgb(0, 0, 255));
  // Drawn through the context but checked in the vector below, after context and bitmap are gone.
  // The caller owns the bytes: they must outlive the bitmap, and deleting it leaves them alone.
  PixelSet(mem, 1, 1, Rgb(0, 128, 0));
  ObjectSelect(mem, old);
  DcDelete(mem);
  ObjectDelete(bmp);
  // Pixel (1, 1) starts at byte 16 and holds blue, green, red in that order, so the 128 is in the
  // middle.
  const unsigned char* drawn = &pixels[std::size_t(1 * 3 + 1) * 4];
  EXPECT_EQ(drawn[0], 0);
  EXPECT_EQ(drawn[1], 128);
  EXPECT_EQ(drawn[2], 0);
  EXPECT_EQ(BitmapOverPixels(nullptr, 3, 2), 0u);
  EXPECT_EQ(BitmapOverPixels(pixels.data(), 0, 2), 0u);
  // The vector holds 24 bytes, far fewer than 40000 pixels need, so the size has to be refused
  // before any pixel is touched.
  EXPECT_EQ(BitmapOverPixels(pixels.data(), 40000, 1), 0u);
}

TEST_F(Gdi, DrawingOnAMemoryContextWithoutBitmapDoesNothing) {
  const Hdc mem = MemoryDcCreate();
  // With no bitmap there is nothing to draw on, yet the call succeeds with 0. Only a dead handle
  // makes it return 1, as checked after the delete.
  EXPECT_EQ(LineTo(mem, 10, 10), 0);
  EXPECT_EQ(PixelGet(mem, 0, 0), 0xFFFFFFFFu);
  DcDelete(mem);
  EXPECT_EQ(LineTo(mem, 10, 10), 1) << "a deleted context";
  EXPECT_EQ(WindowDcRelease(hwnd, mem), 1);
}

// Uses TEST without the fixture, since a recording context needs no window.
TEST(Recording, KeepsEveryCallWithPenAndRop) {
  const Hdc rec = RecordingDcCreate();
  const Hgdi pen = PenCreate(PenStyle::DashDot, 1, Rgb(1, 2, 3));
  ObjectSelect(rec, pen);
  Rop2Set(rec, Rop2::Not);
  const Point pts[] = {{1, 1}, {5, 5}, {9, 1}};
  Polyline(rec, pts, 3);
  Rop2Set(rec, Rop2::CopyPen);
  MoveTo(rec, 3, 4);
  LineTo(rec, 7, 8);
  TextColorSet(rec, Rgb(9, 9, 9));
  TextOut(rec, 2, 2, "AB");
  const Hgdi red = BrushCreate(Rgb(255, 0, 0));
  FillRect(rec, Rect{0, 0, 4, 4}, red);
  const auto r = RecordingTake(rec);
  // Four drawing calls give four entries. MoveTo, Rop2Set and TextColorSet add none; their effect
  // shows in the entries that follow, so each entry carries the state at the time of its call.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, DrawKind::Polyline);
  EXPECT_EQ(r[0].points.size(), 3u);
  EXPECT_EQ(r[0].penStyle, PenStyle::DashDot);
  EXPECT_EQ(r[0].penColour, Rgb(1, 2, 3));
  EXPECT_EQ(r[0].rop, Rop2::Not);
  EXPECT_EQ(r[1].kind, DrawKind::Line);
  // The start point comes from the MoveTo before the line.
  EXPECT_EQ(r[1].points[0], (Point{3, 4}));
  EXPECT_EQ(r[1].rop, Rop2::CopyPen);
  EXPECT_EQ(r[2].kind, DrawKind::Text);
  EXPECT_EQ(r[2].text, "AB");
  // A text entry stores the text colour in penColour, so the selected pen's Rgb(1, 2, 3) does not
  // appear here.
  EXPECT_EQ(r[2].penColour, Rgb(9, 9, 9));
  EXPECT_EQ(r[3].kind, DrawKind::FillRect);
  EXPECT_EQ(r[3].brushColour, Rgb(255, 0, 0));
  // Taking the recording also empties it.
  EXPECT_TRUE(RecordingTake(rec).empty());
  DcDelete(rec);
  ObjectDelete(pen);
  ObjectDelete(red);
}

TEST_F(Gdi, DrawLogSeesTheWindowContextAndStillDraws) {
  DrawLogStart();
  const Point pts[] = {{0, 0}, {30, 0}};
  Polyline(dc, pts, 2);
  DrawLogStop();
  // Same call after the stop: it must not be logged, so the log below holds one entry and not two.
  Polyline(dc, pts, 2);
  const auto log = DrawLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].dc, dc);
  EXPECT_EQ(At(10, 0), Rgb(0, 0, 0));
}

#if defined(__x86_64__)
// Whether the upper halves of the vector registers are in use: the AVX bit
// of XGETBV's in-use mask, where the processor reports it.
__attribute__((target("xsave"))) bool UppersDirty() { return (_xgetbv(1) & 4u) != 0; }
// Must be true before UppersDirty is called, because XGETBV faults where it is not enabled. Leaf 1
// tells whether the system has switched on XSAVE and the processor has AVX; bit 2 of EAX in leaf
// 0xD, subleaf 1, tells whether XGETBV accepts index 1.
bool UppersReported() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
    return false;
  return __get_cpuid_count(0xD, 1, &a, &b, &c, &d) != 0 && (a & 4u) != 0;
}

// Qt's fills and blends leave the upper halves dirty on their wide-vector
// paths, which slows every SSE instruction the program runs after them;
// each painting call comes back with them clear.
TEST_F(Gdi, PaintingLeavesTheUpperHalvesOfTheVectorRegistersClear) {
  if (!UppersReported()) GTEST_SKIP() << "the processor does not report the vector state";
  const Hgdi brush = BrushCreate(Rgb(30, 60, 90));
  const Hdc memory = MemoryDcCreate(dc);
  const Hgdi bitmap = BitmapCreate(640, 480);
  const Hgdi old = ObjectSelect(memory, bitmap);
  const RopFigure calls[] = {
      {"fill",
       [&](Hdc d) {
         FillRect(d, Rect{0, 0, 640, 480}, brush);
       }},
      {"solid rectangle",
       [&](Hdc d) {
         // Pen and brush share one colour, so outline and inside together form a single solid
         // block.
         const Hgdi pen = PenCreate(PenStyle::Solid, 1, Rgb(30, 60, 90));
         const Hgdi oldPen = ObjectSelect(d, pen), oldBrush = ObjectSelect(d, brush);
         Rectangle(d, 0, 0, 640, 480);
         ObjectSelect(d, oldPen);
         ObjectSelect(d, oldBrush);
         ObjectDelete(pen);
       }},
      {"copy", [&](Hdc d) { BitBlt(d, 0, 0, 640, 480, memory, 0, 0, Rop3::SrcCopy); }},
      {"stretch",
       [&](Hdc d) { StretchBlt(d, 0, 0, 640, 480, memory, 0, 0, 320, 240, Rop3::SrcCopy); }},
      {"text", [](Hdc d) { TextOut(d, 20, 20, "Front bodice, size 38"); }},
  };
  // Runs each call on the window's buffer and on the bitmap. For the copy and the stretch on the
  // bitmap, source and target are the same context.
  for (const RopFigure& call : calls)
    for (const Hdc target : {dc, memory}) {
      call.draw(target);
      // Read into a variable right after the call, before the assertion and its message run code
      // of their own that could change the vector state.
      const bool dirty = UppersDirty();
      EXPECT_FALSE(dirty) << call.name << (target == dc ? " on the window" : " on a bitmap");
    }
  ObjectSelect(memory, old);
  ObjectDelete(bitmap);
  DcDelete(memory);
  ObjectDelete(brush);
}
#endif

}  // namespace
}  // namespace platform::ui::testing
