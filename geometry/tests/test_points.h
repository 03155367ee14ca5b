// Small helpers shared by the geometry tests: point comparison and curve
// buffers (through-points followed by the trim pair).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "geometry/records.h"

namespace geometry {

inline void ExpectPoint(PointF p, double x, double y, double tol = 1e-4) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

inline std::vector<PointF> Curve(std::vector<PointF> pts, PointF trim = {0, 0}) {
  pts.push_back(trim);
  return pts;
}

}  // namespace geometry
