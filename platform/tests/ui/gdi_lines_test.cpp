// One-pixel solid lines drawn straight into the back buffer: one pixel per
// step along the long axis, the end pixel left out, the other axis within
// half a pixel of the true line; clipping (window edge, clip rectangle, far
// clamped end points) drops pixels without moving the ones that stay.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"

namespace platform::ui::testing {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kInk = Rgb(200, 30, 60);

struct Seg {
  Point a, b;
};

class GdiLines : public InkPenTest {
 protected:
  GdiLines() : InkPenTest(kInk) {}
  void Clear() { FillRect(dc, Rect{0, 0, 640, 480}, StockObjectGet(StockObject::WhiteBrush)); }
  // The inked pixels, by (x, y).
  std::map<std::pair<int, int>, bool> Inked() {
    std::map<std::pair<int, int>, bool> out;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (PixelGet(dc, x, y) == kInk) out[{x, y}] = true;
    return out;
  }
  // The segment drawn whole, then through the clip rectangle: the clipped
  // drawing is the whole one cut to the rectangle.
  void ExpectClipCutsTheWhole(Seg s, Rect clip);
  void ExpectSpansFillWhatWasDrawn(const std::vector<Point>& pts, const std::vector<int>& counts,
                                   const std::vector<PixelSpan>& spans, Hgdi region);
};

// Every segment up to 24 pixels each way (but the empty one), each from the
// middle of its own cell of a grid `across` cells wide and `down` deep, a
// page to a grid.
std::vector<std::vector<Seg>> EverySlopePages(int cell, int across, int down) {
  std::vector<std::vector<Seg>> pages;
  std::vector<Seg> page;
  for (int dy = -24; dy <= 24; ++dy) {
    for (int dx = -24; dx <= 24; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const int i = static_cast<int>(page.size());
      const Point a{cell / 2 + cell * (i % across), cell / 2 + cell * (i / across)};
      page.push_back({a, Point{a.x + dx, a.y + dy}});
      if (static_cast<int>(page.size()) == across * down)
        pages.push_back(std::move(page)), page.clear();
    }
  }
  if (!page.empty()) pages.push_back(std::move(page));
  return pages;
}

void GdiLines::ExpectClipCutsTheWhole(Seg s, Rect clip) {
  SCOPED_TRACE(::testing::Message()
               << "(" << s.a.x << ", " << s.a.y << ") -> (" << s.b.x << ", " << s.b.y << ")");
  Clear();
  const Point pts[2] = {s.a, s.b};
  Polyline(dc, pts, 2);
  std::map<std::pair<int, int>, bool> whole = Inked(), cut;
  EXPECT_FALSE(whole.empty());
  for (const auto& [p, on] : whole)
    if (p.first >= clip.left && p.first < clip.right && p.second >= clip.top &&
        p.second < clip.bottom)
      cut[p] = true;
  Clear();
  const Hgdi region = RectRegionCreate(clip);
  ClipRegionSelect(dc, region);
  Polyline(dc, pts, 2);
  ClipRegionSelect(dc, 0);
  ObjectDelete(region);
  EXPECT_EQ(Inked(), cut);
}

// Checks the pixels of a -> b against the line itself: within the visible
// box, one pixel for every long-axis position from a up to (not including) b,
// each within half a pixel of the true line, and nothing else.
void ExpectLinePixels(const std::map<std::pair<int, int>, bool>& inked, Seg s, Rect visible) {
  const int dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int major = xMajor ? std::abs(dx) : std::abs(dy);
  const int step = (xMajor ? dx : dy) >= 0 ? 1 : -1;
  std::map<int, std::vector<int>> byMajor;  // long-axis position -> short-axis pixels
  for (const auto& [p, on] : inked)
    byMajor[xMajor ? p.first : p.second].push_back(xMajor ? p.second : p.first);
  size_t expected = 0;
  for (int i = 0; i < major; ++i) {
    const int u = (xMajor ? s.a.x : s.a.y) + step * i;
    const double v = (xMajor ? s.a.y : s.a.x) + double(i) * (xMajor ? dy : dx) / major;
    const auto at = byMajor.find(u);
    const int found = at == byMajor.end() ? 0 : static_cast<int>(at->second.size());
    if (found > 0) {
      for (int pv : at->second)
        EXPECT_LE(std::abs(pv - v), 0.5 + 1e-9) << "pixel at step " << i << " strays";
    }
    // Whether the line's pixel at this step is visible depends on its
    // rounding only at the box edge; away from it exactly one must be there.
    const int x = xMajor ? u : int(std::lround(v)), y = xMajor ? int(std::lround(v)) : u;
    const bool inside =
        x > visible.left && x < visible.right - 1 && y > visible.top && y < visible.bottom - 1;
    if (inside) {
      EXPECT_EQ(found, 1) << "step " << i;
    } else {
      EXPECT_LE(found, 1) << "step " << i;
    }
    expected += static_cast<size_t>(found);
  }
  EXPECT_EQ(inked.size(), expected) << "pixels off the line";
  for (const auto& [p, on] : inked) {
    EXPECT_TRUE(p.first >= visible.left && p.first < visible.right && p.second >= visible.top &&
                p.second < visible.bottom)
        << "pixel (" << p.first << ", " << p.second << ") outside the visible box";
  }
}

TEST_F(GdiLines, OnePixelPerStepEndLeftOutEveryDirection) {
  const Seg cases[] = {
      {{10, 10}, {60, 10}},     {{60, 20}, {10, 20}},     {{30, 30}, {30, 90}},
      {{40, 90}, {40, 30}},     {{100, 100}, {150, 150}}, {{150, 100}, {100, 150}},
      {{200, 100}, {290, 131}}, {{290, 160}, {200, 129}}, {{300, 100}, {317, 190}},
      {{330, 190}, {313, 100}}, {{400, 50}, {401, 200}},  {{420, 50}, {560, 51}},
  };
  for (const Seg& s : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "(" << s.a.x << ", " << s.a.y << ") -> (" << s.b.x << ", " << s.b.y << ")");
    Clear();
    const Point pts[2] = {s.a, s.b};
    ASSERT_EQ(Polyline(dc, pts, 2), 0);
    const auto inked = Inked();
    EXPECT_TRUE(inked.count({s.a.x, s.a.y})) << "the start pixel is drawn";
    EXPECT_FALSE(inked.count({s.b.x, s.b.y})) << "the end pixel is not drawn";
    ExpectLinePixels(inked, s, Rect{0, 0, 640, 480});
    // LineTo draws the same pixels.
    Clear();
    MoveTo(dc, s.a.x, s.a.y);
    LineTo(dc, s.b.x, s.b.y);
    EXPECT_EQ(Inked(), inked);
  }
}

