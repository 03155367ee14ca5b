// The cell calls draw exactly what the general ones draw: CellPolylines the
// pixels of PolyPolyline with the same one-pixel pen clipped to the cell,
// CellFill those of FillRect (and of the filled rectangle the screen
// clears with); both leave to the general calls what they cannot reach.
#include <QImage>

#include <vector>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/cell_raster.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"
#include "platform/ui/record.h"

namespace platform::ui::testing {
namespace {

constexpr ColorRef kInk = Rgb(200, 30, 60);
constexpr ColorRef kPaper = Rgb(240, 236, 220);

class CellRaster : public InkPenTest {
 protected:
  CellRaster() : InkPenTest(kInk) {}
  void Clear() { FillRect(dc, Rect{0, 0, 640, 480}, StockObjectGet(StockObject::WhiteBrush)); }
  // The window's pixels after PolyPolyline through a clip of the cell
  // (right and bottom inclusive), and after CellPolylines into the cell.
  std::pair<QImage, QImage> BothWays(const Rect& cell, const std::vector<Point>& pts,
                                     const std::vector<int>& counts) {
    Clear();
    const Hgdi region =
        RectRegionCreate(Rect{cell.left, cell.top, cell.right + 1, cell.bottom + 1});
    ClipRegionSelect(dc, region);
    PolyPolyline(dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
    ClipRegionSelect(dc, 0);
    ObjectDelete(region);
    QImage general = Buffer().copy();
    Clear();
    EXPECT_TRUE(
        CellPolylines(dc, cell, pts.data(), counts.data(), static_cast<int>(counts.size())));
    return {general, Buffer().copy()};
  }
};

int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST_F(CellRaster, PolylinesTakeThePixelsOfTheOnePixelWalk) {
  // The cell is (100, 80) to (299, 239) inclusive; each line drawn alone.
  const Rect cell{100, 80, 299, 239};
  struct Case {
    const char* what;
    Point a, b;
  } cases[] = {
      {"level, rightward", {120, 100}, {180, 100}},
      {"level, leftward", {180, 104}, {120, 104}},
      {"upright, downward", {130, 90}, {130, 200}},
      {"upright, upward", {134, 200}, {134, 90}},
      {"shallow, right and down", {110, 150}, {260, 171}},
      {"shallow, left and up", {260, 171}, {110, 150}},
      {"shallow, right and up", {110, 171}, {260, 150}},
      {"steep, down and left", {200, 90}, {187, 230}},
      {"steep, up and right", {187, 230}, {200, 90}},
      {"diagonal", {150, 120}, {190, 160}},
      {"one pixel across", {140, 140}, {141, 140}},
      {"one pixel up", {140, 140}, {140, 139}},
      {"one pixel slanted", {140, 140}, {139, 141}},
      {"two pixels, half a pixel off", {140, 140}, {142, 141}},
      {"no length", {145, 145}, {145, 145}},
      {"on the cell's corners", {100, 80}, {299, 239}},
      {"out at the left", {60, 120}, {160, 133}},
      {"out at the right", {250, 130}, {350, 119}},
      {"out at the top", {200, 30}, {211, 150}},
      {"out at the bottom", {205, 150}, {190, 300}},
      {"across the whole cell", {40, 20}, {360, 300}},
      {"wholly outside", {20, 20}, {90, 70}},
      {"far clamped ends", {-32000, 150}, {32000, 160}},
      {"along the right edge", {299, 60}, {299, 260}},
      {"along the bottom edge", {80, 239}, {320, 239}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [general, cellDrawn] = BothWays(cell, {c.a, c.b}, {2});
    EXPECT_EQ(Differing(general, cellDrawn), 0);
  }
}

TEST_F(CellRaster, EverySlopeAndJoinedPolylinesMatchInOneBatch) {
  // Every segment up to 12 pixels each way from the middle of its own
  // 26-pixel square, all in one call, and polylines of several points that
  // cross the cell's edges; once inside a cell of the whole window, once in
  // a smaller cell that cuts through the squares.
  std::vector<Point> pts;
  std::vector<int> counts;
  int i = 0;
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -12; dx <= 12; ++dx, ++i) {
      const Point a{13 + 26 * (i % 24), 13 + 26 * (i / 24)};
      pts.insert(pts.end(), {a, Point{a.x + dx, a.y + dy}});
      counts.push_back(2);
    }
  const std::vector<Point> zigzag = {{5, 470},   {120, 300}, {121, 300}, {121, 301},
                                     {400, 350}, {639, 479}, {639, 0},   {0, 0}};
  pts.insert(pts.end(), zigzag.begin(), zigzag.end());
  counts.push_back(static_cast<int>(zigzag.size()));
  pts.insert(pts.end(), {{300, 200}});
  counts.push_back(1);  // a lone point draws nothing either way
  for (const Rect& cell : {Rect{0, 0, 639, 479}, Rect{33, 47, 411, 290}}) {
    SCOPED_TRACE(cell.left);
    const auto [general, cellDrawn] = BothWays(cell, pts, counts);
    EXPECT_EQ(Differing(general, cellDrawn), 0);
  }
}

TEST_F(CellRaster, ACellIsClearedAsTheScreenClearsIt) {
  // A cell, one partly off the window, one under a clip, an empty one: the
  // pixels FillRect with a brush of the colour gives, and the filled
  // rectangle with a pen of the same colour the screen clears cells with.
  const Rect rects[] = {
      {24, 40, 174, 200}, {600, 450, 700, 520}, {-20, -10, 30, 25}, {50, 50, 50, 90}};
  const Hgdi brush = BrushCreate(kPaper);
  const Hgdi paperPen = PenCreate(PenStyle::Solid, 1, kPaper);
  const Hgdi clip = RectRegionCreate(Rect{60, 60, 150, 300});
  for (bool clipped : {false, true}) {
    for (const Rect& r : rects) {
      SCOPED_TRACE(::testing::Message() << r.left << ", " << r.top << " clipped " << clipped);
      if (clipped) ClipRegionSelect(dc, clip);
      Clear();
      FillRect(dc, r, brush);
      const QImage filled = Buffer().copy();
      Clear();
      const Hgdi oldPen = ObjectSelect(dc, paperPen);
      const Hgdi oldBrush = ObjectSelect(dc, brush);
      Rectangle(dc, r.left, r.top, r.right, r.bottom);
      ObjectSelect(dc, oldPen);
      ObjectSelect(dc, oldBrush);
      const QImage framed = Buffer().copy();
      Clear();
      EXPECT_TRUE(CellFill(dc, r, kPaper));
      EXPECT_EQ(Differing(filled, Buffer()), 0);
      // The painter's outline of a rectangle that starts left of and above
      // the window misses its far corner pixel; screen cells lie inside.
      if (r.left >= 0 && r.top >= 0) {
        EXPECT_EQ(Differing(framed, Buffer()), 0);
      }
      ClipRegionSelect(dc, 0);
    }
  }
  ObjectDelete(clip);
  ObjectDelete(paperPen);
  ObjectDelete(brush);
}

TEST_F(CellRaster, AMonochromeBitmapTakesTheColoursThePainterGives) {
  const Hdc mem = MemoryDcCreate(dc);
  const Hgdi bitmap = MonoBitmapCreate(64, 48);
  ObjectSelect(mem, bitmap);
  ObjectSelect(mem, pen);
  const Point pts[] = {{3, 4}, {50, 30}, {10, 40}};
  const int count = 3;
  auto pixels = [&] {
    std::vector<ColorRef> out;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) out.push_back(PixelGet(mem, x, y));
    return out;
  };
  const Hgdi white = StockObjectGet(StockObject::WhiteBrush);
  const Hgdi paper = BrushCreate(kPaper);
  FillRect(mem, Rect{0, 0, 64, 48}, white);
  FillRect(mem, Rect{5, 5, 40, 20}, paper);
  PolyPolyline(mem, pts, &count, 1);
  const std::vector<ColorRef> general = pixels();
  FillRect(mem, Rect{0, 0, 64, 48}, white);
  EXPECT_TRUE(CellFill(mem, Rect{5, 5, 40, 20}, kPaper));
  EXPECT_TRUE(CellPolylines(mem, Rect{0, 0, 63, 47}, pts, &count, 1));
  EXPECT_EQ(pixels(), general);
  ObjectSelect(mem, StockObjectGet(StockObject::BlackPen));
  DcDelete(mem);
  ObjectDelete(bitmap);
  ObjectDelete(paper);
}

TEST_F(CellRaster, WhatTheCellCallsCannotDrawIsLeftToTheGeneralOnes) {
  const Point pts[] = {{10, 10}, {60, 40}};
  const int count = 2;
  const Rect cell{0, 0, 639, 479};
  auto refused = [&](Hdc target, const char* what) {
    SCOPED_TRACE(what);
    Clear();
    const QImage before = Buffer().copy();
    EXPECT_FALSE(CellPolylines(target, cell, pts, &count, 1));
    EXPECT_EQ(Differing(before, Buffer()), 0);
  };
  const Hgdi dashed = PenCreate(PenStyle::Dot, 1, kInk);
  ObjectSelect(dc, dashed);
  refused(dc, "a dotted pen");
  const Hgdi wide = PenCreate(PenStyle::Solid, 2, kInk);
  ObjectSelect(dc, wide);
  refused(dc, "a two-pixel pen");
  ObjectSelect(dc, pen);
  Rop2Set(dc, Rop2::XorPen);
  refused(dc, "an inverting raster operation");
  Rop2Set(dc, Rop2::CopyPen);
  const Point ell[] = {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};
  const Hgdi region = PolygonRegionCreate(ell, 6);
  ClipRegionSelect(dc, region);
  refused(dc, "a clip of several rectangles");
  EXPECT_FALSE(CellFill(dc, Rect{0, 0, 50, 50}, kPaper));
  ClipRegionSelect(dc, 0);
  ObjectDelete(region);
  DrawLogStart();
  refused(dc, "calls logged");
  EXPECT_FALSE(CellFill(dc, Rect{0, 0, 50, 50}, kPaper));
  DrawLogStop();
  const Hdc recording = RecordingDcCreate(640, 480);
  ObjectSelect(recording, pen);
  refused(recording, "a recording");
  EXPECT_FALSE(CellFill(recording, Rect{0, 0, 50, 50}, kPaper));
  EXPECT_TRUE(RecordingTake(recording).empty());
  ObjectSelect(recording, StockObjectGet(StockObject::BlackPen));
  DcDelete(recording);
  ObjectDelete(wide);
  ObjectDelete(dashed);
}

}  // namespace
}  // namespace platform::ui::testing
