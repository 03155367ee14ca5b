/*
 * Refits marks inside pattern pieces: grain lines are stretched to the outline or shortened about
 * their middle, and notch marks get their end placed on a crossing seam line. ToolSizesPieceRun
 * registers the pieces as plot items, walks them by size or by given points, and hands each item's
 * box to GrainLinesFit or NotchMarksToSeamLine. Both read the box's elements once into Listed
 * copies, change points there and write them back with StoredElementRewrite. The value heap is
 * restored before each item, so a handle made for one item must not be kept for the next.
 */
#include "editing/piece_tools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "editing/marks/grain_lines.h"
#include "editing/stored_element.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "seams/generate/seam_pair.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/size_visible_modes.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr int16_t kHeapMark = 11;
// The grading sizes the pieces are registered in.
constexpr int16_t kSizes = 100;
// A shaft's line reaches this far beyond both ends when it looks for the
// outline.
constexpr float kFitReach = 500.0f;
constexpr float kOnElement = 0.05f;
// Tighter than kOnElement, and measured to the endless line through the shaft, not to the shaft
// itself.
constexpr float kTouchShaft = 0.01f;
constexpr float kSquareTolerance = 5.0f;
// Both the starting value of the nearest searches and the sign that nothing was found, so a
// crossing this far off or farther does not count.
constexpr float kFar = 9999.0f;
constexpr int16_t kOwnerSeamLine = 21;

// One listed element of work file 1, read once.
struct Listed {
  // A working copy: changed points reach the store only through StoredElementRewrite.
  StoredElement e;
  int16_t owner = 0, record = 0;
  ValueHandle ref;
  bool Crossable() const {
    return e.kind == store::kKindLine || e.kind == store::kKindArc || e.kind == store::kKindCurve;
  }
};

// The elements of the item's size inside or crossing its box.
std::vector<Listed> ItemElements(const plot::PlotWorkItem& item, int16_t size) {
  std::vector<Listed> out;
  // The view is limited to one size just for the pick and released straight after it.
  display::ViewSizeVisible(display::kSingleSizeSet, 0, size);
  const ValueHandle picked = store::Input().BoxPick(
      store::kBoxInsideOrCrossing, geometry::PointValueMake(item.box[0], item.box[1]),
      geometry::PointValueMake(item.box[2], item.box[3]));
  display::ViewSizeVisible(display::kSingleSizeClear, 0, size);
  const int n = store::ValueCount(picked);
  out.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    Listed l;
    l.ref = store::ValueListItems(picked, i, i);
    // The size is checked on the element as well, so that whatever else the pick returns is
    // dropped.
    if (!StoredElementRead(l.ref, l.e) || l.e.attrs[store::kAttrSize] != size) continue;
    store::ElementInfoFieldIo(1, store::kInfoRead, l.e.number, store::kInfoOwnerCode, &l.owner);
    store::ElementInfoFieldIo(1, store::kInfoRead, l.e.number, store::kInfoOwner, &l.record);
    out.push_back(l);
  }
  return out;
}

// The free value of the element's geometry.
ValueHandle ValueOf(Listed& l) { return geometry::ValueResolve(l.ref); }

// Distance to the endless line: for a line from (0, 0) to (10, 0), the point (50, 3) is 3 away
// although it lies far past the end.
float DistanceToLine(PointF p, PointF a, PointF b) {
  geometry::LineRec line{};
  geometry::LineRecMake(a, b, line);
  return std::fabs((p.x - a.x) * line.uy - (p.y - a.y) * line.ux);
}

// Distance to the stretch between a and b: for the same line and point, t is 5, clamped to 1, and
// the distance is about 40.1 from (10, 0). A segment without length counts as the point a.
float DistanceToSegment(PointF p, PointF a, PointF b) {
  const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return geometry::PointDistance(p, {a.x + t * dx, a.y + t * dy});
}

float DirectionDeg(PointF a, PointF b) {
  return std::atan2(b.y - a.y, b.x - a.x) * 180.0f / 3.14159265f;
}

