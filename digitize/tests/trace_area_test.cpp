// The automatic area outline on pictures the test paints into arrays: the
// colour model, the start search, the boundary walk, the reduction to lines
// and curves, the editing operations and the part outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <vector>

#include "digitize/trace_area.h"
#include "digitize/trace_area_command.h"
#include "geometry/curves/curve.h"

namespace digitize {
namespace {

using geometry::PointF;

constexpr uint32_t Rgb(int r, int g, int b) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// A picture of w x h pixels: a ground colour and a piece painted where the
// inside test holds.
struct Picture {
  int w, h;
  std::vector<uint32_t> px;
  Picture(int width, int height, uint32_t ground)
      : w(width), h(height), px(size_t(w) * h, ground) {}
  void Paint(const std::function<bool(double, double)>& inside, uint32_t colour) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (inside(x, y)) px[size_t(y) * w + x] = colour;
  }
  void Set(int x, int y, uint32_t colour) { px[size_t(y) * w + x] = colour; }
  uint32_t Get(int x, int y) const { return px[size_t(y) * w + x]; }
  static uint32_t Read(const void* c, int x, int y) {
    return static_cast<const Picture*>(c)->Get(x, y);
  }
};

const uint32_t kGround = Rgb(225, 222, 215);
const uint32_t kPiece = Rgb(40, 70, 140);

void Attach(AreaRun& run, const Picture& p, int16_t side = kTraceSideInside) {
  run.pixels = AreaPixelSource{Picture::Read, nullptr, &p, p.w, p.h};
  run.mapping = TraceMapping{p.w, p.h, float(p.w), float(p.h)};  // one drawing unit a pixel
  run.traceSide = side;
}

// Start search, walk and reduction as the command runs them: the status.
int16_t Trace(AreaRun& run, PixelPoint in, PixelPoint out) {
  AreaColourModelBuild(run, in, out);
  PixelPoint start;
  if (!AreaStartSearch(run, in, out, &start)) return -1;
  run.ring.assign(1, start);
  const int16_t followed = AreaBoundaryFollow(run);
  if (followed < 0) return followed;
  return AutoOutlineBuild(run);
}

bool IsArea(const Picture& p, PixelPoint q) { return p.Get(q.x, q.y) == kPiece; }

TEST(AreaColour, ContrastFactorAndTheTestFollowTheMeans) {
  // Pairs of means 3 apart per step of contrast: 765 -> 11, 250 -> 8,
  // 150 -> 6, 75 -> 5, 30 -> 3.
  const struct {
    uint32_t inside, outside;
    int16_t k;
  } cases[] = {{Rgb(0, 0, 0), Rgb(255, 255, 255), 11},
               {Rgb(100, 100, 100), Rgb(180, 180, 190), 8},
               {Rgb(100, 100, 100), Rgb(150, 150, 150), 6},
               {Rgb(100, 100, 100), Rgb(125, 125, 125), 5},
               {Rgb(100, 100, 100), Rgb(110, 110, 110), 3}};
  for (const auto& c : cases) {
    Picture p(40, 20, c.outside);
    p.Paint([](double x, double) { return x < 20; }, c.inside);
    AreaRun run;
    Attach(run, p);
    AreaColourModelBuild(run, {5, 10}, {35, 10});
    EXPECT_EQ(run.contrastFactor, c.k);
  }
  // K = 11 on black and white: grey 60 (difference 180 to black, 585 to
  // white) is area, 180*11/3 = 660 > 585; grey 50 is: 550 <= 615.
  Picture p(40, 20, Rgb(255, 255, 255));
  p.Paint([](double x, double) { return x < 20; }, Rgb(0, 0, 0));
  AreaRun run;
  Attach(run, p);
  AreaColourModelBuild(run, {5, 10}, {35, 10});
  EXPECT_EQ(AreaColourTest(run, RgbTriple{60, 60, 60}), 0);
  EXPECT_EQ(AreaColourTest(run, RgbTriple{50, 50, 50}), 1);
  // K = 3: the nearer mean decides.
  Picture q(40, 20, Rgb(110, 110, 110));
  q.Paint([](double x, double) { return x < 20; }, Rgb(100, 100, 100));
  Attach(run, q);
  AreaColourModelBuild(run, {5, 10}, {35, 10});
  EXPECT_EQ(AreaColourTest(run, RgbTriple{104, 104, 104}), 1);
  EXPECT_EQ(AreaColourTest(run, RgbTriple{106, 106, 106}), 0);
}

TEST(AreaStart, LastAreaPixelOrFirstOutsideAndTheFailures) {
  Picture p(120, 60, kGround);
  p.Paint([](double x, double) { return x >= 10 && x <= 60; }, kPiece);
  AreaRun run;
  Attach(run, p);
  AreaColourModelBuild(run, {30, 30}, {100, 30});
  PixelPoint s;
  ASSERT_TRUE(AreaStartSearch(run, {30, 30}, {100, 30}, &s));
  EXPECT_EQ(s.x, 60);
  EXPECT_EQ(s.y, 30);
  run.traceSide = kTraceSideOutside;
  ASSERT_TRUE(AreaStartSearch(run, {30, 30}, {100, 30}, &s));
  EXPECT_EQ(s.x, 61);
  // Two identical points: no search at all.
  EXPECT_FALSE(AreaStartSearch(run, {30, 30}, {30, 30}, &s));
  // The second point reached without three misses in a row.
  EXPECT_FALSE(AreaStartSearch(run, {30, 30}, {62, 30}, &s));
  // Inside, the first point on the ground: no area pixel before the misses.
  run.traceSide = kTraceSideInside;
  EXPECT_FALSE(AreaStartSearch(run, {80, 30}, {110, 30}, &s));
}

TEST(AreaWindow, CentreNearTheEdgeFailsAndLeavesTheWindow) {
  Picture p(300, 300, kGround);
  AreaRun run;
  Attach(run, p);
  ASSERT_EQ(SampleWindowLoad(run, {150, 150}), 1);
  EXPECT_EQ(run.halfW, 100);
  EXPECT_EQ(run.halfH, 100);
  EXPECT_EQ(SampleWindowLoad(run, {4, 150}), -1);
  EXPECT_EQ(SampleWindowLoad(run, {150, 296}), -1);
  EXPECT_EQ(run.windowCentre.x, 150);
  ASSERT_EQ(SampleWindowLoad(run, {30, 250}), 1);
  EXPECT_EQ(run.halfW, 30);
  EXPECT_EQ(run.halfH, 50);
}

TEST(AreaTransition, SpecksOfUpToThreePixelsMakeNone) {
  // A column crossing the piece's lower edge at y = 40, with specks of
  // ground 1 to 3 pixels long inside it: one transition, at the edge.
  for (int speck = 1; speck <= 4; ++speck) {
    Picture p(200, 200, kGround);
    p.Paint([](double, double y) { return y <= 40; }, kPiece);
    for (int k = 0; k < speck; ++k) p.Set(100, 30 + k, kGround);
    AreaRun run;
    Attach(run, p);
    AreaColourModelBuild(run, {50, 20}, {50, 120});
    ASSERT_EQ(SampleWindowLoad(run, {100, 100}), 1);
    // Window coordinates: x 100 -> 100, y 30 -> 30 (centre 100, half 100).
    PixelPoint t;
    ASSERT_EQ(EdgeTransitionColumn(run, {100, 36}, &t), 1) << speck;
    if (speck <= 3) {
      EXPECT_EQ(t.y, 40) << "speck of " << speck;
    } else {
      // Four pixels are a real change: the nearest transition to y 36 is the speck's.
      EXPECT_NE(t.y, 40);
    }
  }
}

// A square piece: the closed ring on the area side, and four lines.
TEST(AreaFollow, SquareClosesOnBothSidesAndReducesToFourLines) {
  Picture p(400, 300, kGround);
  p.Paint([](double x, double y) { return x >= 100 && x <= 260 && y >= 80 && y <= 220; }, kPiece);
  for (int16_t side : {kTraceSideInside, kTraceSideOutside}) {
    AreaRun run;
    Attach(run, p, side);
    ASSERT_EQ(Trace(run, {180, 150}, {340, 10}), 1) << side;
    const size_t n = run.ring.size();
    ASSERT_GT(n, 10u);
    EXPECT_LT(geometry::VecLengthInt(run.ring[0], run.ring.back()), 3.0);
    EXPECT_FALSE(run.ring[0].x == run.ring.back().x && run.ring[0].y == run.ring.back().y);
    EXPECT_GT(n, 500u);  // most of the 600-pixel perimeter
    for (const PixelPoint q : run.ring) {
      if (side == kTraceSideInside) {
        ASSERT_TRUE(IsArea(p, q)) << q.x << "," << q.y;
      } else {
        ASSERT_FALSE(IsArea(p, q)) << q.x << "," << q.y;
        bool next = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            next |= IsArea(p, {int16_t(q.x + dx), int16_t(q.y + dy)});
        ASSERT_TRUE(next) << q.x << "," << q.y;
      }
    }
    ASSERT_EQ(run.table.size(), 5u) << side;
    for (size_t i = 0; i + 1 < run.table.size(); ++i) EXPECT_EQ(run.table[i].span, 2);
    EXPECT_EQ(run.table.back().ring, run.table.front().ring);
    // The corners at the square's corners (inside) or one pixel out.
    const double off = side == kTraceSideInside ? 0 : 1;
    const double cx[2] = {100 - off, 260 + off}, cy[2] = {80 - off, 220 + off};
    for (size_t i = 0; i + 1 < run.table.size(); ++i) {
      const PixelPoint q = run.ring[size_t(run.table[i].ring)];
      double best = 1e9;
      for (double x : cx)
        for (double y : cy) best = std::min(best, std::hypot(q.x - x, q.y - y));
      EXPECT_LE(best, 2.0) << "vertex " << i << " at " << q.x << "," << q.y;
    }
  }
}

TEST(AreaFollow, PieceTouchingTheBorderKeepsThePointsFound) {
  Picture p(300, 200, kGround);
  p.Paint([](double x, double y) { return x <= 150 && y >= 50 && y <= 150; }, kPiece);
  AreaRun run;
  Attach(run, p);
  AreaColourModelBuild(run, {100, 100}, {250, 100});
  PixelPoint start;
  ASSERT_TRUE(AreaStartSearch(run, {100, 100}, {250, 100}, &start));
  run.ring.assign(1, start);
  ASSERT_EQ(AreaBoundaryFollow(run), 1);
  EXPECT_GT(run.ring.size(), 50u);
  EXPECT_EQ(run.world.size(), run.ring.size());
  for (const PixelPoint q : run.ring) EXPECT_TRUE(IsArea(p, q));
  // The walk stopped short of the border: no point within 5 pixels of x 0.
  for (const PixelPoint q : run.ring) EXPECT_GE(q.x, 5);
}

TEST(AreaFollow, StartTooNearTheEdgeFails) {
  Picture p(100, 100, kGround);
  p.Paint([](double x, double) { return x <= 3; }, kPiece);
  AreaRun run;
  Attach(run, p);
  AreaColourModelBuild(run, {1, 50}, {50, 50});
  PixelPoint start;
  ASSERT_TRUE(AreaStartSearch(run, {1, 50}, {50, 50}, &start));
  run.ring.assign(1, start);
  EXPECT_EQ(AreaBoundaryFollow(run), -1);
}

// ---- the vertex table ----

AreaRun RingOf(int count) {
  AreaRun run;
  run.mapping = TraceMapping{1000, 1000, 1000.0f, 1000.0f};
  for (int i = 0; i < count; ++i) run.ring.push_back(PixelPoint{int16_t(i), 0});
  RingWorldFill(run);
  return run;
}

TEST(OutlineVertexTable, IndicesNormaliseOnceAndTheCapacityHolds) {
  AreaRun run = RingOf(50);
  for (int32_t r : {0, 10, 20, 30}) {
    int32_t ring = r, span = 2;
    ASSERT_EQ(OutlineVertexOp(run, kVertexAppend, 0, &ring, &span), 1);
  }
  int32_t ring = 0, span = 0;
  // -1 is the last entry, 4 (= n) the first; 8 and -5 lie beyond one turn.
  ASSERT_EQ(OutlineVertexOp(run, kVertexGet, -1, &ring, &span), 1);
  EXPECT_EQ(ring, 30);
  ASSERT_EQ(OutlineVertexOp(run, kVertexGet, 4, &ring, &span), 1);
  EXPECT_EQ(ring, 0);
  EXPECT_EQ(OutlineVertexOp(run, kVertexGet, 8, &ring, &span), -1);
  EXPECT_EQ(OutlineVertexOp(run, kVertexSet, -5, &ring, &span), -1);
  EXPECT_EQ(OutlineVertexOp(run, kVertexDelete, 100, &ring, &span), -1);
  // Insert at n goes to the front; a ring index of the count stores 0, one
  // of twice the count names no point.
  ring = 5;
  span = 2;
  ASSERT_EQ(OutlineVertexOp(run, kVertexInsert, 4, &ring, &span), 1);
  EXPECT_EQ(run.table[0].ring, 5);
  ring = 50;
  ASSERT_EQ(OutlineVertexOp(run, kVertexAppend, 0, &ring, &span), 1);
  EXPECT_EQ(run.table.back().ring, 0);
  ring = 100;
  EXPECT_EQ(OutlineVertexOp(run, kVertexAppend, 0, &ring, &span), -1);
  while (run.table.size() < size_t(kVertexCapacity)) {
    ring = 1;
    ASSERT_EQ(OutlineVertexOp(run, kVertexAppend, 0, &ring, &span), 1);
  }
  ring = 1;
  EXPECT_EQ(OutlineVertexOp(run, kVertexAppend, 0, &ring, &span), -1);
  EXPECT_EQ(OutlineVertexOp(run, kVertexInsert, 3, &ring, &span), -1);
  EXPECT_EQ(run.table.size(), size_t(kVertexCapacity));
}

TEST(OutlineReduce, RingsUnderTenPointsAreNoOutline) {
  AreaRun run = RingOf(9);
  EXPECT_EQ(AutoOutlineBuild(run), -1);
  EXPECT_TRUE(run.table.empty());
}

// A ring of given pixel points.
AreaRun RingThrough(const std::vector<PixelPoint>& points) {
  AreaRun run;
  run.mapping = TraceMapping{1000, 1000, 1000.0f, 1000.0f};
  run.ring = points;
  RingWorldFill(run);
  return run;
}

// The pixels of a polyline walked one pixel at a time (4-connected).
std::vector<PixelPoint> Walk(const std::vector<std::pair<double, double>>& corners, bool close) {
  std::vector<PixelPoint> out;
  const size_t n = corners.size();
  for (size_t i = 0; i + (close ? 0 : 1) < n; ++i) {
    const auto a = corners[i], b = corners[(i + 1) % n];
    const int steps = int(std::ceil(std::hypot(b.first - a.first, b.second - a.second)));
    for (int k = 0; k < steps; ++k) {
      const double t = double(k) / steps;
      const PixelPoint q{int16_t(std::lround(a.first + t * (b.first - a.first))),
                         int16_t(std::lround(a.second + t * (b.second - a.second)))};
      if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
    }
  }
  return out;
}

// Vertices of the table (the closing entry left out) in ring pixels.
std::vector<PixelPoint> Corners(const AreaRun& run) {
  std::vector<PixelPoint> out;
  for (size_t i = 0; i + 1 < run.table.size(); ++i)
    out.push_back(run.ring[size_t(run.table[i].ring)]);
  return out;
}

TEST(OutlineReduce, StraightSidesKeepOnlyTheirCornersAndShortSegmentsLoseAnEnd) {
  // A long rectangle: no vertex inside a side (a ring that ends one pixel
  // short of its start keeps that last vertex: both of its short
  // segment's costs are 0).
  AreaRun run = RingThrough(Walk({{0, 0}, {300, 0}, {300, 40}, {0, 40}}, true));
  ASSERT_EQ(OutlineReduce(run), 1);
  for (const PixelPoint q : Corners(run)) {
    const bool corner = (q.x <= 1 || q.x >= 299) && (q.y <= 1 || q.y >= 39);
    EXPECT_TRUE(corner) << q.x << "," << q.y;
  }
  // A corner cut by a step of one pixel diagonally: one vertex stays there.
  run = RingThrough(Walk({{0, 0}, {100, 0}, {101, 1}, {101, 80}, {0, 80}}, true));
  ASSERT_EQ(OutlineReduce(run), 1);
  const std::vector<PixelPoint> c = Corners(run);
  int near = 0;
  for (const PixelPoint q : c) near += std::hypot(q.x - 100.5, q.y - 0.5) < 2.5;
  EXPECT_EQ(near, 1);
  for (size_t i = 0; i + 2 < c.size(); ++i)
    EXPECT_GT(geometry::VecLengthInt(c[i], c[i + 1]), 2.5) << i;
}

TEST(OutlineCurves, GentleBendBecomesOneCurveASharpTurnEndsIt) {
  // A quarter circle of radius 150 between two straight sides: one curve of
  // at most 14 vertices, the straight sides lines.
  std::vector<std::pair<double, double>> c = {{0, 300}, {0, 150}};
  for (int a = 180; a <= 270; a += 3)
    c.push_back({150 + 150 * std::cos(a * M_PI / 180), 150 + 150 * std::sin(a * M_PI / 180)});
  c.push_back({300, 0});
  c.push_back({300, 300});
  AreaRun run = RingThrough(Walk(c, true));
  run.curveAutoMake = 1;
  ASSERT_EQ(AutoOutlineBuild(run), 1);
  int curves = 0;
  for (size_t i = 0; i + 1 < run.table.size(); ++i) {
    const int s = run.table[i].span;
    if (s >= 3) {
      ++curves;
      EXPECT_LE(s, 14);
    }
  }
  EXPECT_GE(curves, 1);
  // The sharp corners (90 degrees) are never inside a curve: every curve's
  // through-points lie on the arc.
  OutlineElementsWalk(run, [&](int, const PointF* pts, int m) {
    if (m < 3) return;
    for (int i = 0; i < m; ++i) {
      const double r = std::hypot(pts[i].x - 150.5, (1000 - pts[i].y) - 150.5);
      EXPECT_NEAR(r, 150, 3.0);
    }
  });
}

TEST(OutlineCurves, TooFewVerticesFail) {
  AreaRun run = RingOf(20);
  int32_t r = 0, s = 2;
  OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
  r = 10;
  OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
  EXPECT_EQ(OutlineCurvesMake(run), -1);
}

TEST(OutlineElements, AnElementRunningPastTheLastVertexIsNotMade) {
  AreaRun run = RingOf(100);
  for (int32_t r : {0, 10, 20, 30, 40, 0}) {
    int32_t ring = r, span = 2;
    OutlineVertexOp(run, kVertexAppend, 0, &ring, &span);
  }
  run.table[3].span = 4;  // 3 .. 6: past the closing entry 5
  run.table[4].span = 0;
  std::vector<std::pair<int, int>> made;
  OutlineElementsWalk(run, [&](int a, const PointF*, int m) { made.push_back({a, m}); });
  EXPECT_EQ(made, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
}

// ---- editing ----

// A ring round a 200 x 100 rectangle (drawing units = pixels, y up) and a
// table of 12 vertices spread along it: 12 lines.
constexpr int kSides = 12;
AreaRun Octagon() {
  AreaRun run = RingThrough(Walk({{100, 100}, {300, 100}, {300, 200}, {100, 200}}, true));
  run.unitsPerPixel = 1.0f;
  const int count = int(run.ring.size());
  for (int k = 0; k < kSides; ++k) {
    int32_t r = k * count / kSides, s = 2;
    OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
  }
  int32_t r = 0, s = 2;
  OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
  return run;
}

TEST(OutlineEdit, CurveAcrossTheClosingEntryRotatesTheTableNotTheDrawing) {
  AreaRun run = Octagon();
  int i = kSides - 1, j = 0;  // the last line and the first
  VertexPairCurveMake(run, &i, &j);
  // The curve runs 11, 12=0, 1: the table turned so that it fits.
  ASSERT_EQ(run.table.size(), size_t(kSides + 1));
  EXPECT_EQ(run.table.back().ring, run.table.front().ring);
  int curves = 0;
  OutlineElementsWalk(run, [&](int, const PointF*, int m) { curves += m == 3; });
  EXPECT_EQ(curves, 1);
  EXPECT_EQ(run.table[size_t(i)].span, 3);
  EXPECT_EQ(j, i + 1);
  // The same vertices in the same order round the outline.
  AreaRun plain = Octagon();
  std::vector<int32_t> before, after;
  for (size_t k = 0; k + 1 < plain.table.size(); ++k) before.push_back(plain.table[k].ring);
  for (size_t k = 0; k + 1 < run.table.size(); ++k) after.push_back(run.table[k].ring);
  std::rotate(before.begin(), std::find(before.begin(), before.end(), after[0]), before.end());
  EXPECT_EQ(before, after);
}

TEST(OutlineEdit, InsertAndDeleteKeepCurvesWhole) {
  AreaRun run = Octagon();
  // A curve of span 4 at 2 (2, 3, 4, 5).
  run.table[2].span = 4;
  run.table[3].span = run.table[4].span = 0;
  // Deleting its start: the curve of span 3 starts at the next vertex.
  run.pointer = run.world[size_t(run.table[2].ring)];
  ASSERT_EQ(VertexDeleteAtCursor(run), 2);
  EXPECT_EQ(run.table[2].span, 3);
  EXPECT_EQ(run.table[3].span, 0);
  // A curve of span 3 keeps its vertices.
  run.pointer = run.world[size_t(run.table[3].ring)];
  EXPECT_EQ(VertexDeleteAtCursor(run), -1);
  EXPECT_EQ(run.table.size(), size_t(kSides));
  // Nine entries or fewer: no deletion at all.
  AreaRun small = Octagon();
  small.table.erase(small.table.begin() + 1, small.table.begin() + 5);
  small.pointer = small.world[size_t(small.table[1].ring)];
  EXPECT_EQ(VertexDeleteAtCursor(small), -1);
  // Inserting into a line: a line vertex; into the curve: it grows.
  AreaRun grow = Octagon();
  grow.table[2].span = 3;
  grow.table[3].span = 0;
  const int mid = (grow.table[2].ring + grow.table[3].ring) / 2;
  grow.pointer = grow.world[size_t(mid)];
  ASSERT_EQ(VertexInsertAtCursor(grow), 3);
  EXPECT_EQ(grow.table[2].span, 4);
  EXPECT_EQ(grow.table[3].span, 0);
  EXPECT_EQ(grow.table[3].ring, mid);
  // A curve of span 15 takes no more.
  AreaRun full = RingThrough(Walk({{100, 100}, {300, 100}, {300, 200}, {100, 200}}, true));
  full.unitsPerPixel = 1;
  for (int k = 0; k < 20; ++k) {
    int32_t r = k * int(full.ring.size()) / 20, s = k < 14 && k > 0 ? 0 : 2;
    if (k == 0) s = 15;
    OutlineVertexOp(full, kVertexAppend, 0, &r, &s);
  }
  int32_t r0 = 0, s0 = 2;
  OutlineVertexOp(full, kVertexAppend, 0, &r0, &s0);
  full.pointer = full.world[size_t((full.table[5].ring + full.table[6].ring) / 2)];
  EXPECT_EQ(VertexInsertAtCursor(full), -1);
  // The first ring point is never inserted.
  AreaRun first = Octagon();
  first.pointer = first.world[0];
  EXPECT_EQ(VertexInsertAtCursor(first), -1);
}

TEST(OutlineEdit, ChainPickKeepsPicksOnTheirVerticesAndStraightens) {
  AreaRun run = Octagon();
  run.picks = {5, 6};
  // Far from any vertex: a vertex goes in at 1 and the picks move up.
  const int mid = (run.table[1].ring + run.table[2].ring) / 2;
  run.pointer = run.world[size_t(mid)];
  run.pointer.x += 0.0f;
  run.unitsPerPixel = 0.1f;  // 10 pixels a unit: every vertex is far
  const int32_t r5 = run.table[5].ring;
  LineChainPick(run);
  ASSERT_GE(run.picks.size(), 3u);
  // The old picks still name the vertices of the same ring points, or were
  // straightened away between the last two picks.
  for (int p : run.picks) ASSERT_LT(p, int(run.table.size()) - 1);
  bool keeps5 = false;
  for (int p : run.picks) {
    keeps5 |= run.table[size_t(p)].ring == r5;
  }
  EXPECT_TRUE(keeps5);
  EXPECT_EQ(run.table.back().ring, run.table.front().ring);
}

TEST(OutlineEdit, ArcBulgesToTheTracedSideWhicheverPickCameFirst) {
  for (bool reversed : {false, true}) {
    // Ring bulging down (y smaller) between (100, 150) and (300, 150).
    std::vector<std::pair<double, double>> c;
    for (int a = 180; a <= 360; a += 5)
      c.push_back({200 + 100 * std::cos(a * M_PI / 180), 150 + 100 * std::sin(a * M_PI / 180)});
    c.push_back({200, 300});
    AreaRun run = RingThrough(Walk(c, true));
    run.unitsPerPixel = 1;
    const int count = int(run.ring.size());
    for (int k = 0; k < 12; ++k) {
      int32_t r = k * count / 12, s = 2;
      OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
    }
    int32_t r = 0, s = 2;
    OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
    // The picks on the vertices at the arc's ends (ring 0 = (100, 150)
    // and the vertex nearest (300, 150)).
    int end = 0;
    double best = 1e9;
    for (int v = 0; v < 12; ++v) {
      const PointF p = run.world[size_t(run.table[size_t(v)].ring)];
      const double d = std::hypot(p.x - 300.5, p.y - (1000 - 150.5));
      if (d < best) {
        best = d;
        end = v;
      }
    }
    run.picks = reversed ? std::vector<int>{end, 0} : std::vector<int>{0, end};
    const PointF P = run.world[size_t(run.table[0].ring)];
    const PointF Q = run.world[size_t(run.table[size_t(end)].ring)];
    const int halfwayRing = (run.table[0].ring + run.table[size_t(end)].ring) / 2;
    ArcMake(run);
    int curves = 0;
    OutlineElementsWalk(run, [&](int, const PointF* pts, int m) {
      if (m != 5) return;
      ++curves;
      // The middle point lies on the chord's side where the traced ring
      // point halfway between the picks lies, half the chord away.
      const auto side = [&](PointF x) {
        return (double(Q.x) - P.x) * (double(x.y) - P.y) -
               (double(Q.y) - P.y) * (double(x.x) - P.x);
      };
      const PointF halfway = run.world[size_t(halfwayRing)];
      EXPECT_GT(side(pts[2]) * side(halfway), 0) << reversed;
      const double h = std::hypot(Q.x - P.x, Q.y - P.y) / 2;
      const PointF M{(P.x + Q.x) / 2, (P.y + Q.y) / 2};
      EXPECT_NEAR(std::hypot(pts[2].x - M.x, pts[2].y - M.y), h, 1.5) << reversed;
    });
    EXPECT_EQ(curves, 1) << reversed;
  }
}

TEST(OutlineEdit, SnapshotTakesBackOneStep) {
  AreaRun run = Octagon();
  AutoOutlineSnapshot(run, kSnapshotTake);
  int i = 1, j = 2;
  VertexPairCurveMake(run, &i, &j);
  const auto curved = run.table;
  AutoOutlineSnapshot(run, kSnapshotRestore);
  EXPECT_EQ(run.table[1].span, 2);
  AutoOutlineSnapshot(run, kSnapshotRestore);  // a second time: the same
  EXPECT_EQ(run.table[1].span, 2);
  EXPECT_NE(curved[1].span, 2);
}

TEST(OutlineEdit, DragMovesThePickedPairAndStretchesTheRing) {
  AreaRun run = Octagon();
  run.picks = {2, 3};
  const PointF a = run.world[size_t(run.table[2].ring)], b = run.world[size_t(run.table[3].ring)];
  run.pointer = PointF{a.x + 10, a.y - 5};
  SelectionDrag(run, 2);
  const PointF a2 = run.world[size_t(run.table[2].ring)], b2 = run.world[size_t(run.table[3].ring)];
  EXPECT_NEAR(a2.x - a.x, 10, 1e-3);
  EXPECT_NEAR(a2.y - a.y, -5, 1e-3);
  EXPECT_NEAR(b2.x - b.x, 10, 1e-3);
  EXPECT_NEAR(b2.y - b.y, -5, 1e-3);
}

// ---- parts ----

TEST(PartOutline, SlotIsTwoLinesAndTwoCurvesClosedAndTurned) {
  TraceSettingsDefaults();
  TraceSettings& s = TraceSettingsCurrent();
  s.autoAreaChoice = kPartSlot;
  s.autoWidth = 3.3f;
  s.autoRadius = 0.45f;
  PartPlacement placement;
  placement.centre = PointF{10, 20};
  for (double angle : {0.0, 30.0}) {
    placement.angle = angle;
    PartOutline o;
    ASSERT_EQ(PartOutlineBuild(placement, &o), 2);
    std::vector<std::vector<PointF>> els;
    PartOutlineWalk(o, [&](const PointF* p, int m) { els.emplace_back(p, p + m); });
    ASSERT_EQ(els.size(), 4u);
    EXPECT_EQ(els[0].size(), 2u);
    EXPECT_EQ(els[1].size(), 5u);
    EXPECT_EQ(els[2].size(), 2u);
    EXPECT_EQ(els[3].size(), 5u);
    // Unturned corners, then turned about the centre.
    std::vector<PointF> corners = {{10 - 1.65f, 20 - 0.45f},
                                   {10 + 1.65f, 20 - 0.45f},
                                   {10 + 1.65f, 20 + 0.45f},
                                   {10 - 1.65f, 20 + 0.45f}};
    for (PointF& c : corners) geometry::PointRotateDeg(angle, 10, 20, c);
    const PointF got[4] = {els[0][0], els[0][1], els[2][0], els[2][1]};
    const int order[4] = {0, 1, 2, 3};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(got[k].x, corners[size_t(order[k])].x, 1e-4) << angle;
      EXPECT_NEAR(got[k].y, corners[size_t(order[k])].y, 1e-4) << angle;
    }
    EXPECT_NEAR(els[3].back().x, els[0][0].x, 1e-4);
    EXPECT_NEAR(els[3].back().y, els[0][0].y, 1e-4);
    // The right end's middle point sticks out by the radius.
    PointF tip{10 + 1.65f + 0.45f, 20};
    geometry::PointRotateDeg(angle, 10, 20, tip);
    EXPECT_NEAR(els[1][2].x, tip.x, 1e-4);
    EXPECT_NEAR(els[1][2].y, tip.y, 1e-4);
  }
}

TEST(PartOutline, CirclesIgnoreTheAngleAndCrossZeroHasNone) {
  TraceSettingsDefaults();
  TraceSettings& s = TraceSettingsCurrent();
  PartPlacement placement;
  placement.centre = PointF{0, 0};
  placement.angle = 30;
  s.autoAreaChoice = kPartCircleCross;
  s.autoCross = 0;
  PartOutline o;
  EXPECT_EQ(PartOutlineBuild(placement, &o), 2);
  int elements = 0;
  PartOutlineWalk(o, [&](const PointF* p, int m) {
    ++elements;
    EXPECT_EQ(m, 9);
    EXPECT_NEAR(p[0].x, 0.45f, 1e-5);  // not turned
    EXPECT_NEAR(p[0].y, 0, 1e-5);
  });
  EXPECT_EQ(elements, 1);
  s.autoCross = 0.45f;
  EXPECT_EQ(PartOutlineBuild(placement, &o), 1);
  std::vector<int> sizes;
  PartOutlineWalk(o, [&](const PointF*, int m) { sizes.push_back(m); });
  EXPECT_EQ(sizes, (std::vector<int>{9, 2, 2}));
  s.autoAreaChoice = kPartDoubleCircle;
  EXPECT_EQ(PartOutlineBuild(placement, &o), 1);
  std::vector<PointF> firsts;
  sizes.clear();
  PartOutlineWalk(o, [&](const PointF* p, int m) {
    sizes.push_back(m);
    firsts.push_back(p[0]);
  });
  EXPECT_EQ(sizes, (std::vector<int>{9, 9, 2, 2}));
  EXPECT_NEAR(firsts[1].x, 1.2f * 0.45f, 1e-5);
  EXPECT_NEAR(firsts[2].x, -3 * 0.45f, 1e-5);  // the cross of 3 R
  s.autoAreaChoice = 4;
  EXPECT_EQ(PartOutlineBuild(placement, &o), 0);
}

TEST(PartAngle, StaysWithinAFullTurn) {
  EXPECT_DOUBLE_EQ(PartAngleStep(355, '9', false), 4);
  EXPECT_DOUBLE_EQ(PartAngleStep(4, '9', true), 355);
  EXPECT_DOUBLE_EQ(PartAngleStep(123, '0', false), 0);
  EXPECT_DOUBLE_EQ(PartAngleStep(10, 0x65, false), 15);     // keypad 5
  EXPECT_NEAR(PartAngleStep(0, 0x28, false), 359.9, 1e-9);  // down arrow
  EXPECT_DOUBLE_EQ(PartAngleStep(10, 'X', false), 10);
}

}  // namespace
}  // namespace digitize

