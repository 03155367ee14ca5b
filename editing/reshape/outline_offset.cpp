// The outline offset; see the header.
#include "editing/reshape/outline_offset.h"

#include <cmath>

#include "display/views/view.h"
#include "drafting/design_input.h"
#include "editing/transform/element_transform.h"
#include "editing/transform/mouse_drag.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_queries.h"
#include "seams/seam_create.h"
#include "seams/generate/seam_edge.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"

namespace editing {

namespace {

using geometry::PointF;
using store::ValueHandle;

ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

bool Ends(ValueHandle v, PointF& s, PointF& e) {
  ValueHandle sv, ev;
  return !store::ValueIsEmpty(v) && geometry::ValueEndPoints(v, sv, ev, s, e) == 0;
}

// The crossing of two offset edges nearest the chain point; empty when they
// do not meet.
ValueHandle Corner(ValueHandle before, ValueHandle after, PointF at) {
  return geometry::ElementIntersection(before, after, geometry::PointValueMake(at.x, at.y));
}

// Two offset edges that do not meet: the crossing of their lengthened
// forms, 2.0 units beyond the end of the first and before the start of the
// second (lines cross wherever their lengthened forms do); without one, the
// middle of the gap, so that the outline stays closed.
ValueHandle CornerLengthened(ValueHandle before, ValueHandle after, PointF at) {
  PointF bs{}, be{}, as{}, ae{};
  if (!Ends(before, bs, be) || !Ends(after, as, ae)) return ValueHandle{};
  auto lengthened = [](ValueHandle v, PointF s, PointF e, bool atEnd) {
    const double len = std::hypot(double(e.x) - s.x, double(e.y) - s.y);
    if (len < 1e-6 || geometry::ValueGeomGet(v).kind != store::kValueLine) return v;
    const double ux = (double(e.x) - s.x) / len, uy = (double(e.y) - s.y) / len;
    const PointF a = atEnd ? s : PointF{float(s.x - 2.0 * ux), float(s.y - 2.0 * uy)};
    const PointF b = atEnd ? PointF{float(e.x + 2.0 * ux), float(e.y + 2.0 * uy)} : e;
    return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
  };
  const ValueHandle crossing =
      Corner(lengthened(before, bs, be, true), lengthened(after, as, ae, false), at);
  if (!store::ValueIsEmpty(crossing)) return crossing;
  return geometry::PointValueMake((be.x + as.x) / 2.0f, (be.y + as.y) / 2.0f);
}

}  // namespace

std::vector<ValueHandle> OutlineOffsetEdges(ValueHandle outline, float distance) {
  // The seam creation's chain orients the edges (each edge already running
  // with it) and notes where each one starts.
  seams::SeamCreationTables chain;
  if (seams::SeamEdgeChainSet(chain, outline) != 0) return {};
  const size_t n = static_cast<size_t>(chain.n);
  std::vector<ValueHandle> offset(n);
  for (size_t i = 0; i < n; ++i) {
    seams::SeamEdgeOffset(chain.e[i + 1], -distance, -distance, offset[i]);
    if (store::ValueIsEmpty(offset[i])) return {};
  }
  std::vector<ValueHandle> cuts(n);
  for (size_t i = 0; i < n; ++i) {
    const ValueHandle before = offset[(i + n - 1) % n];
    cuts[i] = Corner(before, offset[i], chain.p[i + 1]);
    if (store::ValueIsEmpty(cuts[i])) cuts[i] = CornerLengthened(before, offset[i], chain.p[i + 1]);
    if (store::ValueIsEmpty(cuts[i])) return {};
  }
  std::vector<ValueHandle> out;
  for (size_t i = 0; i < n; ++i) {
    ValueHandle part = offset[i];
    seams::SeamEdgePartBetween(part, cuts[i], cuts[(i + 1) % n]);
    if (!store::ValueIsEmpty(part)) out.push_back(part);
  }
  return out;
}

int16_t OutlineOffsetRun(const ValueHandle* values) {
  if (values == nullptr || store::ValueCount(values[1]) != 2) {
    display::ViewWindowRedraw(1);
    return 1;
  }
  const ValueHandle number = Item(values[0], 1);
  if (number.kind != store::kValueNumber) return 1;
  const float distance = store::ValueNumberGet(number);
  if (!std::isfinite(distance)) return 1;
  const ValueHandle a = Item(values[1], 1), b = Item(values[1], 2);
  const ValueHandle outline = store::OutlineThrough(a, b);
  if (store::ValueCount(outline) < 1) return 0;
  const std::vector<ValueHandle> edges = OutlineOffsetEdges(outline, distance);
  if (edges.empty()) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return 0;
  }
  ValueHandle list = store::ValueEmpty();
  for (const ValueHandle& e : edges) list = store::ValueListAppend(list, e);
  const ValueHandle stored = store::Input().ElementsStore(list);
  // The drag starts where the outline was picked.
  PointF out[2] = {};
  const int16_t dragged = DragMoveRun(3, store::ValueListAppend(a, a), stored, out);
  if (dragged != 0) {
    for (const ValueHandle& v : store::ValueListHandles(stored)) {
      int16_t file = 0, element = 0;
      if (store::ValueElementRef(v, file, element) == 0 && element > 0)
        store::ElementDelete(file, element);
    }
  } else if (store::ValueCount(values[2]) >= 1) {
    const ValueHandle move[5] = {
        values[2],
        store::ValueListCombine(geometry::PointValueMake(out[0].x, out[0].y),
                                geometry::PointValueMake(out[1].x, out[1].y)),
        ValueHandle{}, ValueHandle{}, ValueHandle{}};
    ElementsTransformRun(2, 11, move);
  }
  // The traced outline back in its own colours.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace editing