bool Square(PointF a1, PointF a2, PointF b1, PointF b2) {
  // Directions run from -180 to 180, so a right angle shows up as 90 or 270: 170 and -100 differ
  // by 270 and are square.
  float diff = std::fabs(DirectionDeg(a1, a2) - DirectionDeg(b1, b2));
  diff = std::fmod(diff, 360.0f);
  return std::fabs(diff - 90.0f) <= kSquareTolerance ||
         std::fabs(diff - 270.0f) <= kSquareTolerance;
}

// The crossing of the element with the line nearest `near`, when it lies
// on the element.
bool CrossingOn(ValueHandle element, ValueHandle line, PointF near, PointF& x) {
  const ValueHandle p = seams::EntityPairIntersect(seams::kPairOnFirst, element, line,
                                                   geometry::PointValueMake(near.x, near.y));
  return geometry::ValuePointGet(p, x);
}

// Mode 1: the shaft's ends moved to the nearest outline crossings beyond
// them; false when either is missing.
bool FitToOutline(const Listed& shaft, std::vector<Listed>& listed, PointF& start, PointF& end) {
  const PointF a = start, b = end;
  geometry::LineRec line{};
  geometry::LineRecMake(a, b, line);
  const PointF before{a.x - line.ux * kFitReach, a.y - line.uy * kFitReach};
  const PointF beyond{b.x + line.ux * kFitReach, b.y + line.uy * kFitReach};
  const ValueHandle reach = geometry::LineValueFromCoords(before.x, before.y, beyond.x, beyond.y);
  // Distances are taken from the far points, not from the shaft's ends, so of several crossings
  // the outermost ones win. A shaft from 0 to 100 has its far points at -500 and 600; crossings at
  // -20 and 120 are each 480 from one of them and become the new ends.
  float bestStart = kFar, bestEnd = kFar;
  for (Listed& l : listed) {
    // The grain lines' own parts are no outline: a shaft is not fitted to
    // its head.
    if (&l == &shaft || !l.Crossable() || l.owner == kOwnerGrainLine) continue;
    const ValueHandle v = ValueOf(l);
    // CrossingOn returns one crossing at a time, so each element is asked from both sides; a
    // closed outline curve can supply both ends.
    for (const PointF from : {before, beyond}) {
      PointF x{};
      if (!CrossingOn(v, reach, from, x)) continue;
      if (const float d = geometry::PointDistance(x, before); d < bestStart) {
        bestStart = d;
        start = x;
      }
      if (const float d = geometry::PointDistance(x, beyond); d < bestEnd) {
        bestEnd = d;
        end = x;
      }
    }
  }
  // One crossing found from both sides is no fit either.
  return bestStart < kFar && bestEnd < kFar && geometry::PointDistance(start, end) > kOnElement;
}

// Moves every head touching the old shaft with the end it touches: its
// touching end goes to the new start when it lies nearer the old start,
// else to the new end. Both arms of a two-arm head thus follow together.
void HeadsFollow(const std::vector<Listed*>& heads, PointF oldA, PointF oldB, PointF newA,
                 PointF newB) {
  for (Listed* h : heads) {
    PointF* p = h->e.points();
    const int n = h->e.kind == store::kKindLine ? 2 : h->e.count();
    if (n < 2) continue;
    // The first end that touches decides, and the whole head is shifted without changing its
    // shape. The old ends are needed because the caller has already moved the shaft. With a shaft
    // from 0 to 100 shortened to 25 to 75, a head touching at 100 moves by -25.
    for (const PointF end : {p[0], p[n - 1]}) {
      if (DistanceToSegment(end, oldA, oldB) > kOnElement) continue;
      const PointF to =
          geometry::PointDistance(end, oldA) <= geometry::PointDistance(end, oldB) ? newA : newB;
      const float dx = to.x - end.x, dy = to.y - end.y;
      for (int i = 0; i < n; ++i) p[i] = {p[i].x + dx, p[i].y + dy};
      StoredElementRewrite(h->e);
      break;
    }
  }
}

}  // namespace

