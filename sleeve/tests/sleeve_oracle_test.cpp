// The sleeve tool's geometry against exact values worked out with sympy
// (tests/oracle/sleeve_oracle.py): the intersection drag's curve length,
// the simulation's cut-line crossings on armholes of arcs, reflections
// through the foot on a circular curve, and the length of an evened-out
// curve through points of a circle.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/stage/sleeve_mirror.h"
#include "sleeve/stage/sleeve_simulation.h"
#include "store/tests/input_double.h"
#include "store/tests/value_test_support.h"
#include "sleeve/tests/oracle_run.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Checks the sleeve geometry against numbers from a script, within a tolerance that each test sets
// for itself. A test first collects all its requests, each a word followed by the numbers from
// Args, and sends them in one run. The answers are read back by position, so the loops that build
// requests and the loops that read answers must keep the same order. The fixture catches in
// stored_ what the mirror command stores; the other tests take their results straight from the
// functions they call.
std::vector<std::vector<double>> Oracle(const std::vector<std::string>& requests) {
  return sleevetest::OracleRun("sleeve_oracle.py", requests);
}

// Each number is preceded by a space, so the result can be appended to the request word. The
// stream's default precision is six significant digits, so 16/3 goes out as 5.33333; the
// tolerances of the tests have to stay above that rounding.
std::string Args(std::initializer_list<double> values) {
  std::ostringstream out;
  for (double v : values) out << " " << v;
  return out.str();
}

class SleeveOracleTest : public store::testing::ValueHeapTest {
 protected:
  void SetUp() override {
    ValueHeapTest::SetUp();
    input_ = &storetest::TestInputFresh();
    // Each store replaces the handles of the one before, so stored_ holds the last call only. The
    // value is returned as it came, for the caller to go on with.
    input_->elementsStore = [this](ValueHandle v) {
      stored_ = store::ValueListHandles(v);
      return v;
    };
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so the double is taken out before the fixture and
    // the value heap go.
    input_->Uninstall();
    ValueHeapTest::TearDown();
  }
  storetest::InputDouble* input_ = nullptr;
  std::vector<ValueHandle> stored_;
};

TEST_F(SleeveOracleTest, TheIntersectionCurveIsWithinHalfAPercentOfTheQuadratic) {
  const struct {
    PointF a, k, b;
  } cases[] = {{{0, 0}, {10, 10}, {20, 0}},
               {{0, 0}, {3, 12}, {20, 4}},
               {{5, 5}, {30, 6}, {10, 25}},
               {{0, 0}, {25, 0}, {0, 25}}};
  std::vector<std::string> requests;
  for (const auto& c : cases)
    requests.push_back("bezier" + Args({c.a.x, c.a.y, c.k.x, c.k.y, c.b.x, c.b.y}));
  // K on the straight line between A and B: the curve is that segment.
  const struct {
    // In the second row K is on the line but not at its middle: (4,3) lies on the way from (0,0)
    // to (20,15), and the length must still be 25.
    PointF a, k, b;
  } straight[] = {{{0, 0}, {10, 0}, {20, 0}}, {{0, 0}, {4, 3}, {20, 15}}};
  for (const auto& c : straight)
    requests.push_back("bezier" + Args({c.a.x, c.a.y, c.k.x, c.k.y, c.b.x, c.b.y}));
  const auto exact = Oracle(requests);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    ASSERT_EQ(exact[i].size(), 1u);
    // The function takes K first, while the request lists the points in the order A, K, B.
    EXPECT_NEAR(IntersectionCurveLength(c.k, c.a, c.b), exact[i][0], exact[i][0] * 0.005)
        << c.k.x << "," << c.k.y;
  }
  for (size_t i = 0; i < std::size(straight); ++i) {
    const auto& c = straight[i];
    // The straight requests were pushed after the curved ones, so their answers start behind them.
    const std::vector<double>& length = exact[std::size(cases) + i];
    ASSERT_EQ(length.size(), 1u);
    // Checks the script itself against the plain distance before its answer is used to judge the
    // tool.
    EXPECT_NEAR(length[0], std::hypot(c.b.x - c.a.x, c.b.y - c.a.y), 1e-9);
    EXPECT_NEAR(IntersectionCurveLength(c.k, c.a, c.b), length[0], 1e-4) << c.k.x << "," << c.k.y;
  }
}

