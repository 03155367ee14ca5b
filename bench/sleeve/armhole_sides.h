// The fixture armholes of the sleeve tool's benchmarks: a side is a line
// running into an arc it touches.
#pragma once

#include <cmath>

#include "geometry/records.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace sleevebench {

// An armhole side: a line `len` long touching the circle (cx, cy, r) at
// angle a0, the arc on to angle a1 (degrees).
inline store::ValueHandle Side(double cx, double cy, double r, double a0, double a1, double len) {
  using geometry::PointF;
  const double k = std::acos(-1.0) / 180.0;
  auto at = [&](double d) {
    return PointF{float(cx + r * std::cos(d * k)), float(cy + r * std::sin(d * k))};
  };
  const double s = a1 > a0 ? 1 : -1;
  const PointF j = at(a0), m = at((a0 + a1) / 2), b = at(a1);
  const PointF t{float(j.x + len * s * std::sin(a0 * k)), float(j.y - len * s * std::cos(a0 * k))};
  auto pt = [](PointF p) { return geometry::PointValueMake(p.x, p.y); };
  return store::ValueListCombine(geometry::LineValueFromCoords(t.x, t.y, j.x, j.y),
                                 geometry::ArcValueThrough3Points(pt(j), pt(m), pt(b)));
}

}  // namespace sleevebench