int16_t GrainLinesFit(int16_t mode, const plot::PlotWorkItem& item, int16_t size, float ratio) {
  std::vector<Listed> listed = ItemElements(item, size);
  if (listed.empty()) return 1;
  // These point into listed, which must not grow or be reordered from here on.
  std::vector<Listed*> shafts, heads;
  for (Listed& l : listed) {
    if (l.owner != kOwnerGrainLine || l.e.kind != store::kKindLine) continue;
    (l.record == kGrainPartShaft ? shafts : heads).push_back(&l);
  }
  // A head that touches no shaft but stands square to one is a shaft too:
  // the plain diagonal of a diagonal arrow cross.
  const size_t found = shafts.size();
  // Only the first found shafts are compared, so a head promoted here does not make further heads
  // into shafts. Touching any shaft, even on its extension, keeps a head a head.
  for (auto it = heads.begin(); it != heads.end();) {
    const PointF* h = (*it)->e.points();
    bool touches = false, square = false;
    for (size_t s = 0; s < found; ++s) {
      const PointF* p = shafts[s]->e.points();
      touches = touches || DistanceToLine(h[0], p[0], p[1]) <= kTouchShaft ||
                DistanceToLine(h[1], p[0], p[1]) <= kTouchShaft;
      square = square || Square(h[0], h[1], p[0], p[1]);
    }
    if (!touches && square) {
      shafts.push_back(*it);
      it = heads.erase(it);
    } else {
      ++it;
    }
  }
  if (shafts.empty()) return 1;
  // A ratio out of range becomes 1, which leaves the length as it is.
  if (mode == 2 && (ratio > 1.0f || ratio < 0.001f)) ratio = 1.0f;
  for (Listed* shaft : shafts) {
    PointF* p = shaft->e.points();
    const PointF oldA = p[0], oldB = p[1];
    PointF start = oldA, end = oldB;
    if (mode == 1) {
      // A shaft without a fit on both sides keeps its old ends, and the result is still 0.
      if (!FitToOutline(*shaft, listed, start, end)) continue;
    } else {
      const float length = geometry::PointDistance(oldA, oldB);
      // Half of the lost length comes off each end, so the middle stays put: length 100 and ratio
      // 0.5 give m = 25 and a shaft from 25 to 75.
      const float m = length * (1.0f - ratio) / 2.0f;
      geometry::LineRec line{};
      geometry::LineRecMake(oldA, oldB, line);
      start = {oldA.x + line.ux * m, oldA.y + line.uy * m};
      end = {oldA.x + line.ux * (length - m), oldA.y + line.uy * (length - m)};
    }
    p[0] = start;
    p[1] = end;
    StoredElementRewrite(shaft->e);
    if (mode == 2) HeadsFollow(heads, oldA, oldB, start, end);
  }
  return 0;
}

int16_t NotchMarksToSeamLine(const plot::PlotWorkItem& item, int16_t size) {
  std::vector<Listed> listed = ItemElements(item, size);
  if (listed.empty()) return 1;
  const float u = geometry::UnitFactor();
  const float reach = 8.0f * u, stretch = 0.01f * u, least = 0.1f * u;
  bool any = false;
  for (Listed& mark : listed) {
    if (mark.e.kind != store::kKindNotchMark) continue;
    any = true;
    PointF* body = mark.e.points();
    const PointF a = body[0], b = body[1], s = body[2];
    if (geometry::PointDistance(a, b) <= 0.0f) continue;
    geometry::LineRec dir{};
    geometry::LineRecMake(a, b, dir);
    // The search stroke starts at a and has a fixed length towards b, so the mark can become
    // longer as well as shorter.
    const PointF b8{a.x + dir.ux * reach, a.y + dir.uy * reach};
    const ValueHandle search = geometry::LineValueFromCoords(a.x, a.y, b8.x, b8.y);
    // Two candidates are kept: best1 is the crossing with any element farthest from a, best2 the
    // seam line crossing nearest to a.
    float best1 = kFar, best2 = kFar;
    PointF x1{}, x2{};
    bool has1 = false, has2 = false;
    for (Listed& l : listed) {
      if (&l == &mark || !l.Crossable()) continue;
      ValueHandle v = ValueOf(l);
      if (l.e.kind == store::kKindLine) {
        // Lengthened a little, so that a seam line ending on the stroke is
        // still crossed.
        const PointF* q = l.e.points();
        geometry::LineRec lr{};
        geometry::LineRecMake(q[0], q[1], lr);
        v = geometry::LineValueFromCoords(q[0].x - lr.ux * stretch, q[0].y - lr.uy * stretch,
                                          q[1].x + lr.ux * stretch, q[1].y + lr.uy * stretch);
      }
      PointF x{};
      if (!CrossingOn(v, search, s, x)) continue;
      // CrossingOn ensures only that x lies on the element; the sum of distances tells whether it
      // is also on the stroke. With u = 1 a crossing at 10 gives 10 + 2 = 12, more than 8.01, and
      // is dropped.
      if (geometry::PointDistance(x, a) + geometry::PointDistance(x, b8) > reach + 0.01f) continue;
      if (const float d = geometry::PointDistance(x, b8); d < best1) {
        best1 = d;
        x1 = x;
        has1 = true;
      }
      if (l.owner != kOwnerSeamLine) continue;
      if (const float d = geometry::PointDistance(x, a); d < best2) {
        best2 = d;
        x2 = x;
        has2 = true;
      }
    }
    if (!has1 && !has2) continue;
    // A seam line goes before anything else: with seam crossings at 3 and 5 and another line at 6,
    // the mark ends at 3; without the seam lines it would end at 6.
    const PointF x = has2 ? x2 : x1;
    // An end this close to a would leave hardly any mark, so the mark keeps its old shape.
    if (geometry::PointDistance(x, a) < least) continue;
    body[1] = x;
    const float as = geometry::PointDistance(a, s), xs = geometry::PointDistance(x, s);
    // A third point too far from the new stroke is pulled to the nearer end: with u = 1, distances
    // 9 to a and 4 to x add up to 13, so it goes to x.
    if (as + xs > reach + 0.01f) body[2] = as >= xs ? x : a;
    StoredElementRewrite(mark.e);
  }
  // Tells whether the box held a notch mark, not whether one was changed.
  return any ? 0 : 1;
}