TEST_F(GdiLines, ClippingKeepsTheVisiblePixelsWhereTheyWere) {
  // Lines with both ends on the buffer drawn whole, then through a clip
  // rectangle: the clipped drawing is the whole one cut to the rectangle.
  const Rect clip{150, 120, 420, 330};
  const Seg lines[] = {{{5, 7}, {630, 470}},
                       {{630, 10}, {3, 460}},
                       {{100, 470}, {460, 2}},
                       {{300, 2}, {301, 478}},
                       {{2, 200}, {639, 203}}};
  for (const Seg& s : lines) ExpectClipCutsTheWhole(s, clip);
  // End points far off the buffer, as a clamped view sends them: only the
  // visible part is drawn, and it lies on the line.
  const Seg far[] = {{{-31680, -15760}, {32320, 16240}},
                     {{32000, -31760}, {-31360, 32240}},
                     {{320, -32000}, {330, 32000}}};
  for (const Seg& s : far) {
    SCOPED_TRACE(::testing::Message()
                 << "(" << s.a.x << ", " << s.a.y << ") -> (" << s.b.x << ", " << s.b.y << ")");
    Clear();
    const Point pts[2] = {s.a, s.b};
    Polyline(dc, pts, 2);
    const auto inked = Inked();
    EXPECT_FALSE(inked.empty());
    ExpectLinePixels(inked, s, Rect{0, 0, 640, 480});
  }
}

TEST_F(GdiLines, PolylineJoinsDrawEachPointOnce) {
  // A closed zig-zag is exactly the union of its segments: no pixel is lost
  // or added at a corner.
  Clear();
  const Point zig[] = {{20, 20}, {200, 60}, {40, 300}, {20, 20}};
  Polyline(dc, zig, 4);
  const auto all = Inked();
  std::map<std::pair<int, int>, bool> joined;
  for (int i = 1; i < 4; ++i) {
    Clear();
    Polyline(dc, zig + i - 1, 2);
    for (const auto& [p, on] : Inked()) joined[p] = true;
  }
  EXPECT_EQ(all, joined);
}