namespace digitize {
namespace {

// The test piece in picture pixels (y down): a straight top, a half circle
// on the right, a straight bottom with a V notch and a gently bowed left
// side, as a dense closed polygon.
std::vector<PointF> PieceOutline() {
  std::vector<PointF> o;
  for (int x = 80; x < 300; x += 2) o.push_back({float(x), 60});
  for (int a = -90; a < 90; a += 2)
    o.push_back(
        {float(300 + 90 * std::cos(a * M_PI / 180)), float(150 + 90 * std::sin(a * M_PI / 180))});
  for (int x = 300; x > 205; x -= 2) o.push_back({float(x), 240});
  for (int k = 0; k <= 10; ++k) o.push_back({float(205 - k * 1.5), float(240 - k * 1.8)});
  for (int k = 1; k <= 10; ++k) o.push_back({float(190 - k * 1.5), float(222 + k * 1.8)});
  for (int x = 174; x > 80; x -= 2) o.push_back({float(x), 240});
  for (int y = 240; y > 60; y -= 2)
    o.push_back({float(80 - 25 * std::sin(M_PI * (240 - y) / 180.0)), float(y)});
  return o;
}

bool InsidePolygon(const std::vector<PointF>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const PointF a = poly[i], b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (double(b.y) - a.y) + a.x) in = !in;
  }
  return in;
}

