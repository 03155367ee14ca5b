// The colour and vector helpers against values worked out by hand: the
// thresholds, the turning senses and the degree units the tracing relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "digitize/trace_colours.h"
#include "geometry/vectors.h"

namespace {

using digitize::RgbTriple;
using geometry::PointF;

// Each row pairs a closure that calls one helper with the numbers expected from it. The closures
// flatten colours, points, return values and output arguments into one list of doubles, so a
// single loop can compare them all. That loop runs the rows in table order, checking the length of
// the list first and then each value within 1e-5. Rows share no state: a closure sets up its own
// inputs, so rows can be added or moved freely.
struct Case {
  std::string name;
  std::function<std::vector<double>()> run;  // the values worked out
  std::vector<double> expected;
};

// Lays the points out as x, y, x, y, so n points give 2n numbers in the expected list.
std::vector<double> Points(const PointF* p, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    v.push_back(p[i].x);
    v.push_back(p[i].y);
  }
  return v;
}

TEST(ColourVectorHelpers, HandWorkedCases) {
  const std::vector<Case> cases = {
      {"split 0x336699",
       [] {
         RgbTriple t;
         // 3368601 is 0x336699. Red is the lowest byte, so the triple reads 0x99, 0x66, 0x33,
         // which is 153, 102, 51.
         digitize::RgbSplit(3368601u, &t);
         return std::vector<double>{double(t.red), double(t.green), double(t.blue)};
       },
       {153, 102, 51}},
      {"black against white",
       [] { return std::vector<double>{double(digitize::RgbDifference(0, 0xFFFFFF))}; },
       {765}},
      {"difference ignores the fourth byte",
       [] {
         // The low bytes 0x10 and 0x20 differ by 16; counting the top byte would add another 255.
         return std::vector<double>{double(digitize::RgbDifference(0xFF000010u, 0x00000020u))};
       },
       {16}},
      {"channel sum",
       [] { return std::vector<double>{double(digitize::RgbChannelSum(0x010203))}; },
       {6}},
      {"mean truncates",
       [] {
         return std::vector<double>{double(digitize::RgbTripleMean(RgbTriple{1, 1, 2}))};
       },
       {1}},
      {"unit of equal points",
       [] {
         // The 7s prove that both outputs are written even at length zero, where the direction
         // falls back to (0, 1).
         float ux = 7, uy = 7;
         const float d = geometry::VecUnit({2, 3}, {2, 3}, ux, uy);
         return std::vector<double>{d, ux, uy};
       },
       {0, 1, 0}},
      {"unit of pixels 3-4-5",
       [] {
         float ux = 0, uy = 0;
         const double d = geometry::VecUnitInt({1, 1}, {4, 5}, ux, uy);
         return std::vector<double>{d, ux, uy};
       },
       {5, 0.6, 0.8}},
      {"turn right",
       [] {
         float x = 1, y = 0;
         geometry::VecTurnRight(x, y);
         return std::vector<double>{x, y};
       },
       {0, -1}},
      {"rotate 90 about the origin",
       [] {
         PointF p{1, 0};
         // Positive angles turn counter-clockwise with y upwards.
         geometry::PointRotateDeg(90, 0, 0, p);
         return std::vector<double>{p.x, p.y};
       },
       {0, 1}},
      {"rotate -90 about (1, 1)",
       [] {
         PointF p{2, 1};
         // The offset from the centre, (1, 0), turns to (0, -1); adding the centre back gives (1,
         // 0).
         geometry::PointRotateDeg(-90, 1, 1, p);
         return std::vector<double>{p.x, p.y};
       },
       {1, 0}},
      {"rays crossing",
       [] {
         // Slots 0 and 1 hold the starts and slot 2 receives the crossing. The ray up from (5, -3)
         // meets the x axis at (5, 0), and the returned 5 is the distance along the second ray,
         // not the 3 along the first.
         float xs[3] = {5, 0, 0}, ys[3] = {-3, 0, 0};
         const float ds[2] = {0, 1}, es[2] = {1, 0};
         const float t = geometry::RayIntersect(xs, ys, ds, es);
         return std::vector<double>{t, xs[2], ys[2]};
       },
       {5, 5, 0}},
      {"parallel rays",
       [] {
         float xs[3] = {5, 0, 9}, ys[3] = {-3, 0, 9};
         const float ds[2] = {1, 1}, es[2] = {0, 0};
         // Without a crossing the 9s in slot 2 are overwritten with zeros, and the result is 0
         // too.
         const float t = geometry::RayIntersect(xs, ys, ds, es);
         return std::vector<double>{t, xs[2], ys[2]};
       },
       {0, 0, 0}},
      {"angle to a counter-clockwise vector is negative",
       [] {
         double dot = 9, cross = 9;
         const double a = geometry::VecAngleSigned(1, 0, 0, 1, dot, cross);
         return std::vector<double>{a, dot, cross};
       },
       {-90, 0, -1}},
      {"angle to a clockwise vector is positive",
       [] {
         double dot = 9, cross = 9;
         return std::vector<double>{geometry::VecAngleSigned(1, 0, 0, -1, dot, cross)};
       },
       {90}},
      {"foot beyond the far end",
       [] {
         const float xs[3] = {0, 10, 12}, ys[3] = {0, 0, 0};
         float tol = 0;
         // The foot at 12 lies 2 past the end at 10: the class is negative and tol returns the
         // overshoot.
         const int16_t c = geometry::SegmentFootClass(xs, ys, tol);
         return std::vector<double>{double(c), tol};
       },
       {-2, 2}},
      {"foot inside nearer the start",
       [] {
         const float xs[3] = {0, 10, 3}, ys[3] = {0, 0, 0};
         float tol = 0;
         const int16_t c = geometry::SegmentFootClass(xs, ys, tol);
         return std::vector<double>{double(c), tol};
       },
       {1, 3}},
      {"foot at the middle within tolerance",
       [] {
         const float xs[3] = {0, 10, 5.5f}, ys[3] = {0, 0, 0};
         // tol works both ways: it goes in as the tolerance around the middle and comes out as the
         // distance to the nearer end, here 10 - 5.5 = 4.5.
         float tol = 1;
         const int16_t c = geometry::SegmentFootClass(xs, ys, tol);
         return std::vector<double>{double(c), tol};
       },
       {0, 4.5}},
      {"equal angles make the full circle",
       [] {
         PointF p[5];
         // Five points make four steps of 90 degrees, so the last point repeats the first.
         const int n = geometry::ArcPointsMake(0, 0, 1, 0, 0, 0, 5, p);
         std::vector<double> v = Points(p, 5);
         v.insert(v.begin(), n);
         return v;
       },
       {5, 1, 0, 0, 1, -1, 0, 0, -1, 1, 0}},
      {"350 to 10 runs clockwise through 180",
       [] {
         PointF p[3];
         // Going down from 350 to 10 covers 340 degrees, so the middle point is at 350 - 170 =
         // 180. The short way through 0 would put it at (2, 0).
         geometry::ArcPointsMake(0, 0, 2, 350, 10, 0, 3, p);
         return std::vector<double>{p[1].x, p[1].y};
       },
       {-2, 0}},
      {"bit 15 runs from the end back",
       [] {
         PointF p[3];
         geometry::ArcPointsMake(1, 1, 1, 0, 90, int16_t(geometry::kArcPointsReversed), 3, p);
         return Points(p, 3);
       },
       {1, 2, 1 + std::sqrt(0.5), 1 + std::sqrt(0.5), 2, 1}},
      {"too few points",
       [] {
         PointF p[2] = {{7, 7}, {7, 7}};
         // Two points are refused with a count of 0, and the buffer keeps its 7s.
         const int n = geometry::ArcPointsMake(0, 0, 1, 0, 90, 0, 2, p);
         return std::vector<double>{double(n), p[0].x};
       },
       {0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> got = c.run();
    // This must stop the test on a mismatch, because the loop below indexes both lists by the
    // length of the first.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5) << i;
  }
}

}  // namespace