TEST_F(GdiLines, TwoPixelLinesFillWhatThePainterFills) {
  // The same two-pixel segments straight into the buffer and through the
  // painter (a clip of two rectangles sends them there): a segment may differ
  // only in a pixel whose centre lies on the rectangle's side within
  // rounding, never in its ends or its course.
  const Hgdi wide = PenCreate(PenStyle::Solid, 2, kInk);
  ObjectSelect(dc, wide);
  const Point notch[] = {{0, 0}, {640, 0}, {640, 470}, {630, 470}, {630, 480}, {0, 480}};
  const Hgdi painterOnly = PolygonRegionCreate(notch, 6);
  uint32_t seed = 12345;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  int segments = 0, differing = 0;
  for (int i = 0; i < 240; ++i) {
    Point a{next(20, 600), next(20, 440)};
    Point b{a.x + next(-40, 40), a.y + next(-40, 40)};
    if (i % 6 == 0) b.y = a.y;  // level and upright ones among them
    if (i % 6 == 1) b.x = a.x;
    if (a == b) continue;
    SCOPED_TRACE(::testing::Message()
                 << "(" << a.x << ", " << a.y << ") -> (" << b.x << ", " << b.y << ")");
    const Point pts[2] = {a, b};
    Clear();
    Polyline(dc, pts, 2);
    const auto direct = Inked();
    Clear();
    ClipRegionSelect(dc, painterOnly);
    Polyline(dc, pts, 2);
    ClipRegionSelect(dc, 0);
    const auto painted = Inked();
    int diff = 0;
    for (const auto& [p, on] : direct) diff += painted.count(p) ? 0 : 1;
    for (const auto& [p, on] : painted) diff += direct.count(p) ? 0 : 1;
    EXPECT_LE(diff, 4);
    if (a.x == b.x || a.y == b.y) {
      EXPECT_EQ(diff, 0) << "level and upright lines match exactly";
    }
    ++segments;
    differing += diff > 0 ? 1 : 0;
  }
  EXPECT_LE(differing * 20, segments) << differing << " of " << segments << " differ";
  // A level segment: from one pixel before its start to its end, the row
  // above and its own.
  Clear();
  const Point level[2] = {{10, 10}, {60, 10}};
  Polyline(dc, level, 2);
  std::map<std::pair<int, int>, bool> expected;
  for (int x = 9; x <= 60; ++x) expected[{x, 9}] = expected[{x, 10}] = true;
  EXPECT_EQ(Inked(), expected);
  ObjectDelete(painterOnly);
  ObjectSelect(dc, pen);
  ObjectDelete(wide);
}

// The two-pixel line as first written: every row of the rectangle worked out
// from all four of its sides. The drawing now takes a shorter way through
// the rows between the ends and must give exactly these pixels.
void RowByRowWideSegment(QImage& image, Rect box, Point a, Point b, QRgb colour) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len = std::hypot(dx, dy);
  const double ux = dx / len, uy = dy / len;
  const bool level = std::fabs(uy) < 1e-12, upright = std::fabs(ux) < 1e-12;
  const double invX = upright ? 0 : 1 / ux, invY = level ? 0 : 1 / uy;
  const int top = std::max(box.top, std::min(a.y, b.y) - 2);
  const int bottom = std::min(box.bottom, std::max(a.y, b.y) + 2);
  const double left = std::max(box.left, std::min(a.x, b.x) - 2);
  const double right = std::min(box.right, std::max(a.x, b.x) + 2);
  const double shift = a.x - 0.5;
  for (int y = top; y <= bottom; ++y) {
    const double py = y + 0.5 - a.y;
    double from = left, to = right;
    if (upright) {
      const double along = py * uy;
      if (along < -1 || along >= len + 1) continue;
    } else {
      const double e1 = (-1 - py * uy) * invX, e2 = (len + 1 - py * uy) * invX;
      from = std::max(from, std::min(e1, e2) + shift);
      to = std::min(to, std::max(e1, e2) + shift);
    }
    if (level) {
      const double across = py * ux;
      if (across < -1 || across >= 1) continue;
    } else {
      const double s1 = (py * ux + 1) * invY, s2 = (py * ux - 1) * invY;
      from = std::max(from, std::min(s1, s2) + shift);
      to = std::min(to, std::max(s1, s2) + shift);
    }
    const int x0 = static_cast<int>(std::ceil(from)), x1 = static_cast<int>(std::floor(to));
    for (int x = x0; x <= x1; ++x) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
  }
}

