// Edge snapping and following on pictures the test draws: dark lines of a
// known width on light, slightly noisy paper.
#include "digitize/trace_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace digitize {
namespace {

// A grey picture; brightness is 3 x the grey value, as for a grey pixel.
struct Sheet {
  int w, h;
  std::vector<int> grey;
  Sheet(int width, int height) : w(width), h(height), grey(size_t(width) * height) {
    // Paper around 235 with a fixed noise of up to 3 either way.
    uint32_t seed = 12345;
    for (int& g : grey) {
      seed = seed * 1103515245u + 12345u;
      g = 235 + int((seed >> 16) % 7) - 3;
    }
  }
  void Set(int x, int y, int g) {
    if (x >= 0 && y >= 0 && x < w && y < h) grey[size_t(y) * w + x] = g;
  }
  // A dark disc of the given diameter at each point of the segment.
  void Line(double x0, double y0, double x1, double y1, int width, int g = 30) {
    const int n = int(std::ceil(std::hypot(x1 - x0, y1 - y0) * 2)) + 1;
    for (int k = 0; k <= n; ++k) Dot(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n, width, g);
  }
  void Dot(double cx, double cy, int width, int g) {
    const double r = width / 2.0;
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
      for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
        if (std::fabs(x - cx + 0.0) <= r - 0.01 + 0.5 && std::fabs(y - cy) <= r - 0.01 + 0.5 &&
            std::hypot(x - cx, y - cy) < r + 0.3)
          Set(x, y, g);
  }
  static int Read(const void* context, int x, int y) {
    const auto* s = static_cast<const Sheet*>(context);
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 765;
    return 3 * s->grey[size_t(y) * s->w + x];
  }
  EdgePixels Pixels() const { return EdgePixels{Read, this}; }
};

TEST(EdgeSnap, MovesAClickOntoTheMiddleOfTheLineUnderIt) {
  // Horizontal lines whose middle row is 50, 1 to 5 pixels wide (odd widths
  // have one middle row; clicks up to 3 pixels off either side).
  for (int width : {1, 3, 5}) {
    for (int off : {-3, -2, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " off " << off);
      Sheet s(200, 100);
      for (int x = 20; x <= 180; ++x)
        for (int k = -(width / 2); k <= width / 2; ++k) s.Set(x, 50 + k, 30);
      PixelPoint p{100, static_cast<int16_t>(50 + off)};
      EdgeSnapPoint(s.Pixels(), &p);
      EXPECT_EQ(p.y, 50);
      EXPECT_LE(std::abs(p.x - 100), 4);
    }
  }
}

TEST(EdgeSnap, ASlantedLineIsMetAcrossItsCourse) {
  Sheet s(200, 200);
  s.Line(20, 30, 180, 150, 3);  // slope 3/4
  PixelPoint p{100, 88};        // the line passes (100, 90)
  EdgeSnapPoint(s.Pixels(), &p);
  // Distance from the line's axis: |3x - 4y + 60| / 5.
  EXPECT_LE(std::fabs(3.0 * p.x - 4.0 * p.y + 60) / 5, 1.0);
}

TEST(EdgeSnap, ADarkPointStaysForTheDarkestSearch) {
  Sheet s(100, 100);
  s.Set(50, 50, 21);  // brightness 63
  s.Set(52, 50, 0);   // darker, two pixels away
  PixelPoint p{50, 50};
  EXPECT_EQ(EdgeDarkestNear(s.Pixels(), &p), 1);
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 50);
  // Brightness 66 is not dark enough: among pixels as dark the darker one
  // takes it.
  std::fill(s.grey.begin(), s.grey.end(), 22);
  s.Set(52, 50, 0);
  EXPECT_EQ(EdgeDarkestNear(s.Pixels(), &p), 0);
  EXPECT_EQ(p.x, 52);
  EXPECT_EQ(p.y, 50);
}

TEST(EdgeSnap, ALineWiderThanTenStepsLeavesThePointWhereTheDarkestSearchPutIt) {
  Sheet s(200, 100);
  for (int x = 10; x <= 190; ++x)
    for (int y = 40; y <= 53; ++y) s.Set(x, y, 30);  // 14 rows
  for (const PixelPoint start : {PixelPoint{100, 41}, PixelPoint{100, 37}, PixelPoint{80, 52}}) {
    PixelPoint darkest = start;
    EdgeDarkestNear(s.Pixels(), &darkest);
    PixelPoint p = start;
    EdgeSnapPoint(s.Pixels(), &p);
    EXPECT_EQ(p.x, darkest.x);
    EXPECT_EQ(p.y, darkest.y);
  }
}

TEST(EdgeSnap, PaperWithoutALineMovesThePointAtMostFourPixels) {
  Sheet s(100, 100);
  PixelPoint p{50, 50};
  EdgeSnapPoint(s.Pixels(), &p);
  EXPECT_LE(std::abs(p.x - 50), 4);
  EXPECT_LE(std::abs(p.y - 50), 4);
}

