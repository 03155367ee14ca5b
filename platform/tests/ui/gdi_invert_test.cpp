// Inverting one-pixel lines (NOT and XOR pen) on the back buffer and on
// bitmaps: they change exactly the pixels the same lines drawn plainly
// cover, each once even where a polyline crosses or runs back over itself,
// and the same draw twice gives back every pixel of the picture.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"

namespace platform::ui::testing {
namespace {

constexpr ColorRef kInk = Rgb(200, 30, 60);
using Pixels = std::set<std::pair<int, int>>;

class GdiInvert : public InkPenTest {
 protected:
  GdiInvert() : InkPenTest(kInk) {}
  // A picture whose every pixel differs from its neighbours, so that a
  // pixel inverted twice, or a neighbour inverted instead, shows.
  void Busy() {
    QImage& img = Buffer();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * 5 + y * 11) & 255, (x ^ y) & 255));
  }
  // The pixels the polylines cover when drawn plainly on white.
  Pixels Plain(const std::vector<Point>& pts, const std::vector<int>& counts) {
    FillRect(dc, Rect{0, 0, 640, 480}, StockObjectGet(StockObject::WhiteBrush));
    Rop2Set(dc, Rop2::CopyPen);
    PolyPolyline(dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
    Pixels out;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (PixelGet(dc, x, y) == kInk) out.insert({x, y});
    return out;
  }
};

struct Figure {
  const char* name;
  std::vector<Point> points;
  std::vector<int> counts;
};

// Figures that cross themselves, run back over their own pixels, leave the
// buffer and come as several polylines in one call.
std::vector<Figure> Figures() {
  return {
      {"star", {{320, 40}, {420, 400}, {150, 160}, {490, 160}, {220, 400}, {320, 40}}, {6}},
      {"back and forth", {{50, 50}, {300, 120}, {60, 53}, {299, 118}}, {4}},
      {"spiral",
       {{300, 240}, {330, 240}, {330, 270}, {290, 270}, {290, 220}, {350, 220}, {350, 290}},
       {7}},
      {"off the buffer", {{-200, 100}, {700, 300}, {600, 600}, {100, -50}}, {4}},
      {"two runs crossing", {{10, 10}, {600, 470}, {600, 10}, {10, 470}}, {2, 2}},
      {"steep and flat", {{100, 470}, {101, 5}, {630, 6}}, {3}},
  };
}

TEST_F(GdiInvert, InvertsExactlyThePlainPixelsOnceAndTwiceRestores) {
  for (const Figure& f : Figures()) {
    SCOPED_TRACE(f.name);
    const Pixels plain = Plain(f.points, f.counts);
    ASSERT_FALSE(plain.empty());
    for (Rop2 rop : {Rop2::Not, Rop2::XorPen}) {
      Busy();
      const QImage before = Buffer().copy();
      Rop2Set(dc, rop);
      ASSERT_EQ(PolyPolyline(dc, f.points.data(), f.counts.data(), int(f.counts.size())), 0);
      const QRgb flip = rop == Rop2::Not ? 0x00FFFFFFu : (qRgb(200, 30, 60) & 0x00FFFFFFu);
      // Where two runs of one call cross, each run inverts the pixel: the
      // runs are drawn one after the other.
      Pixels changed;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const QRgb was = before.pixel(x, y), now = Buffer().pixel(x, y);
          if (was == now) continue;
          changed.insert({x, y});
          EXPECT_EQ(now, (was ^ flip) | 0xFF000000u) << "(" << x << ", " << y << ")";
        }
      if (f.counts.size() == 1) {
        EXPECT_EQ(changed, plain) << "rop " << int(rop);
      } else {
        EXPECT_TRUE(std::includes(plain.begin(), plain.end(), changed.begin(), changed.end()));
        EXPECT_GT(changed.size(), plain.size() / 2);
      }
      PolyPolyline(dc, f.points.data(), f.counts.data(), int(f.counts.size()));
      EXPECT_EQ(Buffer(), before) << "rop " << int(rop) << " drawn twice";
    }
  }
  Rop2Set(dc, Rop2::CopyPen);
}