TEST_F(SleeveOracleTest, TheSimulationCutsTheArcArmholesWhereTheCirclesSay) {
  // Front: the arc about (0,10) of radius 10 between (0,20) and (10,10);
  // back: about (0,8) of radius 12 between (0,20) and (-12,8); each drawn
  // from its top down (front clockwise, back counter-clockwise) and from its
  // bottom up; the cap top (50,50).
  const float c10 = float(10 * std::sqrt(0.5)), c12 = float(12 * std::sqrt(0.5));
  auto pt = [](float x, float y) { return geometry::PointValueMake(x, y); };
  auto arc = [&](bool fromTop, ValueHandle top, ValueHandle middle, ValueHandle bottom) {
    return SimArmholeMake(fromTop ? geometry::ArcValueThrough3Points(top, middle, bottom)
                                  : geometry::ArcValueThrough3Points(bottom, middle, top));
  };
  const float offsets[] = {0.0f, 1.5f, 4.0f, -6.0f, 9.0f};
  std::vector<std::string> requests;
  for (const float v : offsets) {
    // The shift is worked out here for armholes drawn from the top only, yet the answers also
    // serve the runs drawn from the bottom. They fit only if the shift does not depend on the
    // drawing direction.
    const float g = SimCutShift(v, arc(true, pt(0, 20), pt(c10, 10 + c10), pt(10, 10)),
                                arc(true, pt(0, 20), pt(-c12, 8 + c12), pt(-12, 8)));
    // A circle's centre and radius, then the x of the cut line; the answer is the height of the
    // crossing. The lines stand halfway across the armholes, at 5 and -6, and a positive g moves
    // both to the right. With g = 0 the front line meets its arc at y = 10 + sqrt(75) = 18.66.
    requests.push_back("crossing" + Args({0, 10, 10, 5 + g}));
    requests.push_back("crossing" + Args({0, 8, 12, -(6 - g)}));
    // The same cut with the armhole's bottom point added. The answer has four numbers: the image
    // of the bottom, then the image of the middle of the arc below the cut.
    requests.push_back("mirrored" + Args({0, 10, 10, 5 + g, 10, 10}));
    requests.push_back("mirrored" + Args({0, 8, 12, -(6 - g), -12, 8}));
  }
  const auto exact = Oracle(requests);
  // The first five runs draw from the top, the next five from the bottom, with four answers for
  // each offset. Run 7 is drawn from the bottom with k = 2, the offset 4.0, and reads answers 8 to
  // 11.
  for (size_t run = 0; run < 2 * std::size(offsets); ++run) {
    const bool fromTop = run < std::size(offsets);
    const size_t k = run % std::size(offsets);
    const SimArmhole front = arc(fromTop, pt(0, 20), pt(c10, 10 + c10), pt(10, 10));
    const SimArmhole back = arc(fromTop, pt(0, 20), pt(-c12, 8 + c12), pt(-12, 8));
    const float v = offsets[k];
    SCOPED_TRACE(fromTop ? "drawn from the top" : "drawn from the bottom");
    const float g = SimCutShift(v, front, back);
    const ValueHandle figure = SimFigure(v, front, back, PointF{50, 50});
    const std::vector<double>& frontCross = exact[4 * k];
    const std::vector<double>& backCross = exact[4 * k + 1];
    const std::vector<double>& frontMirror = exact[4 * k + 2];
    const std::vector<double>& backMirror = exact[4 * k + 3];
    ASSERT_EQ(frontCross.size(), 1u);
    ASSERT_EQ(backCross.size(), 1u);
    ASSERT_EQ(frontMirror.size(), 4u);
    ASSERT_EQ(backMirror.size(), 4u);
    // Everything moved from the top (0,20) onto the cap top (50,50).
    const struct {
      // The move from (0,20) to (50,50) adds 50 to x and 30 to y. Items 1 and 3 of the figure are
      // the upper parts of front and back; with g = 0 the front one ends at (55, 48.66).
      int item;
      double x, y;
    } ends[] = {{1, 50 + 5 + g, 30 + frontCross[0]}, {3, 50 - (6 - g), 30 + backCross[0]}};
    auto endsOf = [&](int item, PointF& a, PointF& b, PointF& middle) {
      const ValueHandle part = store::ValueListItems(figure, item, item);
      const float length = geometry::ValueLength(part);
      geometry::ValuePointGet(geometry::ElementPointAlong(part, 0, store::ValueEmpty()), a);
      geometry::ValuePointGet(geometry::ElementPointAlong(part, length, store::ValueEmpty()), b);
      geometry::ValuePointGet(geometry::ElementPointAlong(part, length / 2, store::ValueEmpty()),
                              middle);
    };
    for (const auto& e : ends) {
      PointF a{}, b{}, middle{};
      endsOf(e.item, a, b, middle);
      // Which end comes first may depend on the drawing direction, so the cut end is found as the
      // lower one; the other is the top.
      const PointF low = a.y < b.y ? a : b;
      EXPECT_NEAR(low.x, e.x, 2e-3) << v;
      EXPECT_NEAR(low.y, e.y, 2e-3) << v;
    }
    // The mirrored lower parts: the bottom's image at their far end from
    // the cut, the image of the lower arc's middle at their middle.
    const struct {
      int item;
      const std::vector<double>& image;
    } mirrored[] = {{2, frontMirror}, {4, backMirror}};
    for (const auto& m : mirrored) {
      PointF a{}, b{}, middle{};
      endsOf(m.item, a, b, middle);
      const double bottomX = 50 + m.image[0], bottomY = 30 + m.image[1];
      // The end nearer to the expected image is taken, again to be independent of the direction of
      // the part.
      const PointF far =
          std::hypot(a.x - bottomX, a.y - bottomY) < std::hypot(b.x - bottomX, b.y - bottomY) ? a
                                                                                              : b;
      EXPECT_NEAR(far.x, bottomX, 2e-3) << v << " item " << m.item;
      EXPECT_NEAR(far.y, bottomY, 2e-3) << v << " item " << m.item;
      // Mirroring keeps lengths, so the point at half the length of the mirrored part is the image
      // of the lower arc's middle.
      EXPECT_NEAR(middle.x, 50 + m.image[2], 5e-3) << v << " item " << m.item;
      EXPECT_NEAR(middle.y, 30 + m.image[3], 5e-3) << v << " item " << m.item;
    }
  }
}

