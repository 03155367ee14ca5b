// Edge offsets against sympy (lines, arcs) and shapely (curves), and the
// reversal, trim, part-between and extension of edges.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "seams/generate/seam_edge.h"
#include "seams/tests/seam_fixture.h"
#include "shape/tests/oracle_run.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"

namespace {

using geometry::PointF;

class SeamEdgeTest : public seamtest::SeamTest {
 protected:
  static store::ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  static store::ValueHandle Curve(std::vector<PointF> points, PointF trim = {}) {
    points.push_back(trim);
    return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(points.size() - 1),
                                     points.data());
  }
  static std::pair<PointF, PointF> Ends(store::ValueHandle v) {
    store::ValueHandle a, b;
    PointF pa, pb;
    geometry::ValueEndPoints(v, a, b, pa, pb);
    return {pa, pb};
  }
  static PointF PointOfValue(store::ValueHandle v) {
    PointF p;
    geometry::ValuePointGet(v, p);
    return p;
  }
  static store::ValueHandle Offset(store::ValueHandle edge, float w0, float w1) {
    store::ValueHandle out;
    EXPECT_EQ(seams::SeamEdgeOffset(edge, w0, w1, out), 0);
    return out;
  }
};

bool Near(double a, double b, double tol = 1e-3) { return std::fabs(a - b) <= tol; }

