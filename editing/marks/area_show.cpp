// The area of a picked outline; see area_show.h.
#include "editing/marks/area_show.h"

#include <cmath>
#include <vector>

#include "editing/edit_messages.h"
#include "geometry/outlines/chain.h"
#include "geometry/outlines/chain_points.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "store/values/value_lists.h"

namespace editing {

namespace {

using geometry::PointF;
using geometry::ValueGeom;
using store::ValueHandle;

constexpr float kJointGap = 0.001f;  // ends closer than this meet
constexpr int16_t kArcPoints = 8;    // an arc counts as the curve through 8 points

// The points of a line, curve or arc value, turned to start at the end
// nearer `from` when it is given. A long curve gets room of its own size.
std::vector<PointF> PointsOf(ValueHandle v, const PointF* from) {
  const ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind == store::kValueLine) {
    const geometry::LineRec l = g.line();
    const PointF s{l.x, l.y};
    std::vector<PointF> out{s, geometry::LineRecPointAt(l, s, l.length)};
    if (from != nullptr &&
        geometry::PointDistance(out[0], *from) > geometry::PointDistance(out[1], *from))
      std::swap(out[0], out[1]);
    return out;
  }
  PointF reference = from != nullptr ? *from : PointF{geometry::kNoOrientX, 0.0f};
  for (size_t room = geometry::kCurveExpandCapacity; room <= 16 * geometry::kCurveExpandCapacity;
       room *= 2) {
    std::vector<PointF> out(room);
    int n = 0;
    PointF r = reference;
    if (geometry::ElementPointsMake(g.kind, g.points(), g.count(), r, out.data(),
                                    static_cast<int>(out.size()), n) == 0) {
      out.resize(static_cast<size_t>(n));
      return out;
    }
  }
  return {};
}

bool IsPoint(ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

// Where V meets W: the end of V nearer W's middle, or their crossing nearest
// it when the two ends are apart.
PointF Joint(ValueHandle v, ValueHandle w) {
  const std::vector<PointF> pv = PointsOf(v, nullptr), pw = PointsOf(w, nullptr);
  PointF mv{}, mw{};
  geometry::ValuePointGet(geometry::ElementMidPoint(v), mv);
  geometry::ValuePointGet(geometry::ElementMidPoint(w), mw);
  if (pv.empty() || pw.empty()) return mv;
  auto nearer = [](const std::vector<PointF>& p, PointF to) {
    return geometry::PointDistance(p.front(), to) <= geometry::PointDistance(p.back(), to)
               ? p.front()
               : p.back();
  };
  const PointF e1 = nearer(pv, mw), e2 = nearer(pw, mv);
  if (geometry::PointDistance(e1, e2) < kJointGap) return e1;
  PointF crossing;
  if (geometry::ValuePointGet(geometry::ElementIntersection(v, w, PointValue(e1)), crossing))
    return crossing;
  return e1;
}

bool SameElement(ValueHandle a, ValueHandle b) {
  int16_t fa = 0, na = 0, fb = 0, nb = 0;
  if (store::ValueElementRef(a, fa, na) == 0 && store::ValueElementRef(b, fb, nb) == 0 && na > 0)
    return fa == fb && na == nb;
  return a.kind == b.kind && a.first == b.first && a.count == b.count;
}

}  // namespace

float AreaShowRun(ValueHandle items) {
  const int16_t count = store::ValueCount(items);
  PointF a, b;
  if (count >= 2 && IsPoint(store::ValueListItems(items, 1, 1), a)) {
    if (!IsPoint(store::ValueListItems(items, 2, 2), b)) return 0.0f;
    return std::fabs(a.x - b.x) * std::fabs(a.y - b.y);
  }
  // The lines, arcs and curves in pick order, arcs as curves through 8
  // equal steps; the picked values are kept to tell a repeated pick.
  std::vector<ValueHandle> chain, picked;
  for (int16_t i = 1; i <= count; ++i) {
    const ValueHandle item = store::ValueListItems(items, i, i);
    const int16_t kind = geometry::ValueGeomGet(item).kind;
    if (kind != store::kValueLine && kind != store::kValueArc && kind != store::kValueCurve)
      continue;
    ValueHandle used = item;
    if (kind == store::kValueArc &&
        geometry::ChainEqualDivide(store::ValueListCombine(item), kArcPoints, used) != 0)
      continue;
    chain.push_back(used);
    picked.push_back(item);
  }
  const size_t n = chain.size();
  if (n < 3) return 0.0f;
  for (size_t k = 0; k + 1 < n; ++k) {
    if (!SameElement(picked[k], picked[k + 1])) continue;
    EditMessageBox(messages::kCategoryFiles, "menseki2", 0, 1);
    return 0.0f;
  }
  const PointF start = Joint(chain[n - 1], chain[0]);
  PointF cur = start;
  double sum = 0.0;
  for (size_t k = 0; k < n; ++k) {
    const PointF next = k + 1 == n ? start : Joint(chain[k], chain[k + 1]);
    const ValueHandle v = chain[k];
    const ValueHandle footCur = geometry::ElementFootPoint(v, PointValue(cur), PointValue(cur));
    const ValueHandle footNext = geometry::ElementFootPoint(v, PointValue(next), PointValue(next));
    const ValueHandle piece = geometry::ValuePartBetween(v, footCur, footCur, footNext, footNext);
    const std::vector<PointF> points = PointsOf(store::ValueIsEmpty(piece) ? v : piece, &cur);
    PointF previous = cur;
    for (size_t i = 1; i < points.size(); ++i) {
      sum += (static_cast<double>(previous.x) - points[i].x) *
             (static_cast<double>(previous.y) + points[i].y);
      previous = points[i];
    }
    if (!points.empty()) cur = points.back();
  }
  return static_cast<float>(std::fabs(sum) / 2.0);
}

}  // namespace editing