TEST_F(SleeveOracleTest, ReflectionsThroughTheFootOnACircularCurve) {
  std::vector<PointF> arc;
  // Every degree, so that the curve lies within 0.001 of the circle.
  for (int i = 0; i <= 90; ++i) {
    const double a = M_PI / 2 * i / 90;
    arc.push_back(PointF{float(30 * std::cos(a)), float(30 * std::sin(a))});
  }
  const ValueHandle target =
      geometry::CurveValueFromList(PointsValue(arc.data(), static_cast<int>(arc.size())));
  // Seen from the centre, the whole line lies between about 11 and 66 degrees, so every foot falls
  // inside the quarter circle and not on an end of the curve.
  const ValueHandle line = geometry::LineValueFromCoords(4, 9, 16, 3);
  ASSERT_EQ(ElementsMirrorAcross(line, target), 0);
  ASSERT_EQ(stored_.size(), 1u);
  const geometry::ValueGeom g = geometry::ValueGeomGet(stored_[0]);
  ASSERT_EQ(g.count(), kMirrorSamples);
  std::vector<std::string> requests;
  // The samples divide the line evenly, ends included: sample 3 is (8,7). At 10.63 from the
  // centre, it lands at 60 - 10.63 = 49.37 on the same ray. The divisor 9 is kMirrorSamples - 1
  // and has to follow if that count changes.
  for (int i = 0; i < kMirrorSamples; ++i)
    requests.push_back("reflect" + Args({0, 0, 30, 4 + 12.0 * i / 9, 9 - 6.0 * i / 9}));
  const auto exact = Oracle(requests);
  for (int i = 0; i < kMirrorSamples; ++i) {
    const std::vector<double>& q = exact[static_cast<size_t>(i)];
    ASSERT_EQ(q.size(), 2u);
    // The kernel finds the foot on a curve within about 0.02, which the
    // reflection doubles.
    EXPECT_NEAR(g.point(i).x, q[0], 0.05) << i;
    EXPECT_NEAR(g.point(i).y, q[1], 0.05) << i;
  }
}

TEST_F(SleeveOracleTest, AnEvenedOutCurveThroughACircleMeasuresAsTheArc) {
  // Radius, first and last angle in degrees, and the number of points, both ends included; the
  // first row puts a point every 22.5 degrees.
  const struct {
    double r, a0, a1;
    int n;
  } cases[] = {{10, 0, 90, 5}, {25, 20, 140, 9}, {14, 200, 260, 3}};
  std::vector<std::string> requests;
  for (const auto& c : cases) requests.push_back("arc" + Args({c.r, c.a0, c.a1}));
  const auto exact = Oracle(requests);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    PointF points[kCurveSlotPoints] = {};
    for (int i = 0; i < c.n; ++i) {
      const double a = (c.a0 + (c.a1 - c.a0) * i / (c.n - 1)) * M_PI / 180;
      points[i] = PointF{float(c.r * std::cos(a)), float(c.r * std::sin(a))};
    }
    int16_t count = static_cast<int16_t>(c.n);
    // The length starts at 0, so a call that returned 0 without setting it would fail the check
    // below.
    float frame[12] = {}, length = 0;
    ASSERT_EQ(CapCurveEdit(CurveEdit{kCurveEvenOut, kAxisFree, frame, points, &count, &length}), 0);
    ASSERT_EQ(exact[k].size(), 1u);
    // Tight enough to tell the curve from its chords: in the first row the arc measures 15.708 and
    // the four chords 15.607, which is 0.64 percent less.
    EXPECT_NEAR(length, exact[k][0], exact[k][0] * 0.001) << c.r;
  }
}

}  // namespace
}  // namespace sleeve
