// Notch rates on a curve in size 1 with copies in sizes 2 and 3: each copy
// takes the base's shape between its own ends, and the single-stroke
// notches crossing it (with their companions) keep their share of its
// length; the boxes that end the command or ask for the next one.
#include "notches/notch_rates.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_ends.h"
#include "notches/tests/notch_fixture.h"
#include "store/elements/element_ops.h"

namespace notchtest {
namespace {

class NotchRatesTest : public NotchTest {
 protected:
  static int16_t Curve(const std::vector<PointF>& points, int16_t size) {
    store::ElementScratchBuffers sc;
    size_t i = 0;
    for (const PointF& p : points) sc.rec[i++] = p.x, sc.rec[i++] = p.y;
    sc.rec[i++] = 0;
    sc.rec[i++] = 0;
    sc.aux[0] = static_cast<int16_t>(points.size());
    return Stored(store::kKindCurve, size, -1, sc);
  }
  // A single-stroke notch: a line with owner code 3 naming its companion.
  static int16_t StrokeNotch(PointF a, PointF b, int16_t size, int16_t companion) {
    const int16_t n = Line(a, b, size);
    notches::NotchEntryLinksWrite(n, notches::kOwnerCodeStrokeNotch, companion, -1);
    return n;
  }
  static std::vector<PointF> Points(int16_t n, int count) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    std::vector<PointF> out;
    for (int i = 0; i < count; ++i) out.push_back({sc.rec[2 * i], sc.rec[2 * i + 1]});
    return out;
  }
  // The element as a run from `from`, and the point at a length along it.
  static store::ValueHandle Run(int16_t n, PointF from) {
    const store::ValueHandle ref = geometry::ElementRefValueMake(1, 0, n, from.x, from.y);
    store::ValueHandle run;
    geometry::ChainOrient(2, geometry::ValueListFromRecords(&ref, 1), store::ValueEmpty(), run);
    return run;
  }
  static PointF AtLength(int16_t n, PointF from, float share) {
    const store::ValueHandle run = Run(n, from);
    float length = 0;
    geometry::ChainLengthGet(run, length);
    PointF p{}, a{}, b{};
    geometry::ChainPointAtLength(run, length * share, 0, 0, p, a, b);
    return p;
  }
  static store::ValueHandle Box(std::initializer_list<std::pair<int16_t, PointF>> picks) {
    store::ValueHandle out = store::ValueEmpty();
    for (const auto& [n, p] : picks)
      out = store::ValueListAppend(out, geometry::ElementRefValueMake(1, 0, n, p.x, p.y));
    return out;
  }
};

TEST_F(NotchRatesTest, CopiesTakeTheBaseShapeAndNotchesKeepTheirShare) {
  const int16_t base = Curve({{0, 0}, {5, 3}, {10, 0}}, 1);
  const int16_t a = Curve({{100, 0}, {106, 1}, {112, 0}}, 2);
  const int16_t b = Curve({{200, 0}, {203, 2}, {208, 6}}, 3);
  // A notch across a third of copy a, with its companion beside it.
  const PointF third = AtLength(a, {100, 0}, 1.0f / 3);
  const int16_t companion = Line({third.x + 0.5f, third.y}, {third.x + 0.5f, third.y + 0.5f}, 2);
  const int16_t notch = StrokeNotch({third.x, third.y - 1}, {third.x, third.y + 1}, 2, companion);
  // A notch across copy b's extension 0.75 beyond its end (208, 6), its
  // box meeting the copy's.
  const int16_t beyond = StrokeNotch({209.8f, 4.85f}, {207.4f, 8.05f}, 3, 0);
  const std::vector<PointF> beyondWas = Points(beyond, 2);

  ASSERT_EQ(notches::NotchRatesBoxApply(
                1, Box({{base, {0.5f, 0}}, {a, {101, 0}}, {b, {201, 0}}, {notch, third}})),
            0);
  // Each copy between its own ends, the base's middle point carried along.
  const std::vector<PointF> pa = Points(a, 3);
  EXPECT_NEAR(pa[0].x, 100, 1e-3);
  EXPECT_NEAR(pa[2].x, 112, 1e-3);
  EXPECT_NEAR(pa[1].x, 106, 1e-3);
  EXPECT_NEAR(pa[1].y, 3.6, 1e-3);
  const std::vector<PointF> pb = Points(b, 3);
  EXPECT_NEAR(pb[0].x, 200, 1e-3);
  EXPECT_NEAR(pb[0].y, 0, 1e-3);
  EXPECT_NEAR(pb[2].x, 208, 1e-3);
  EXPECT_NEAR(pb[2].y, 6, 1e-3);
  // b's end-to-end is 10 long at (0.8, 0.6): the middle at 5 along, 3 across.
  EXPECT_NEAR(pb[1].x, 200 + 0.8 * 5 - 0.6 * 3, 1e-3);
  EXPECT_NEAR(pb[1].y, 0.6 * 5 + 0.8 * 3, 1e-3);

  // The notch's middle at a third of the reshaped copy; the companion kept
  // its place beside it.
  const PointF now = AtLength(a, {100, 0}, 1.0f / 3);
  const std::vector<PointF> stroke = Points(notch, 2);
  EXPECT_NEAR((stroke[0].x + stroke[1].x) / 2, now.x, 1e-3);
  EXPECT_NEAR((stroke[0].y + stroke[1].y) / 2, now.y, 1e-3);
  const std::vector<PointF> c = Points(companion, 2);
  EXPECT_NEAR(geometry::PointDistanceF(c[0], now), 0.5, 1e-3);
  EXPECT_GT(geometry::PointDistanceF(c[0], {third.x + 0.5f, third.y}), 0.01)
      << "the companion moved";
  EXPECT_EQ(Points(beyond, 2)[0].x, beyondWas[0].x);
  EXPECT_EQ(Points(beyond, 2)[0].y, beyondWas[0].y);
}

TEST_F(NotchRatesTest, BoxesThatEndOrGoOn) {
  const int16_t base = Curve({{0, 0}, {5, 3}, {10, 0}}, 1);
  const int16_t a = Curve({{100, 0}, {106, 1}, {112, 0}}, 2);
  const int16_t notch = StrokeNotch({5, -1}, {5, 4}, 1, 0);
  const int16_t empty = Line({300, 0}, {300, 0}, 2);
  const std::vector<PointF> was = Points(a, 3);
  struct Case {
    const char* what;
    store::ValueHandle box;
    int16_t result;
  } cases[] = {
      {"the base and one notch: no copy, next box", Box({{base, {1, 0}}, {notch, {5, 0}}}), 0},
      {"one element", Box({{base, {1, 0}}}), 1},
      {"no element of the base size", Box({{a, {101, 0}}, {notch, {5, 0}}}), 1},
      {"a copy of no length is passed over", Box({{base, {1, 0}}, {empty, {300, 0}}}), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(notches::NotchRatesBoxApply(1, c.box), c.result) << c.what;
    const std::vector<PointF> now = Points(a, 3);
    EXPECT_EQ(now[1].y, was[1].y) << c.what;
  }
}

}  // namespace
}  // namespace notchtest