TEST_F(SeamEdgeTest, OffsetsOfLinesArcsAndCurvesFollowTheOracles) {
  struct LineCase {
    float x1, y1, x2, y2, w0, w1;
  };
  const std::vector<LineCase> lines = {
      {0, 0, 10, 0, 1, 1},  {0, 0, 10, 0, 0, 2},  {3, -2, -4, 7, 1.5f, 0.5f},
      {1, 1, 1, 9, -1, -1}, {-2, 5, 6, -3, 0, 0}, {0, 0, 4, 3, -0.75f, 1.25f},
  };
  struct ArcCase {
    PointF r1, r2, r3;
    float w0, w1;
  };
  // Counter-clockwise and clockwise arcs from their first end, equal and
  // different widths.
  const std::vector<ArcCase> arcs = {
      {{5, 0}, {-5, 0}, {0, 5}, 1, 1},
      {{-5, 0}, {5, 0}, {0, 5}, 1, 1},
      {{5, 0}, {0, 5}, {3, 4}, 0.5f, 1.5f},
      {{0, 5}, {5, 0}, {3, 4}, -1, 0.25f},
      {{8, 2}, {2, 8}, {6.2426f, 6.2426f}, 2, 0},
  };
  const std::vector<std::vector<PointF>> curves = {
      {{0, 0}, {3, 2}, {6, 1}, {9, 4}},
      {{0, 0}, {2, 4}, {4, 5}, {8, 5}, {10, 2}},
  };
  std::ostringstream in;
  in.precision(9);
  std::vector<store::ValueHandle> results;
  int id = 0;
  for (const LineCase& c : lines) {
    results.push_back(Offset(geometry::LineValueFromCoords(c.x1, c.y1, c.x2, c.y2), c.w0, c.w1));
    in << id++ << " 2 " << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2 << ' ' << c.w0 << ' '
       << c.w1 << '\n';
  }
  for (const ArcCase& c : arcs) {
    const store::ValueHandle arc =
        geometry::ArcValueThrough3Points(P(c.r1.x, c.r1.y), P(c.r3.x, c.r3.y), P(c.r2.x, c.r2.y));
    ASSERT_EQ(store::ValueKindGet(arc), store::kValueArc);
    results.push_back(Offset(arc, c.w0, c.w1));
    in << id++ << " 3 " << c.r1.x << ' ' << c.r1.y << ' ' << c.r2.x << ' ' << c.r2.y << ' '
       << c.r3.x << ' ' << c.r3.y << ' ' << c.w0 << ' ' << c.w1 << '\n';
  }
  for (const std::vector<PointF>& pts : curves) {
    const store::ValueHandle curve = Curve(pts);
    const store::ValueHandle off = Offset(curve, 0.8f, 0.8f);
    results.push_back(off);
    const std::vector<PointF> a = Expanded(curve), b = Expanded(off);
    in << id++ << " 7 0.8 " << a.size();
    for (const PointF& p : a) in << ' ' << p.x << ' ' << p.y;
    in << ' ' << b.size();
    for (const PointF& p : b) in << ' ' << p.x << ' ' << p.y;
    in << '\n';
  }
  const oracle::Result ref = oracle::Run("edge_offsets.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with sympy and shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), results.size());
  for (const std::vector<double>& r : ref.rows) {
    const size_t k = static_cast<size_t>(r[0]);
    const store::ValueHandle v = results[k];
    if (k < lines.size()) {
      const auto [a, b] = Ends(v);
      EXPECT_TRUE(Near(a.x, r[1]) && Near(a.y, r[2]) && Near(b.x, r[3]) && Near(b.y, r[4]))
          << "line " << k << ": " << a.x << " " << a.y << " " << b.x << " " << b.y;
    } else if (k < lines.size() + arcs.size()) {
      const auto [a, b] = Ends(v);
      const geometry::ArcRec arc = geometry::ValueGeomGet(v).arc();
      EXPECT_TRUE(Near(a.x, r[1]) && Near(a.y, r[2]) && Near(b.x, r[3]) && Near(b.y, r[4]))
          << "arc " << k << ": " << a.x << " " << a.y << " " << b.x << " " << b.y;
      EXPECT_TRUE(Near(arc.cx, r[5]) && Near(arc.cy, r[6]) && Near(arc.radius, r[7]))
          << "arc " << k << ": " << arc.cx << " " << arc.cy << " " << arc.radius;
    } else {
      // The curve is offset through its through-points, so between them
      // it strays from the exact parallel of its expansion: by less than
      // 0.15 on these curves, offset by 0.8.
      EXPECT_LT(r[1], 0.15) << "curve " << k;
    }
  }
}

TEST_F(SeamEdgeTest, OffsetEdgeCases) {
  // Equal widths: parallel and as long; width 0 at the start starts on it.
  const store::ValueHandle line = geometry::LineValueFromCoords(1, 2, 7, 10);
  const store::ValueHandle parallel = Offset(line, 0.5f, 0.5f);
  EXPECT_NEAR(geometry::ValueLength(parallel), 10.0f, 1e-4);
  const store::ValueHandle tapered = Offset(line, 0, 1);
  EXPECT_TRUE(seamtest::Near(Ends(tapered).first, PointF{1, 2}));
  // A clockwise arc offsets a positive width outwards, a counter-clockwise
  // one inwards (left of the running direction in both).
  const store::ValueHandle ccw = geometry::ArcValueThrough3Points(P(5, 0), P(0, 5), P(-5, 0));
  const store::ValueHandle cw = geometry::ArcValueThrough3Points(P(-5, 0), P(0, 5), P(5, 0));
  EXPECT_NEAR(geometry::ValueGeomGet(Offset(ccw, 1, 1)).arc().radius, 4.0f, 1e-4);
  EXPECT_NEAR(geometry::ValueGeomGet(Offset(cw, 1, 1)).arc().radius, 6.0f, 1e-4);
  // Other kinds leave the result as it was.
  const store::ValueHandle marker = P(9, 9);
  store::ValueHandle out = marker;
  EXPECT_EQ(seams::SeamEdgeOffset(P(1, 1), 1, 1, out), 0);
  EXPECT_EQ(out.first, marker.first);
  const PointF poly[2] = {{0, 0}, {3, 3}};
  EXPECT_EQ(
      seams::SeamEdgeOffset(geometry::ValueFromArrays(store::kValuePolyline, 2, poly), 1, 1, out),
      0);
  EXPECT_EQ(out.first, marker.first);
}

TEST_F(SeamEdgeTest, ReverseLinesAndCurves) {
  const store::ValueHandle line = geometry::LineValueFromCoords(1, 2, 7, 10);
  EXPECT_TRUE(seamtest::Near(Ends(seams::SeamEdgeReverse(1, line)).first, PointF{1, 2}));
  EXPECT_TRUE(seamtest::Near(Ends(seams::SeamEdgeReverse(-1, line)).first, PointF{7, 10}));
  // A doubled point moves to the far end of the segment after it.
  const store::ValueHandle doubled = Curve({{0, 0}, {2, 1}, {2, 1}, {5, 3}, {8, 2}});
  const geometry::ValueGeom r = geometry::ValueGeomGet(seams::SeamEdgeReverse(0, doubled));
  const std::vector<PointF> expected = {{8, 2}, {5, 3}, {5, 3}, {2, 1}, {0, 0}};
  ASSERT_EQ(r.count(), 5);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(seamtest::Near(r.point(k), expected[k])) << k;
  // The trim pair is measured from the other end; (0, 0) stays.
  const store::ValueHandle straight = Curve({{0, 0}, {5, 0}, {10, 0}}, {1, 2});
  const geometry::ValueGeom t = geometry::ValueGeomGet(seams::SeamEdgeReverse(0, straight));
  EXPECT_TRUE(seamtest::Near(t.point(t.count()), PointF{8, 9}));
  const geometry::ValueGeom u =
      geometry::ValueGeomGet(seams::SeamEdgeReverse(0, Curve({{0, 0}, {5, 0}, {10, 0}})));
  EXPECT_TRUE(seamtest::Near(u.point(u.count()), PointF{0, 0}));
}

TEST_F(SeamEdgeTest, TrimApplyTakesTheWholeCurve) {
  // Untrimmed: the same points again.
  const std::vector<PointF> pts = {{0, 0}, {3, 2}, {6, 1}, {9, 4}};
  const geometry::ValueGeom same = geometry::ValueGeomGet(seams::SeamEdgeTrimApply(Curve(pts)));
  ASSERT_EQ(same.count(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(seamtest::Near(same.point(k), pts[size_t(k)]));
  // A curve of 30 through-points, trimmed at both ends: the new curve runs
  // over the whole trimmed part, however many points that takes.
  std::vector<PointF> wave;
  for (int k = 0; k < 30; ++k) wave.push_back(PointF{float(k), float(k % 2)});
  const store::ValueHandle trimmed = Curve(wave, {2.0f, 3.0f});
  const float trimmedLength = geometry::ValueLength(trimmed);
  const store::ValueHandle applied = seams::SeamEdgeTrimApply(trimmed);
  const geometry::ValueGeom g = geometry::ValueGeomGet(applied);
  ASSERT_EQ(g.kind, store::kValueCurve);
  EXPECT_GE(g.count(), 2);
  EXPECT_TRUE(seamtest::Near(g.point(g.count()), PointF{0, 0}));
  EXPECT_NEAR(geometry::ValueLength(applied), trimmedLength, 0.02f * trimmedLength);
  EXPECT_TRUE(seamtest::Near(Ends(applied).first, Ends(trimmed).first, 0.01f));
  EXPECT_TRUE(seamtest::Near(Ends(applied).second, Ends(trimmed).second, 0.01f));
  // Any other value comes back itself.
  const store::ValueHandle line = geometry::LineValueFromCoords(0, 0, 1, 1);
  EXPECT_EQ(seams::SeamEdgeTrimApply(line).first, line.first);
}

TEST_F(SeamEdgeTest, PartBetweenAndExtend) {
  // Feet closer than 0.001 empty the value.
  store::ValueHandle line = geometry::LineValueFromCoords(0, 0, 10, 0);
  seams::SeamEdgePartBetween(line, P(4, 3), P(4.0005f, -2));
  EXPECT_TRUE(store::ValueIsEmpty(line));
  line = geometry::LineValueFromCoords(0, 0, 10, 0);
  seams::SeamEdgePartBetween(line, P(2, 1), P(7, -1));
  EXPECT_NEAR(geometry::ValueLength(line), 5.0f, 1e-4);
  // An arc from 350 to 20 degrees: its middle is at 5 degrees, so points at
  // 355 and 10 degrees are cut in that order, the short way.
  auto polar = [](float deg) {
    const double a = deg * 3.141592653589793 / 180.0;
    return geometry::PointValueMake(float(10 * std::cos(a)), float(10 * std::sin(a)));
  };
  for (bool swapped : {false, true}) {
    store::ValueHandle arc = geometry::ArcValueThrough3Points(polar(350), polar(5), polar(20));
    ASSERT_NEAR(geometry::ValueLength(arc), 10 * 30 * 3.14159265f / 180, 1e-3);
    seams::SeamEdgePartBetween(arc, swapped ? polar(10) : polar(355),
                               swapped ? polar(355) : polar(10));
    EXPECT_NEAR(geometry::ValueLength(arc), 10 * 15 * 3.14159265f / 180, 1e-3) << swapped;
  }
  // Extend: the end of B on P's side, probing 2.0 beyond a line A and at an
  // arc A's far end itself.
  const store::ValueHandle a = geometry::LineValueFromCoords(0, 0, 10, 0);
  const store::ValueHandle b = geometry::LineValueFromCoords(-1, 1, 11, 1);
  store::ValueHandle q;
  seams::SeamEdgeExtend(a, b, P(1, 0), q);
  EXPECT_TRUE(seamtest::Near(PointOfValue(q), PointF{-1, 1}));
  const store::ValueHandle arcA =
      geometry::ArcValueThrough3Points(P(10, 0), P(7.0711f, 7.0711f), P(0, 10));
  const store::ValueHandle bNearFar = geometry::LineValueFromCoords(0, 11, 0, 9.5f);
  seams::SeamEdgeExtend(arcA, bNearFar, P(10, 0), q);
  // The probe is the arc's far end (0, 10): B's end away from it.
  EXPECT_TRUE(seamtest::Near(PointOfValue(q), PointF{0, 11}));
}

}  // namespace