double OutlineDistance(const std::vector<PointF>& poly, double x, double y) {
  double best = 1e9;
  for (size_t i = 0; i < poly.size(); ++i) {
    const PointF a = poly[i], b = poly[(i + 1) % poly.size()];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
  }
  return best;
}

// The made elements' drawn paths (lines, curves expanded) in picture pixels.
std::vector<std::vector<PointF>> ElementPaths(AreaRun& run) {
  std::vector<std::vector<PointF>> out;
  OutlineElementsWalk(run, [&](int, const PointF* p, int m) {
    std::vector<PointF> path;
    if (m == 2) {
      path = {p[0], p[1]};
    } else {
      OutlineCurveExpand(p, m, &path);
    }
    // Drawing units are pixels with y up: back to picture pixels.
    for (PointF& q : path) q = PointF{q.x - 0.5f, float(run.mapping.h) - q.y - 0.5f};
    out.push_back(path);
  });
  return out;
}

TEST(AreaPiece, WeakAndStrongContrastGiveTheOutlineInLinesAndCurves) {
  const std::vector<PointF> outline = PieceOutline();
  const struct {
    uint32_t piece, ground;
    int16_t k;
  } pairs[] = {{Rgb(40, 70, 140), Rgb(225, 222, 215), 11},
               {Rgb(120, 120, 120), Rgb(132, 132, 132), 3}};
  for (const auto& pair : pairs) {
    Picture p(420, 300, pair.ground);
    p.Paint([&](double x, double y) { return InsidePolygon(outline, x, y); }, pair.piece);
    // Specks of 1 to 3 ground pixels inside and piece pixels outside.
    for (int k = 1; k <= 3; ++k) {
      for (int i = 0; i < k; ++i) {
        p.Set(120 + 30 * k + i, 66, pair.ground);
        p.Set(150 + 30 * k, 54 - i, pair.piece);
      }
    }
    AreaRun run;
    Attach(run, p);
    run.curveAutoMake = 1;
    // The line between the points meets the edge at the notch's tip, a corner.
    ASSERT_EQ(Trace(run, {190, 150}, {190, 290}), 1) << pair.k;
    EXPECT_EQ(run.contrastFactor, pair.k);
    const auto paths = ElementPaths(run);
    double worst = 0;
    int lines = 0, curves = 0;
    for (const auto& path : paths) {
      (path.size() == 2 ? lines : curves) += 1;
      for (size_t i = 0; i + 1 < path.size(); ++i)
        for (int t = 0; t <= 4; ++t) {
          const double x = path[i].x + (path[i + 1].x - path[i].x) * t / 4.0;
          const double y = path[i].y + (path[i + 1].y - path[i].y) * t / 4.0;
          worst = std::max(worst, OutlineDistance(outline, x, y));
        }
    }
    EXPECT_LE(worst, 1.5) << "contrast " << pair.k;
    // The top side is one line from (80, 60) to (300, 60) within a pixel or two.
    int top = 0;
    for (const auto& path : paths)
      if (path.size() == 2 && std::fabs(path[0].y - 60) < 1.5 && std::fabs(path[1].y - 60) < 1.5 &&
          std::fabs(path[0].x - path[1].x) > 150)
        ++top;
    EXPECT_EQ(top, 1) << "contrast " << pair.k;
    // The half circle and the bowed side are drawn by curves: the points
    // of the outline there lie near a curve, not only near lines.
    auto nearCurve = [&](double x, double y) {
      for (const auto& path : paths) {
        if (path.size() == 2) continue;
        for (const PointF& q : path)
          if (std::hypot(q.x - x, q.y - y) < 3) return true;
      }
      return false;
    };
    EXPECT_TRUE(nearCurve(390, 150)) << "arc, contrast " << pair.k;
    EXPECT_TRUE(nearCurve(55, 150)) << "bowed side, contrast " << pair.k;
    EXPECT_GE(curves, 2);
    EXPECT_GE(lines, 4);
  }
}

}  // namespace
}  // namespace digitize