TEST_F(GdiLines, TwoPixelLinesKeepTheirPixelsRowByRow) {
  // Every slope and length up to 24 pixels each way, long lines at every
  // 5 degrees, lines running off the buffer and far clamped ones, with and
  // without a clip rectangle: drawn through PolyPolyline, then the same
  // segments row by row into a copy of the cleared buffer; the two must be
  // identical pixel for pixel.
  const Hgdi wide = PenCreate(PenStyle::Solid, 2, kInk);
  ObjectSelect(dc, wide);
  std::vector<std::vector<Seg>> pages = EverySlopePages(56, 11, 8);
  for (int degrees = 0; degrees < 360; degrees += 5) {
    const double t = degrees * M_PI / 180;
    const int length = 60 + (degrees * 7) % 170;
    const Point a{320, 240};
    pages.push_back({{a, Point{a.x + static_cast<int>(std::lround(length * std::cos(t))),
                               a.y + static_cast<int>(std::lround(length * std::sin(t)))}}});
  }
  const std::vector<Seg> offBuffer = {
      {{-30, 100}, {50, 117}},       {{610, 470}, {700, 500}},
      {{300, -5}, {307, 20}},        {{5, 479}, {40, 440}},
      {{639, 10}, {600, 11}},        {{-31680, -15760}, {32320, 16240}},
      {{320, -32000}, {330, 32000}}, {{32000, -31760}, {-31360, 32240}}};
  for (const Seg& s : offBuffer) pages.push_back({s});
  const Rect clip{150, 120, 420, 330};
  const Hgdi region = RectRegionCreate(clip);
  const QRgb ink = qRgb(200, 30, 60);
  for (bool clipped : {false, true}) {
    for (const std::vector<Seg>& segs : pages) {
      Clear();
      std::vector<Point> pts;
      for (const Seg& s : segs) pts.insert(pts.end(), {s.a, s.b});
      const std::vector<int> counts(segs.size(), 2);
      QImage expected = Buffer().copy();
      if (clipped) ClipRegionSelect(dc, region);
      PolyPolyline(dc, pts.data(), counts.data(), static_cast<int>(segs.size()));
      if (clipped) ClipRegionSelect(dc, 0);
      const Rect box = clipped ? Rect{clip.left, clip.top, clip.right - 1, clip.bottom - 1}
                               : Rect{0, 0, 639, 479};
      for (const Seg& s : segs) RowByRowWideSegment(expected, box, s.a, s.b, ink);
      if (Buffer() != expected) {
        int differ = 0;
        for (int y = 0; y < 480; ++y)
          for (int x = 0; x < 640; ++x) differ += Buffer().pixel(x, y) != expected.pixel(x, y);
        ADD_FAILURE() << differ << " pixels differ, first segment (" << segs[0].a.x << ", "
                      << segs[0].a.y << ") -> (" << segs[0].b.x << ", " << segs[0].b.y
                      << "), clipped " << clipped;
      }
    }
  }
  ObjectDelete(region);
  ObjectSelect(dc, pen);
  ObjectDelete(wide);
}

}  // namespace
}  // namespace platform::ui::testing