TEST(EdgeDespike, ShortExcursionsGoLongerOnesStay) {
  struct Case {
    int excursion;  // points beside the line
    int removed;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{6, 0}}) {
    SCOPED_TRACE(c.excursion);
    // A straight run along y = 0 every 2 pixels, the excursion at y = 6
    // from the sixth point on.
    std::vector<PixelPoint> path;
    for (int k = 0; k < 20; ++k) {
      const bool out = k >= 5 && k < 5 + c.excursion;
      path.push_back({static_cast<int16_t>(2 * k), static_cast<int16_t>(out ? 6 : 0)});
    }
    int n = int(path.size());
    for (;;) {
      const int m = EdgePathDespike(n, path.data());
      if (m == n) break;
      n = m;
    }
    EXPECT_EQ(n, 20 - c.removed);
    if (c.removed > 0) {
      for (int k = 0; k < n; ++k) EXPECT_EQ(path[size_t(k)].y, 0) << k;
    }
  }
}

// Distance of a pixel from a circle.
double OffCircle(PixelPoint p, double cx, double cy, double r) {
  return std::fabs(std::hypot(p.x - cx, p.y - cy) - r);
}

TEST(EdgeFollow, ThreeClicksFollowAnArc) {
  for (int width : {2, 3, 5}) {
    SCOPED_TRACE(width);
    Sheet s(400, 400);
    const double cx = 200, cy = 200, r = 150;
    for (int a = 0; a <= 180; ++a) {
      const double t0 = a * M_PI / 180, t1 = (a + 1) * M_PI / 180;
      s.Line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1),
             cy + r * std::sin(t1), width);
    }
    auto at = [&](double deg) {
      return PixelPoint{static_cast<int16_t>(std::lround(cx + r * std::cos(deg * M_PI / 180))),
                        static_cast<int16_t>(std::lround(cy + r * std::sin(deg * M_PI / 180)))};
    };
    std::vector<PixelPoint> buffer(2 * kEdgeRunCapacity);
    const int n =
        EdgeFollowPath(s.Pixels(), at(55), at(90), at(125), buffer.data(), kEdgeRunCapacity);
    ASSERT_GT(n, 20);
    EXPECT_EQ(buffer[0].x, at(55).x);
    EXPECT_EQ(buffer[size_t(n) - 1].x, at(125).x);
    EXPECT_EQ(buffer[size_t(n) - 1].y, at(125).y);
    for (int k = 0; k < n; ++k) EXPECT_LE(OffCircle(buffer[size_t(k)], cx, cy, r), 3.0) << k;
    // The path goes round the arc, not across it: no step is long (the
    // clicked ends join the probes' points a few pixels off).
    for (int k = 1; k < n; ++k)
      EXPECT_LE(std::hypot(buffer[size_t(k)].x - buffer[size_t(k) - 1].x,
                           buffer[size_t(k)].y - buffer[size_t(k) - 1].y),
                12.0)
          << k;
  }
}

TEST(EdgeFollow, NothingToFollowGivesAnEmptyRun) {
  // Clean paper: half width 15 at threshold 10 finds nothing.
  Sheet s(300, 300);
  std::fill(s.grey.begin(), s.grey.end(), 235);
  std::vector<PixelPoint> buffer(2 * kEdgeRunCapacity);
  EXPECT_EQ(
      EdgeFollowPath(s.Pixels(), {20, 20}, {150, 150}, {280, 20}, buffer.data(), kEdgeRunCapacity),
      0);
  // A faint line (contrast 9 against the threshold floor of 10) is still
  // nothing.
  Sheet faint(300, 300);
  std::fill(faint.grey.begin(), faint.grey.end(), 235);
  faint.Line(20, 150, 280, 150, 3, 232);
  EXPECT_EQ(EdgeFollowPath(faint.Pixels(), {20, 150}, {150, 150}, {280, 150}, buffer.data(),
                           kEdgeRunCapacity),
            0);
}

TEST(EdgeFollow, AFaintLineIsFoundAfterTheThresholdIsLowered) {
  Sheet s(300, 300);
  std::fill(s.grey.begin(), s.grey.end(), 235);
  s.Line(20, 150, 280, 150, 3, 225);  // contrast 30: below 40, above 20
  std::vector<PixelPoint> buffer(2 * kEdgeRunCapacity);
  const int n = EdgeFollowPath(s.Pixels(), {20, 150}, {150, 150}, {280, 150}, buffer.data(),
                               kEdgeRunCapacity);
  ASSERT_GT(n, 10);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(buffer[size_t(k)].y, 150, 1) << k;
}

TEST(EdgeProbe, SucceedsOnlyAboveTheThreshold) {
  Sheet s(50, 50);
  std::fill(s.grey.begin(), s.grey.end(), 200);
  s.Set(21, 12, 186);  // contrast 42 across a probe moving right at row 10
  EdgeProbeParams params;
  PixelPoint found;
  EXPECT_TRUE(EdgeProbe(s.Pixels(), 1.0f, 0.0f, 1.0f, params, {20, 10}, &found));
  EXPECT_EQ(params.contrast, 42);
  EXPECT_EQ(found.x, 21);
  EXPECT_EQ(found.y, 12);
  s.Set(21, 12, 187);  // contrast 39
  EXPECT_FALSE(EdgeProbe(s.Pixels(), 1.0f, 0.0f, 1.0f, params, {20, 10}, &found));
  // Half width 5 reaches two pixels across, no further.
  s.Set(21, 12, 200);
  s.Set(21, 13, 0);
  EXPECT_FALSE(EdgeProbe(s.Pixels(), 1.0f, 0.0f, 1.0f, params, {20, 10}, &found));
}

}  // namespace
}  // namespace digitize
