// Mid points, directions and reversal of the graded copies of an element.
#include "grading/run/graded_copies.h"

#include <cmath>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_queries.h"

namespace grading {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Angles are floats: a copy at exactly a right angle to the reference must
// still count as running against it.
constexpr double kTurnTolerance = 1e-5;

}  // namespace

store::ValueHandle GradingElementMidPoint(int16_t n) {
  if (n == 0) return store::ValueEmpty();
  const store::ValueHandle ref = geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f);
  const float length = geometry::ValueLength(ref);
  return geometry::ElementPointAlong(ref, length / 2.0f, store::ValueEmpty());
}

namespace {

// The mid point of a line or a notch mark from its record, as its reference
// value decodes it (a line's record made from its two points, whose first
// point it starts from; a mark's first point). false for other kinds.
bool RecordMidPoint(int16_t kind, const float* rec, geometry::PointF& p) {
  if (kind == store::kKindLine) {
    geometry::LineRec l;
    geometry::LineRecMake({rec[0], rec[1]}, {rec[2], rec[3]}, l);
    p = geometry::LineRecPointAt(l, geometry::PointF{l.x, l.y}, l.length / 2.0f);
    return true;
  }
  if (kind == store::kKindNotchMark) {
    p = geometry::PointF{rec[0], rec[1]};
    return true;
  }
  return false;
}

}  // namespace

bool GradingElementMidPointGet(int16_t n, geometry::PointF& p) {
  bool fromRecord = false;
  return GradingElementMidPointGet(n, p, fromRecord);
}

bool GradingElementMidPointGet(int16_t n, geometry::PointF& p, bool& fromRecord) {
  fromRecord = false;
  if (n == 0) return false;
  // Lines and notch marks, the commonest copies, straight from their records.
  float rec[10];
  int16_t kind = 0;
  if (store::ElementPointsGet(1, n, &kind, rec) == 0 && RecordMidPoint(kind, rec, p)) {
    fromRecord = true;
    return true;
  }
  // Other kinds are measured on one read of their decoded geometry.
  const geometry::ValueGeom g = geometry::ElementGeomGet(n);
  if (geometry::ValueGeomHalfwayPoint(g, p)) return true;
  return geometry::ValuePointGet(GradingElementMidPoint(n), p);
}

void GradingEdgeEnds(store::ValueHandle value, geometry::PointF ends[2], bool& line) {
  const store::ValueHandle resolved = geometry::ValueResolve(value);
  store::ValueHandle a, b;
  geometry::ValueEndPoints(resolved, a, b, ends[0], ends[1]);
  line = resolved.kind == store::kValueLine;
}

int16_t GradingEdgeAngle(int16_t mode, int16_t source, store::ValueHandle value,
                         const geometry::PointF* points, float& reference) {
  geometry::PointF first{}, second{};
  if (source == kEdgeFromValue) {
    geometry::PointF ends[2];
    bool line = false;
    GradingEdgeEnds(value, ends, line);
    first = ends[0];
    second = ends[1];
  } else if (points != nullptr) {
    first = points[0];
    second = points[1];
  }
  const float angle = geometry::PointAngleRad(first, second);
  if (mode == kEdgeAngleKeep) {
    reference = angle;
    return 1;
  }
  const double diff = std::fabs(double(angle) - double(reference));
  return diff >= kPi / 2 - kTurnTolerance && diff <= 3 * kPi / 2 + kTurnTolerance ? -1 : 1;
}

int16_t GradingElementReverse(int16_t n) {
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  if (store::ElementGet(1, n, &kind, attrs, extent, rec.data(), aux.data()) != 0) return 1;
  const int count = kind == store::kKindLine ? 2 : aux[0];
  auto* points = reinterpret_cast<geometry::PointF*>(rec.data());
  if ((kind != store::kKindLine && kind != store::kKindCurve) ||
      geometry::CurvePointsReverse(kind, points, count) != 0)
    return 1;
  int16_t number = n;
  return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, rec.data(), aux.data()) == 0
             ? 0
             : 1;
}

}  // namespace grading
