// Direction arrows of notch chains.
#include "notches/notch_display.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/draw/element_draw.h"
#include "geometry/primitives.h"
#include "store/environment/drawing_attributes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_queries.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Works out the direction arrows of chain elements and draws them at once in the current view.
// NotchChainArrowOf does the geometry alone, for a given scale, and NotchChainArrowShow only
// strokes the result, so a caller can keep an arrow and draw it again. NotchChainArrowDraw joins
// the two with the current view's scale. ChainPickArrowsShow turns each item of a picked chain
// into points, takes the direction from where it was picked and draws through the same path.
constexpr int16_t kArrowColour = 8;

// Positive degrees turn from the x axis towards the y axis: (10, 0) about the origin by 20 gives
// about (9.40, 3.42). The sums run in double and are narrowed once at the end.
PointF Turn(PointF p, PointF about, double degrees) {
  const double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  const double dx = double(p.x) - about.x, dy = double(p.y) - about.y;
  return PointF{static_cast<float>(about.x + dx * c - dy * s),
                static_cast<float>(about.y + dx * s + dy * c)};
}

// Drawn straight, not through values: a group display draws thousands.
void Stroke(PointF a, PointF b) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // The attributes are shared by reference, so they are put back after the stroke; otherwise later
  // drawing would keep the arrow's colour and line style.
  const store::DrawAttrs saved = attrs;
  attrs.colour = kArrowColour;
  attrs.lineStyle = 1;
  const PointF segment[2] = {a, b};
  display::SegmentDraw(segment);
  attrs = saved;
}

// The points of an item as the chain walks it: a line's ends, a curve's
// expansion, an arc's division points.
std::vector<PointF> ItemPoints(ValueHandle item) {
  geometry::ValueGeom g = geometry::ValueGeomGet(item);
  std::vector<PointF> out;
  if (g.kind == store::kValueLine) {
    const geometry::LineRec l = g.line();
    out = {PointF{l.x, l.y}, PointF{l.x + l.ux * l.length, l.y + l.uy * l.length}};
    return out;
  }
  ValueHandle curve = item;
  // A division that answers non-zero leaves the list empty, and the caller then skips the item for
  // having fewer than two points.
  if (g.kind == store::kValueArc && geometry::ChainEqualDivide(item, 9, curve) != 0) return out;
  g = geometry::ValueGeomGet(curve);
  for (int i = 0; i < g.count(); ++i) out.push_back(g.point(i));
  return out;
}

}  // namespace

NotchChainArrow NotchChainArrowOf(int16_t position, int16_t direction, const PointF* points,
                                  int count, double scale) {
  NotchChainArrow arrow;
  if (points == nullptr || count < 2) return arrow;
  // Pixels to world units: at scale 0.2 the strokes are 3 units long.
  const double a = 15.0 * scale;
  // The walk runs from the tip: G lies a along it.
  const int first = direction == 1 ? count - 1 : 0, step = direction == 1 ? -1 : 1;
  // Index 0 is the tip: with four points and direction 1, at(0) is points[3] and at(3) is
  // points[0].
  auto at = [&](int i) { return points[first + step * i]; };
  const PointF tip = at(0);
  // An element shorter than a keeps its far end here, so its arrow shrinks to fit.
  PointF g = at(count - 1);
  double left = a;
  for (int i = 1; i < count; ++i) {
    const double d = geometry::PointDistanceD(at(i - 1), at(i));
    // The test d > 0 prevents 0 / 0 at a repeated point when the scale is 0.
    if (d >= left && d > 0) {
      // With a = 3 and segments of 2 and 4, the first leaves 1 and the second gives f = 0.25.
      const double f = left / d;
      g = PointF{static_cast<float>(at(i - 1).x + (at(i).x - at(i - 1).x) * f),
                 static_cast<float>(at(i - 1).y + (at(i).y - at(i - 1).y) * f)};
      break;
    }
    left -= d;
  }
  arrow.valid = true;
  arrow.tip = tip;
  arrow.barbs[0] = Turn(g, tip, 20);
  arrow.barbs[1] = Turn(g, tip, -20);
  arrow.tailMarked = position == 1;
  arrow.tail = at(count - 1);
  return arrow;
}

void NotchChainArrowShow(const NotchChainArrow& arrow) {
  if (!arrow.valid) return;
  const int slot = store::ValueHeapSlot(store::kHeapSlotSave, 13);
  Stroke(arrow.tip, arrow.barbs[0]);
  Stroke(arrow.tip, arrow.barbs[1]);
  if (arrow.tailMarked) display::PointMarkDraw(arrow.tail);
  // Restored only after a save that answered 0, so the two calls stay paired.
  if (slot == 0) store::ValueHeapSlot(store::kHeapSlotRestore, 13);
}

int16_t NotchChainArrowDraw(int16_t position, int16_t direction, int16_t, const PointF* points,
                            int count) {
  const display::ViewTable& t = display::ViewTableCurrent();
  NotchChainArrowShow(
      NotchChainArrowOf(position, direction, points, count,
                        t.scale[std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax)]));
  return 0;
}

int16_t ChainPickArrowsShow(ValueHandle chain, ValueHandle strokes) {
  for (int i = 1; i <= store::ValueCount(chain); ++i) {
    const ValueHandle item = store::ValueListItems(chain, i, i);
    const std::vector<PointF> pts = ItemPoints(item);
    // A skipped item still uses up its position, so when the first is skipped no later one gets
    // the tail mark.
    if (pts.size() < 2) continue;
    PointF pick{};
    geometry::ValuePointGet(geometry::ValuePickPoint(item), pick);
    // Picked at 3 on a line from 0 to 10, the distances are 7 to the end and 3 to the start, which
    // gives 1; a tie also gives 1.
    const int16_t direction =
        geometry::PointDistanceD(pick, pts.back()) >= geometry::PointDistanceD(pick, pts.front())
            ? 1
            : -1;
    NotchChainArrowDraw(static_cast<int16_t>(i), direction, geometry::ValueGeomGet(item).kind,
                        pts.data(), static_cast<int>(pts.size()));
  }
  for (int i = 1; i <= store::ValueCount(strokes); ++i) {
    const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(strokes, i, i));
    // A line passes whatever its point count, because its ends come from the line record; other
    // kinds need points 0 and 1.
    if (g.count() < 2 && g.kind != store::kValueLine) continue;
    if (g.kind == store::kValueLine) {
      const geometry::LineRec l = g.line();
      Stroke(PointF{l.x, l.y}, PointF{l.x + l.ux * l.length, l.y + l.uy * l.length});
    } else {
      Stroke(g.point(0), g.point(1));
    }
  }
  return 0;
}

}  // namespace notches