namespace platform::ui::testing {
namespace {

// Distance of the pixel centre (x, y) from the segment a -> b.
double CentreDistance(int x, int y, Point a, Point b) {
  const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - t * dx, py - t * dy);
}

// The same polylines drawn straight into the buffer and through the painter
// (a clip of two rectangles sends them there), pixel by pixel.
struct PainterComparison {
  QImage direct, painted;
};

TEST_F(GdiLines, RoundPensFillWhatThePainterFills) {
  // Round pens four to eight pixels across, every slope and length up to 24
  // pixels each way. The two may differ only in a pixel whose centre lies
  // on the pen's edge within the painter's rounding (its corners on a grid
  // of 1/64 pixel, its arcs flattened): measured, width 4 differs in 4
  // segments of 2,400 (8 pixels), 5 in 14 (52, at most 8 in one), 6 in 8
  // (16), 8 in 4 (8), every one within 0.007 of the edge.
  const Point notch[] = {{0, 0}, {640, 0}, {640, 470}, {630, 470}, {630, 480}, {0, 480}};
  const Hgdi painterOnly = PolygonRegionCreate(notch, 6);
  auto compare = [&](const std::vector<Point>& pts, const std::vector<int>& counts) {
    PainterComparison out;
    Clear();
    PolyPolyline(dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
    out.direct = Buffer().copy();
    Clear();
    ClipRegionSelect(dc, painterOnly);
    PolyPolyline(dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
    ClipRegionSelect(dc, 0);
    out.painted = Buffer().copy();
    return out;
  };
  constexpr int kCell = 64;
  const std::vector<std::vector<Seg>> pages = EverySlopePages(kCell, 10, 7);
  const QRgb ink = qRgb(200, 30, 60);
  for (int width : {4, 5, 6, 8}) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    const Hgdi round = PenCreate(PenStyle::Solid, width, kInk);
    ObjectSelect(dc, round);
    int segments = 0, differing = 0, inked = 0;
    for (const std::vector<Seg>& segs : pages) {
      std::vector<Point> pts;
      for (const Seg& s : segs) pts.insert(pts.end(), {s.a, s.b});
      const PainterComparison c = compare(pts, std::vector<int>(segs.size(), 2));
      std::vector<int> diff(segs.size(), 0);
      for (int y = 0; y < 470; ++y)
        for (int x = 0; x < 640; ++x) {
          const size_t cell = static_cast<size_t>((y / kCell) * 10 + x / kCell);
          if (cell >= segs.size()) continue;
          inked += c.direct.pixel(x, y) == ink;
          if (c.direct.pixel(x, y) == c.painted.pixel(x, y)) continue;
          ++diff[cell];
          const Seg& s = segs[cell];
          EXPECT_NEAR(CentreDistance(x, y, s.a, s.b), width / 2.0, 0.01)
              << "pixel (" << x - s.a.x << ", " << y - s.a.y << ") of (" << s.b.x - s.a.x << ", "
              << s.b.y - s.a.y << ")";
          if (s.a.x == s.b.x || s.a.y == s.b.y) ADD_FAILURE() << "level and upright lines match";
        }
      for (int d : diff) {
        EXPECT_LE(d, 8);
        ++segments;
        differing += d > 0;
      }
    }
    EXPECT_GT(inked, 2400 * width * 10) << "the strokes are drawn";
    EXPECT_LE(differing * 100, segments) << differing << " of " << segments << " differ";
    // Polylines of several points: their corners are round joins, the
    // union of the segments' capsules.
    const std::vector<Point> zig = {{40, 40},   {200, 90},  {60, 300},  {300, 420}, {610, 30},
                                    {420, 200}, {421, 260}, {580, 440}, {100, 450}};
    const PainterComparison c = compare(zig, {4, 5});
    int diff = 0;
    for (int y = 0; y < 470; ++y)
      for (int x = 0; x < 640; ++x) diff += c.direct.pixel(x, y) != c.painted.pixel(x, y);
    EXPECT_LE(diff, 8) << "joined polylines";
    ObjectSelect(dc, pen);
    ObjectDelete(round);
  }
  ObjectDelete(painterOnly);
}

TEST_F(GdiLines, RoundPensClipKeepsTheVisiblePixelsWhereTheyWere) {
  // A clip rectangle and end points far off the buffer cut the stroke
  // without moving it: clipped, the pixels are the whole stroke's within
  // the rectangle.
  const Hgdi round = PenCreate(PenStyle::Solid, 4, kInk);
  ObjectSelect(dc, round);
  const Rect clip{150, 120, 420, 330};
  const Seg lines[] = {{{5, 7}, {630, 470}},          {{630, 10}, {3, 460}},
                       {{300, 2}, {301, 478}},        {{140, 125}, {160, 118}},
                       {{-30, 100}, {500, 117}},      {{-31680, -15760}, {32320, 16240}},
                       {{320, -32000}, {330, 32000}}, {{32000, -31760}, {-31360, 32240}}};
  for (const Seg& s : lines) ExpectClipCutsTheWhole(s, clip);
  ObjectSelect(dc, pen);
  ObjectDelete(round);
}

}  // namespace
}  // namespace platform::ui::testing

