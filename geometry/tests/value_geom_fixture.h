// Shared fixture of the value-level geometry tests: a fresh value heap in a
// folder of its own, and small makers and checks of free values.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "store/tests/value_test_support.h"
#include "geometry/values/value_constructors.h"

namespace geometry::testing {

class ValueGeomTest : public store::testing::ValueHeapTest {
 public:
  void SetUp() override {
    store::testing::ValueHeapTest::SetUp();
    CurveReset();
  }
  static store::ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  static store::ValueHandle Line(float x1, float y1, float x2, float y2) {
    return geometry::LineValueFromCoords(x1, y1, x2, y2);
  }
  static store::ValueHandle Circle(float cx, float cy, float r) {
    const float rec[5] = {cx, cy, r, 0, 0};
    return geometry::ValueFromGeometry(store::kValueArc, rec);
  }
  static store::ValueHandle Curve(const std::vector<PointF>& points, PointF trim = {}) {
    std::vector<PointF> buf = points;
    buf.push_back(trim);
    return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(points.size()),
                                     buf.data());
  }
  static PointF At(store::ValueHandle v) {
    PointF p{-12345, -12345};
    ValuePointGet(v, p);
    return p;
  }
  static void ExpectAt(store::ValueHandle v, float x, float y, float tol = 1e-4f) {
    PointF p;
    ASSERT_TRUE(ValuePointGet(v, p)) << "not a point value (kind " << v.kind << ")";
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
  }
  // The two stored end points of a line or arc value.
  static void ExpectEnds(store::ValueHandle v, PointF a, PointF b, float tol = 1e-4f) {
    ExpectAt(ValueHeldHandle(v, 1), a.x, a.y, tol);
    ExpectAt(ValueHeldHandle(v, 2), b.x, b.y, tol);
  }
};

}  // namespace geometry::testing