namespace digitize {
namespace {

TEST(OutlineCurves, ASharpLastTurnEndsTheCurveAVertexEarlier) {
  // Vertices every 10 degrees on a gentle arc (radius 300, 60 degrees),
  // then a turn of more than 40 degrees into a straight leg, and back.
  std::vector<std::pair<double, double>> corners, dense;
  for (int a = 0; a <= 60; ++a) {
    dense.push_back({400 + 300 * std::cos(a * M_PI / 180), 400 - 300 * std::sin(a * M_PI / 180)});
    if (a % 10 == 0) corners.push_back(dense.back());
  }
  const auto last = corners.back();
  corners.push_back({last.first - 120, last.second - 20});  // a turn of about 110 degrees
  corners.push_back({200, 420});
  dense.push_back(corners[7]);
  dense.push_back(corners[8]);
  AreaRun run = RingThrough(Walk(dense, true));
  auto nearest = [&](std::pair<double, double> c) {
    int best = 0;
    double d = 1e9;
    for (size_t k = 0; k < run.ring.size(); ++k) {
      const double e = std::hypot(run.ring[k].x - c.first, run.ring[k].y - c.second);
      if (e < d) {
        d = e;
        best = int(k);
      }
    }
    return best;
  };
  for (const auto& c : corners) {
    int32_t r = nearest(c), s = 2;
    OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
  }
  int32_t r = 0, s = 2;
  OutlineVertexOp(run, kVertexAppend, 0, &r, &s);
  ASSERT_EQ(OutlineCurvesMake(run), 1);
  // One curve through the seven arc vertices; the leg after the turn stays a line.
  EXPECT_EQ(run.table[0].span, 7);
  for (int v = 1; v < 6; ++v) EXPECT_EQ(run.table[size_t(v)].span, 0) << v;
  EXPECT_EQ(run.table[6].span, 2);
  EXPECT_EQ(run.table[7].span, 2);
}

}  // namespace
}  // namespace digitize

