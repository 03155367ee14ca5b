// The polyline overlap test on lines, arcs and curves whose overlaps are
// worked out by hand.
#include "grading/checks/polyline_overlap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/outlines/chain_points.h"

namespace {

using geometry::PointF;

// An element's geometry and its point list from its start.
struct Shape {
  int16_t kind = 2;
  std::vector<PointF> geom;
  int geomCount = 0;
  std::vector<PointF> points;
};

Shape Make(int16_t kind, std::vector<PointF> geom, int geomCount) {
  Shape s;
  s.kind = kind;
  s.geom = std::move(geom);
  s.geomCount = geomCount;
  s.points.resize(4096);
  PointF ref{geometry::kNoOrientX, 0.0f};
  int n = 0;
  const int16_t pointsKind = kind == 3 ? geometry::kPointsArcDense : kind;
  EXPECT_EQ(geometry::ElementPointsMake(pointsKind, s.geom.data(), geomCount, ref, s.points.data(),
                                        int(s.points.size()), n),
            0);
  s.points.resize(static_cast<size_t>(n));
  return s;
}
Shape Line(PointF a, PointF b) { return Make(2, {a, b}, 2); }
Shape Arc(float cx, float cy, float r, float start, float end) {
  std::vector<PointF> g(3);
  const geometry::ArcRec arc{cx, cy, r, start, end};
  geometry::ArcRecToGeom(arc, g.data());
  return Make(3, g, 5);
}
Shape Curve(std::vector<PointF> through) {
  const int n = int(through.size());
  through.push_back({0.0f, 0.0f});  // trim pair
  return Make(7, through, n);
}

int16_t Find(Shape& a, const Shape& b, grading::OverlapResult& out) {
  return grading::PolylineOverlapFind(a.kind, a.geom.data(), a.geomCount, a.points.data(),
                                      int(a.points.size()), b.kind, b.points.data(),
                                      int(b.points.size()), out);
}

TEST(PolylineOverlapFind, Lines) {
  grading::OverlapResult r;
  // Identical lines: both ends of each on the other, the full length.
  Shape a = Line({0, 0}, {10, 0});
  ASSERT_EQ(Find(a, Line({0, 0}, {10, 0}), r), 0);
  EXPECT_EQ(r.endFlags[0], 3);
  EXPECT_EQ(r.endFlags[1], 3);
  EXPECT_NEAR(r.length, 10.0f, 1e-4);
  // A short line on a long one: the short one's length, its ends the stretch.
  ASSERT_EQ(Find(a, Line({2, 0.001f}, {5, 0}), r), 0);
  EXPECT_EQ(r.endFlags[0], 0);
  EXPECT_EQ(r.endFlags[1], 3);
  EXPECT_NEAR(r.length, 3.0f, 1e-3);
  EXPECT_NEAR(r.stretch[0].x, 2.0f, 1e-4);
  EXPECT_NEAR(r.stretch[1].x, 5.0f, 1e-4);
  // Lines lying the other way round still overlap over the shared part.
  ASSERT_EQ(Find(a, Line({12, 0}, {7, 0}), r), 0);
  EXPECT_EQ(r.endFlags[0], 2);
  EXPECT_EQ(r.endFlags[1], 2);
  EXPECT_NEAR(r.length, 3.0f, 1e-4);
  // Collinear lines sharing one end only, a crossing, a parallel 0.03 off.
  for (const Shape& b :
       {Line({10, 0}, {20, 0}), Line({5, -5}, {5, 5}), Line({0, 0.03f}, {10, 0.03f})}) {
    r.length = 7.0f;
    EXPECT_EQ(Find(a, b, r), 1);
    EXPECT_EQ(r.length, 0.0f);
  }
}

TEST(PolylineOverlapFind, ArcsAndCurves) {
  grading::OverlapResult r;
  // An arc from 330 to 30 degrees and one from 350 to 20 on it: one span
  // across 0 degrees, 30 degrees of a radius of 10.
  Shape a = Arc(0, 0, 10, 330, 30);
  ASSERT_EQ(Find(a, Arc(0, 0, 10, 350, 20), r), 0);
  EXPECT_EQ(r.endFlags[1], 3);
  EXPECT_NEAR(r.stretch[0].x, 350.0f, 0.05);
  EXPECT_NEAR(r.stretch[1].x, 20.0f, 0.05);
  EXPECT_NEAR(r.length, 30.0 * 10.0 * geometry::kPi / 180.0, 0.01);
  // A chord touching the arc at its two ends: two points of A on the arc's
  // side, so an arc never overlaps a line that only meets it twice.
  Shape chord = Line({10, 0}, {0, 10});
  Shape quarter = Arc(0, 0, 10, 0, 90);
  EXPECT_EQ(Find(quarter, chord, r), 1);

  // A straight curve and a curve lying on it from 2 to 6.
  Shape c = Curve({{0, 0}, {5, 0}, {10, 0}});
  ASSERT_EQ(Find(c, Curve({{2, 0}, {4, 0}, {6, 0}}), r), 0);
  EXPECT_NEAR(r.stretch[0].x, 2.0f, 0.01);
  EXPECT_NEAR(r.stretch[1].x, 6.0f, 0.01);
  EXPECT_NEAR(r.length, 4.0f, 0.01);
  // A curve and a line meeting only at the curve's two ends: no overlap from
  // either side.
  Shape bow = Curve({{2, 0}, {5, 3}, {8, 0}});
  Shape base = Line({0, 0}, {10, 0});
  EXPECT_EQ(Find(base, bow, r), 1);
  EXPECT_EQ(Find(bow, base, r), 1);
}

}  // namespace
