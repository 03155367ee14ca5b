// The turning sense of a chain: the chain is sampled into a polygon (a line
// by its start, an arc or curve by four points along it) and the polygon's
// signed area decides.
#include "geometry/outlines/chain_orientation.h"

#include <vector>

#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace geometry {

namespace {

// A chain whose last sample lies farther than this from its first is
// closed by repeating the first.
constexpr float kClosingGap = 0.1f;

}  // namespace

int16_t ChainOrientationGet(store::ValueHandle list, store::ValueHandle start) {
  geometry::PointF current;
  if (!geometry::ValuePointGet(start, current)) return 0;
  std::vector<geometry::PointF> polygon;
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i) {
    const store::ValueHandle item = store::ValueListItems(list, i, i);
    const int16_t kind = geometry::ValueGeomGet(item).kind;
    if (kind != store::kValueLine && kind != store::kValueArc && kind != store::kValueCurve)
      continue;
    const store::ValueHandle from = geometry::PointValueMake(current.x, current.y);
    const float length = geometry::ValueLength(item);
    // Room is kept for the closing point.
    auto add = [&](geometry::PointF p) {
      if (static_cast<int>(polygon.size()) < kChainOrientationPoints - 1) polygon.push_back(p);
    };
    if (kind == store::kValueLine) {
      add(current);
    } else {
      for (int k = 0; k < 4; ++k) {
        geometry::PointF p;
        if (geometry::ValuePointGet(geometry::ElementPointAlong(item, length * k / 4.0f, from), p))
          add(p);
      }
    }
    geometry::PointF far;
    if (geometry::ValuePointGet(geometry::ElementPointAlong(item, length, from), far))
      current = far;
  }
  if (polygon.size() >= 2 && geometry::PointDistance(polygon.back(), polygon.front()) > kClosingGap)
    polygon.push_back(polygon.front());
  if (polygon.size() <= 2) return 0;
  float area = 0.0f;
  int16_t orientation = 0;
  geometry::PolygonArea(polygon.data(), static_cast<int>(polygon.size()), area, orientation);
  return static_cast<int16_t>(-orientation);
}

}  // namespace geometry