#include "digitize/tests/trace_test_support.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "platform/ui/gdi.h"

namespace digitize {
namespace {

// The outline layer drawn into a bitmap of the screen's size through the
// picture window's view: lines, curves, highlights, vertex marks and picks
// in their colours.
class AreaPaintTest : public tracetest::TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    namespace ui = platform::ui;
    bitmap_ = ui::BitmapCreate(kSize, kSize);
    dc_ = ui::MemoryDcCreate();
    ui::ObjectSelect(dc_, bitmap_);
    ui::FillRect(dc_, ui::Rect{0, 0, kSize, kSize}, ui::BrushCreate(kPaper));
    TraceSettings& s = TraceSettingsCurrent();
    s.editLineColour = ui::Rgb(255, 0, 0);
    s.editCurveColour = ui::Rgb(0, 0, 255);
    s.editingColour = ui::Rgb(0, 200, 0);
    s.lineWidth = 1;
    // One view: drawing 0..400 both ways on 1,000 x 1,000 pixels.
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.rect[1] = display::ViewRect{0, 0, 1000, 1000};
    t.world[1] = geometry::BoundBox{0, 0, 400, 400};
    t.scale[1] = 0.4f;
    t.displayMode[1] = 1;
    TraceRun().screen.pictureWindow = 1;
    display::ViewSelect(1);
  }
  void TearDown() override {
    AreaRunCurrentSet(nullptr);
    platform::ui::DcDelete(dc_);
    platform::ui::ObjectDelete(bitmap_);
    TraceTest::TearDown();
  }
  platform::ui::Point At(PointF p) {
    display::ViewSelect(TraceRun().screen.pictureWindow);
    int16_t at[2] = {};
    display::ViewWorldToScreen(display::kWorldToPixels, &p, at);
    return {at[0], at[1]};
  }
  uint32_t Pixel(platform::ui::Point p) { return platform::ui::PixelGet(dc_, p.x, p.y); }
  static constexpr int kSize = 1200;
  static constexpr uint32_t kPaper = 0xFFFFFF;
  platform::ui::Hgdi bitmap_ = 0;
  platform::ui::Hdc dc_ = 0;
};