namespace platform::ui::testing {
namespace {

// The polylines drawn into a cleared buffer, then the spans filled into a
// cleared buffer, with and without the clip region: the same pixels.
void GdiLines::ExpectSpansFillWhatWasDrawn(const std::vector<Point>& pts,
                                           const std::vector<int>& counts,
                                           const std::vector<PixelSpan>& spans, Hgdi region) {
  for (bool clipped : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "clipped " << clipped);
    Clear();
    ClipRegionSelect(dc, clipped ? region : 0);
    PolyPolyline(dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
    ClipRegionSelect(dc, 0);
    const QImage drawn = Buffer().copy();
    Clear();
    ClipRegionSelect(dc, clipped ? region : 0);
    ASSERT_TRUE(PolySpansFill(dc, spans.data(), spans.size()));
    ClipRegionSelect(dc, 0);
    EXPECT_TRUE(Buffer() == drawn);
  }
}

TEST_F(GdiLines, SpansTakenFromWideLinesFillTheSamePixels) {
  // Two-pixel and round pens, every slope and length, then the spans taken
  // from the same segments filled into a cleared buffer, with and without a
  // clip rectangle (the spans are taken whatever the clip): pixel for pixel
  // what PolyPolyline drew. One-pixel pens give no spans.
  const Rect clip{150, 120, 420, 330};
  const Hgdi region = RectRegionCreate(clip);
  const std::vector<std::vector<Seg>> pages = EverySlopePages(64, 10, 7);
  std::vector<Point> pts;
  for (const Seg& s : pages[3]) pts.insert(pts.end(), {s.a, s.b});
  pts.insert(pts.end(), {{-30, 100}, {50, 117}, {-31680, -15760}, {32320, 16240}});
  const std::vector<int> counts(pts.size() / 2, 2);
  const int n = static_cast<int>(counts.size());
  std::vector<PixelSpan> spans;
  EXPECT_FALSE(PolyPolylineSpans(dc, pts.data(), counts.data(), n, spans));
  EXPECT_TRUE(spans.empty());
  for (int width : {2, 4, 6}) {
    const Hgdi wide = PenCreate(PenStyle::Solid, width, kInk);
    ObjectSelect(dc, wide);
    spans.clear();
    ASSERT_TRUE(PolyPolylineSpans(dc, pts.data(), counts.data(), n, spans));
    SCOPED_TRACE(::testing::Message() << "width " << width);
    ExpectSpansFillWhatWasDrawn(pts, counts, spans, region);
    ObjectSelect(dc, pen);
    ObjectDelete(wide);
  }
  ObjectDelete(region);
}

TEST_F(GdiLines, PixelSpansOfOnePixelLinesFillTheSamePixels) {
  // One-pixel lines of every slope and length, polylines of several points
  // and points far off the buffer: the spans filled into a cleared buffer,
  // with and without a clip rectangle, are pixel for pixel what PolyPolyline
  // drew.
  const Rect clip{150, 120, 420, 330};
  const Hgdi region = RectRegionCreate(clip);
  const std::vector<std::vector<Seg>> pages = EverySlopePages(64, 10, 7);
  std::vector<Point> pts;
  std::vector<int> counts;
  for (const Seg& s : pages[2]) pts.insert(pts.end(), {s.a, s.b});
  counts.assign(pts.size() / 2, 2);
  const std::vector<Point> longer = {{10, 10},         {14, 11},       {15, 19},  {9, 23},
                                     {-31680, -15760}, {32320, 16240}, {300, 200}};
  pts.insert(pts.end(), longer.begin(), longer.end());
  counts.push_back(static_cast<int>(longer.size()));
  const int n = static_cast<int>(counts.size());
  std::vector<PixelSpan> spans;
  ASSERT_TRUE(PolyPolylinePixelSpans(dc, pts.data(), counts.data(), n, spans));
  ExpectSpansFillWhatWasDrawn(pts, counts, spans, region);
  // A dotted pen is not filled straight: no spans.
  const Hgdi dotted = PenCreate(PenStyle::Dot, 1, kInk);
  ObjectSelect(dc, dotted);
  spans.clear();
  EXPECT_FALSE(PolyPolylinePixelSpans(dc, pts.data(), counts.data(), n, spans));
  EXPECT_TRUE(spans.empty());
  ObjectSelect(dc, pen);
  ObjectDelete(dotted);
  ObjectDelete(region);
}

}  // namespace
}  // namespace platform::ui::testing
