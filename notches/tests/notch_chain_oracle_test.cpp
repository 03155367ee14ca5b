// Seam points of marks on a chain of a line, an arc and a curve, measured
// by shapely on the chain as the kernel expands it: each lies on the chain
// at its length from the start (forward) or the end (backward), and the
// subtype-1 strokes stand square to the chain there.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "notches/notch_positions.h"
#include "notches/tests/notch_fixture.h"
#include "shape/tests/oracle_run.h"

namespace notchtest {
namespace {

// Places marks by length on a chain of three touching elements and has an outside program confirm
// them. Dense flattens the separately oriented chain into one polyline, which gives the total
// length for the backward mark and goes to chain_project.py with each seam point. The rows come
// back in the order of the marks array, so that array ties each mark to its input line and its
// expected length.
class NotchChainOracleTest : public NotchTest {
 protected:
  static store::ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  // The oriented chain's points: a line's two ends, a curve's expansion.
  static std::vector<PointF> Dense(store::ValueHandle oriented) {
    std::vector<PointF> out;
    for (int i = 1; i <= store::ValueCount(oriented); ++i) {
      const store::ValueHandle item = store::ValueListItems(oriented, i, i);
      const geometry::ValueGeom g = geometry::ValueGeomGet(item);
      std::vector<PointF> pts;
      if (g.kind == store::kValueLine) {
        const geometry::LineRec l = g.line();
        pts = {PointF{l.x, l.y}, PointF{l.x + l.ux * l.length, l.y + l.uy * l.length}};
      } else {
        pts = Expanded(item);
      }
      // Neighbouring items share a joint that both would add; dropping the repeat avoids a segment
      // of zero length, which has no direction to hold a stroke against.
      for (const PointF& p : pts)
        if (out.empty() || geometry::PointDistanceF(out.back(), p) > 1e-7) out.push_back(p);
    }
    return out;
  }
};

TEST_F(NotchChainOracleTest, SeamPointsLieAtTheirLengthsAlongLinesArcsAndCurves) {
  const store::ValueHandle line = geometry::LineValueFromCoords(0, 0, 10, 0);
  // A half circle of radius 3 about (10, 3): about 9.42 long, it covers lengths 10 to 19.42 of the
  // chain.
  const store::ValueHandle arc = geometry::ArcValueThrough3Points(P(10, 0), P(13, 3), P(10, 6));
  const store::ValueHandle curve =
      geometry::CurveValueMake(store::ValueListCombine(P(10, 6), P(6, 8), P(4, 7), P(2, 9)));
  ASSERT_EQ(store::ValueKindGet(arc), store::kValueArc);
  ASSERT_EQ(store::ValueKindGet(curve), store::kValueCurve);
  const store::ValueHandle chain = store::ValueListCombine(line, arc, curve);
  store::ValueHandle oriented;
  ASSERT_EQ(geometry::ChainOrient(2, chain, store::ValueEmpty(), oriented), 0);
  const std::vector<PointF> dense = Dense(oriented);
  const double total = PolyLength(dense);

  notches::NotchDefBlock b;
  b.subtype = 1;
  const float strokes[2] = {0.3f, 0.5f};
  // The first three add up from the start: 2, 2 + 9 = 11 and 11 + 5 = 16, so one mark falls on the
  // line and two on the arc. The last counts back from the end, and the 0 makes no mark.
  const float spacings[5] = {2, 9, 5, 0, 3};
  ASSERT_EQ(notches::NotchPositionsCompute(b, 1, 2, chain, {}, P(3, -2), 1, 0, strokes, spacings,
                                           nullptr, 1),
            0);
  ASSERT_EQ(b.forwardCount, 3);
  ASSERT_EQ(b.backwardCount, 1);
  const struct {
    int16_t mark;
    double length;
  } marks[] = {
      {b.forward[0], 2}, {b.forward[1], 11}, {b.forward[2], 16}, {b.backward[0], total - 3}};
  std::ostringstream in;
  // Nine significant digits carry a float through text without loss.
  in.precision(9);
  int id = 0;
  for (const auto& m : marks) {
    const notches::NotchMarkBody body = Body(m.mark);
    in << id++ << ' ' << dense.size();
    for (const PointF& p : dense) in << ' ' << p.x << ' ' << p.y;
    in << ' ' << body.seam.x << ' ' << body.seam.y << '\n';
  }
  const oracle::Result ref = oracle::Run("chain_project.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), std::size(marks));
  for (size_t i = 0; i < std::size(marks); ++i) {
    SCOPED_TRACE(marks[i].length);
    const std::vector<double>& r = ref.rows[i];
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NEAR(r[1], marks[i].length, 1e-4);
    EXPECT_NEAR(r[2], 0, 1e-4);
    const notches::NotchMarkBody body = Body(marks[i].mark);
    const double sx = body.endA.x - body.endB.x, sy = body.endA.y - body.endB.y;
    const double len = std::hypot(sx, sy);
    EXPECT_NEAR(len, 0.8, 1e-4);
    // A zero dot product with the chain's direction in columns 3 and 4 means a right angle.
    EXPECT_NEAR((sx * r[3] + sy * r[4]) / len, 0, 1e-3) << "square to the seam";
  }
}

}  // namespace
}  // namespace notchtest