TEST_F(AreaPaintTest, ElementsHighlightsMarksAndPicksInTheirColours) {
  // A square of four vertices, drawing units = ring pixels shifted into the box.
  AreaRun run = RingThrough(Walk({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, true));
  const int count = int(run.ring.size());
  for (int k = 0; k < 4; ++k) {
    int32_t r = k * count / 4, sp = 2;
    OutlineVertexOp(run, kVertexAppend, 0, &r, &sp);
  }
  int32_t r0 = 0, s0 = 2;
  OutlineVertexOp(run, kVertexAppend, 0, &r0, &s0);
  run.mapping = TraceMapping{400, 400, 400.0f, 400.0f};
  RingWorldFill(run);
  AreaRunCurrentSet(&run);
  auto mid = [&](int a, int b) {
    const PointF p = run.world[size_t(run.table[size_t(a)].ring)],
                 q = run.world[size_t(run.table[size_t(b)].ring)];
    return At(PointF{(p.x + q.x) / 2, (p.y + q.y) / 2});
  };
  const platform::ui::Point v1 = At(run.world[size_t(run.table[1].ring)]);
  ASSERT_GT(std::abs(mid(0, 1).x - mid(2, 3).x) + std::abs(mid(0, 1).y - mid(2, 3).y), 20)
      << "the view maps the square onto the bitmap";
  // Plain: lines in the line colour, vertex marks beside the corners.
  run.highlightFirst = 1;
  run.highlightLast = 1;
  run.picks = {3};
  AutoOutlinePaint(dc_);
  EXPECT_EQ(Pixel(mid(0, 1)), 0x0000FFu);  // red line
  EXPECT_EQ(Pixel(mid(1, 2)), 0x00C800u);  // highlighted line
  EXPECT_EQ(Pixel({v1.x - 1, v1.y - 1}) == 0x00C800u || Pixel({v1.x + 1, v1.y + 1}) == 0x00C800u,
            true);  // vertex mark
  const platform::ui::Point v3 = At(run.world[size_t(run.table[3].ring)]);
  EXPECT_EQ(Pixel({v3.x, v3.y - 3}), 0x00C800u);  // the pick's diamond, radius 3
  // Marks off: the corner's mark is gone, the pick stays.
  platform::ui::FillRect(dc_, platform::ui::Rect{0, 0, kSize, kSize},
                         platform::ui::BrushCreate(kPaper));
  TraceSettingsCurrent().displayAllPoints = 0;
  run.highlightFirst = run.highlightLast = -1;
  AutoOutlinePaint(dc_);
  const platform::ui::Point outside{v1.x + (v1.x > mid(0, 2).x ? 1 : -1),
                                    v1.y + (v1.y > mid(0, 2).y ? 1 : -1)};
  EXPECT_EQ(Pixel(outside), kPaper);
  EXPECT_EQ(Pixel(mid(1, 2)), 0x0000FFu);
  EXPECT_EQ(Pixel({v3.x, v3.y - 3}), 0x00C800u);
}

}  // namespace
}  // namespace digitize