int16_t ToolSizesPieceRun(int16_t mode, const ValueHandle* values) {
  float ratio = 0.0f;
  const ValueHandle points = values[0];
  if (mode == 2) {
    if (store::ValueCount(points) == 0) return 1;
    ratio = store::ValueNumberGet(store::ValueListItems(values[1], 1, 1));
    // Written as a negation so that a value that is not a number also becomes 0.5. A ratio above 1
    // passes here and is set to 1 in GrainLinesFit.
    if (!(ratio >= 0.001f)) ratio = 0.5f;
  } else {
    display::ViewSizesShow(display::kSizesShowOnly, 1, 1, kSizes);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  }
  const store::ValueHandle margin = store::ValueNumberMake(geometry::UnitFactor());
  plot::PlotItemsRegister(plot::kItemsAll, &margin);
  // The mark is set after the margin is made; the points are still read after each restore, so
  // they too must be older than the mark.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapMark);
  plot::PlotWorkItem record;
  if (mode != 2) {
    for (int16_t size = 1; size <= kSizes; ++size) {
      int16_t count = 0, group = size;
      plot::PlotWorkFileAccess(plot::kWorkCount, group, count, record);
      for (int16_t i = 1; i <= count; ++i) {
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
        int16_t item = i;
        if (plot::PlotWorkFileAccess(plot::kWorkRead, group, item, record) != 0) continue;
        if (mode == 1)
          GrainLinesFit(1, record, size, ratio);
        else
          NotchMarksToSeamLine(record, size);
      }
    }
  } else {
    for (int i = 1; i <= store::ValueCount(points); ++i) {
      PointF p{};
      if (!geometry::ValuePointGet(store::ValueListItems(points, i, i), p)) continue;
      // One point may lie in several pieces, so the search repeats until no free item is found.
      // Writing the item back as placed takes it out of the next search, also for later points, so
      // no piece is shortened twice.
      for (;;) {
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
        int16_t group = 0, item = 0;
        record.box[0] = p.x;
        record.box[1] = p.y;
        if (plot::PlotWorkFileAccess(plot::kWorkFindFree, group, item, record) != 0) break;
        record.state = plot::kFramePlaced;
        plot::PlotWorkFileAccess(plot::kWorkWrite, group, item, record);
        // In this mode the group found is the size; an item of a group above 100 is marked as
        // placed but not fitted.
        if (group <= kSizes) GrainLinesFit(2, record, group, ratio);
      }
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
  // The items are cleared on the way out of both branches; the early return above comes before
  // they are registered.
  plot::PlotItemsRegister(plot::kItemsClear, nullptr);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace editing