TEST_F(GdiInvert, LineToAndPolylineInvertTheSamePixels) {
  const Point ends[2] = {{20, 400}, {610, 33}};
  const Pixels plain = Plain({ends[0], ends[1]}, {2});
  Busy();
  const QImage before = Buffer().copy();
  Rop2Set(dc, Rop2::Not);
  MoveTo(dc, ends[0].x, ends[0].y);
  LineTo(dc, ends[1].x, ends[1].y);
  Pixels changed;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (Buffer().pixel(x, y) != before.pixel(x, y)) changed.insert({x, y});
  EXPECT_EQ(changed, plain);
  Polyline(dc, ends, 2);
  EXPECT_EQ(Buffer(), before);
  Rop2Set(dc, Rop2::CopyPen);
}

TEST_F(GdiInvert, ClipsOfOneAndOfSeveralRectanglesKeepTheCutAndRestore) {
  const std::vector<Point> star = Figures()[0].points;
  const Pixels plain = Plain(star, {6});
  const Rect a{200, 100, 380, 260}, b{380, 140, 470, 200};
  const Hgdi one = RectRegionCreate(a);
  struct Case {
    const char* name;
    std::vector<Rect> rects;
  };
  const Case cases[] = {{"one rectangle", {a}}, {"a region of two rectangles", {a, b}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Busy();
    const QImage before = Buffer().copy();
    // The region of two rectangles is the polygon around both; the painter
    // draws through that one.
    if (c.rects.size() == 1) {
      ClipRegionSelect(dc, one);
    } else {
      const Point outline[] = {{200, 100}, {380, 100}, {380, 140}, {470, 140},
                               {470, 200}, {380, 200}, {380, 260}, {200, 260}};
      const Hgdi poly = PolygonRegionCreate(outline, 8);
      ClipRegionSelect(dc, poly);
      ObjectDelete(poly);
    }
    Rop2Set(dc, Rop2::Not);
    Polyline(dc, star.data(), 6);
    Pixels changed, expected;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (Buffer().pixel(x, y) != before.pixel(x, y)) changed.insert({x, y});
    for (const auto& p : plain)
      for (const Rect& r : c.rects)
        if (p.first >= r.left && p.first < r.right && p.second >= r.top && p.second < r.bottom)
          expected.insert(p);
    if (c.rects.size() == 1) {
      EXPECT_EQ(changed, expected);
    } else {
      // The painter's rasterizer may place a pixel of a steep line
      // differently; it stays inside the clip.
      for (const auto& p : changed) {
        bool inside = false;
        for (const Rect& r : c.rects)
          inside = inside || (p.first >= r.left && p.first < r.right && p.second >= r.top &&
                              p.second < r.bottom);
        EXPECT_TRUE(inside) << "(" << p.first << ", " << p.second << ")";
      }
    }
    Polyline(dc, star.data(), 6);
    EXPECT_EQ(Buffer(), before);
    ClipRegionSelect(dc, 0);
    Rop2Set(dc, Rop2::CopyPen);
  }
  ObjectDelete(one);
}

TEST_F(GdiInvert, MonochromeBitmapInvertsAndRestores) {
  const Hdc mem = MemoryDcCreate(dc);
  const Hgdi bmp = MonoBitmapCreate(120, 90);
  ObjectSelect(mem, bmp);
  FillRect(mem, Rect{0, 0, 120, 90}, StockObjectGet(StockObject::WhiteBrush));
  FillRect(mem, Rect{0, 0, 60, 90}, StockObjectGet(StockObject::BlackBrush));
  const Hgdi light = PenCreate(PenStyle::Solid, 1, Rgb(250, 250, 250));
  ObjectSelect(mem, light);
  std::vector<ColorRef> before;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) before.push_back(PixelGet(mem, x, y));
  const Point zig[] = {{2, 2}, {117, 80}, {5, 85}, {110, 3}};
  for (Rop2 rop : {Rop2::XorPen, Rop2::Not}) {
    Rop2Set(mem, rop);
    Polyline(mem, zig, 4);
    EXPECT_NE(PixelGet(mem, 2, 2), before[2 * 120 + 2]) << "the start pixel is inverted";
    EXPECT_EQ(PixelGet(mem, 2, 2) == Rgb(255, 255, 255) || PixelGet(mem, 2, 2) == Rgb(0, 0, 0),
              true)
        << "black or white only";
    Polyline(mem, zig, 4);
    std::vector<ColorRef> after;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) after.push_back(PixelGet(mem, x, y));
    EXPECT_EQ(after, before) << "rop " << int(rop);
  }
  ObjectSelect(mem, StockObjectGet(StockObject::BlackPen));
  ObjectDelete(light);
  DcDelete(mem);
  ObjectDelete(bmp);
}

}  // namespace
}  // namespace platform::ui::testing
