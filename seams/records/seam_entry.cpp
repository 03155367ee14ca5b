// The entry write: corner and notch marks of one entry in one size, their
// geometry, and their place in the record.
#include "seams/records/seam_entry.h"

#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_heap.h"
#include "seams/records/seam_lookups.h"
#include "geometry/outlines/seam_points.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "store/values/heap_slot_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

// The step along the guide of strokes of types 1 and 2: a tenth of the
// guide, at most this.
constexpr float kGuideStepMax = 0.5f;
// A stroke length below this takes the whole way to the corner.
constexpr float kLengthUnset = 0.001f;
// A notch mark whose stroke ends farther than this from both ends of its
// crossing element is not made.
constexpr float kNotchReach = 20.0f;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }

ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

// Start and end of a value; false for a value without ends.
bool Ends(ValueHandle v, PointF& start, PointF& end) {
  if (Empty(v)) return false;
  ValueHandle a, b;
  geometry::ValueEndPoints(store::ValueListItems(v, 1, 1), a, b, start, end);
  return !Empty(a) && !Empty(b);
}

// The end of `v` farther from `from`; empty when either is missing.
ValueHandle FartherEnd(ValueHandle v, ValueHandle from) {
  PointF f, s, e;
  if (!geometry::ValuePointGet(from, f) || !Ends(v, s, e)) return store::ValueEmpty();
  return PointValue(geometry::PointDistance(s, f) >= geometry::PointDistance(e, f) ? s : e);
}

// The start of a value, and its end (the point at its length along it).
ValueHandle StartOf(ValueHandle v) {
  if (Empty(v)) return store::ValueEmpty();
  return geometry::ElementPointAlong(v, 0.0f, store::ValueEmpty());
}
ValueHandle EndOf(ValueHandle v) {
  if (Empty(v)) return store::ValueEmpty();
  return geometry::ElementPointAlong(v, geometry::ValueLength(v), store::ValueEmpty());
}

// Crossing of two values nearest a point; empty when any is missing.
ValueHandle Crossing(ValueHandle a, ValueHandle b, ValueHandle near) {
  if (Empty(a) || Empty(b) || Empty(near)) return store::ValueEmpty();
  return geometry::ElementIntersection(a, b, near);
}

// The line from `from` to `to` moved so that `anchor` (one of them) lies
// on `at`.
ValueHandle MovedLine(ValueHandle from, ValueHandle to, ValueHandle anchor, ValueHandle at) {
  PointF f, t, a, x;
  if (!geometry::ValuePointGet(from, f) || !geometry::ValuePointGet(to, t) ||
      !geometry::ValuePointGet(anchor, a) || !geometry::ValuePointGet(at, x))
    return store::ValueEmpty();
  const float dx = x.x - a.x, dy = x.y - a.y;
  return geometry::LineValueFromCoords(f.x + dx, f.y + dy, t.x + dx, t.y + dy);
}

// Whether the crossing of `c` and `other` nearest `near` lies on `c`.
bool CrossingOnCornerLine(ValueHandle c, ValueHandle other, ValueHandle near) {
  const ValueHandle y = Crossing(c, other, near);
  return !Empty(y) && geometry::SeamPointOnElement(c, y) == 1;
}

float StrokeLength(const PointF s[2]) { return geometry::PointDistance(s[0], s[1]); }

// The element crossing the seam of a notch mark in `size`: the copy of the
// block's element there, or the element itself when it has no master.
ValueHandle NotchCrossingElement(int16_t size, int16_t element) {
  EntryKeys own;
  if (!EntryKeysRead(element, own) || !own.Live()) return store::ValueEmpty();
  if (own.master == 0)
    return own.kind <= 89 ? geometry::ElementRefValueMake(1, 0, element, 0.0f, 0.0f)
                          : store::ValueEmpty();
  const int count = ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    EntryKeys k;
    if (!EntryKeysRead(static_cast<int16_t>(j), k) || k.kind < 1 || k.kind > 89) continue;
    if (k.size == size && k.master == element)
      return geometry::ElementRefValueMake(1, 0, static_cast<int16_t>(j), 0.0f, 0.0f);
  }
  return store::ValueEmpty();
}

// Drops every value the mark computation made, on every way out.
struct HeapDrop {
  HeapDrop() { store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotMarkCompute); }
  ~HeapDrop() { store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotMarkCompute); }
};

// The element of `base` (a mark of the record's own size) in `size`: the
// element itself in the record's size, else the first live element of the
// size whose master is the base's master; 0 when none.
int16_t MarkInSize(int16_t size, int16_t base) {
  const SeamAllowanceRecord& r = SeamWork().record;
  if (size == r.size) return base;
  EntryKeys b;
  if (!EntryKeysRead(base, b)) return 0;
  const int16_t master = b.master != 0 ? b.master : base;
  const int count = ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    EntryKeys k;
    if (!EntryKeysRead(static_cast<int16_t>(j), k) || !k.Live()) continue;
    if (k.size == size && k.master == master) return static_cast<int16_t>(j);
  }
  return 0;
}

// Reads mark element n into the current mark block; its kind.
int16_t MarkRead(int16_t n) {
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  if (store::ElementGet(1, n, &kind, attrs, extent, rec.data(), aux.data()) != 0) return -1;
  if (kind == kSeamMarkKind) SeamMarkBlockFromFloats(rec.data(), SeamWork().currentMark);
  return kind;
}

// Recomputes mark element `base` of the entry in `size`: rewrites it, or
// deletes it with its copies when no stroke results. Returns true when the
// base mark itself was deleted (its number must leave the record).
bool MarkRefresh(int16_t size, int16_t entry, int16_t base, SeamCopyIndex* copies) {
  const int16_t n = MarkInSize(size, base);
  if (n == 0 || MarkRead(n) != kSeamMarkKind) return false;
  if (SeamEntryMarkCompute(size, entry, copies) == 0) {
    float body[kSeamMarkBlockBytes / 4];
    SeamMarkBlockToFloats(SeamWork().currentMark, body);
    std::vector<float> rec(store::kElementRecFloats);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    std::copy(body, body + kSeamMarkBlockBytes / 4, rec.begin());
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, rec.data(), aux.data());
    return false;
  }
  // The record is the work record, which the caller stores: the mark goes
  // with its copies and its number is cleared here, not through a stored
  // copy of the record.
  SeamElementUnlink(kUnlinkElement, n);
  return n == base;
}

// The first entry's seam line that has one names the record.
int16_t RecordNumberOfWork() {
  const SeamAllowanceRecord& r = SeamWork().record;
  for (int i = 0; i < r.Entries(); ++i) {
    if (r.seamLine[i] == 0) continue;
    EntryKeys k;
    if (EntryKeysRead(r.seamLine[i], k)) return k.owner;
  }
  return 0;
}

void MarkMake(int16_t size, int16_t entry, SeamCopyIndex* copies) {
  SeamWorkRecord& w = SeamWork();
  SeamAllowanceRecord& r = w.record;
  const bool own = size == r.size;
  const bool notch = w.currentMark.markType == kMarkTypeNotch;
  int16_t master = 0;
  int slot = -1;
  if (own && notch) {
    for (int k = 0; k < kSeamNotchSlots && slot < 0; ++k)
      if (r.notchMark[k] == 0) slot = k;
    // With every position taken the mark could not be kept in the record.
    if (slot < 0) return;
  } else if (!own) {
    if (notch)
      master = w.lastNotchSlot >= 0 && w.lastNotchSlot < kSeamNotchSlots
                   ? r.notchMark[w.lastNotchSlot]
                   : 0;
    else
      master = r.cornerMark[entry];
    // A copy without a base mark would belong to nothing.
    if (master == 0) return;
  }
  if (SeamEntryMarkCompute(size, entry, copies) != 0) return;

  const display::DrawAttrs& now = display::DrawAttrsCurrent();
  const int16_t attrs[store::kAttrCount] = {size,          now.colour, now.penKind,
                                            now.lineStyle, now.width,  0};
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  SeamMarkBlockToFloats(w.currentMark, rec.data());
  int16_t n = 0;
  if (store::ElementStore(1, kSeamMarkKind, attrs, rec.data(), aux.data(), &n) != 0 || n == 0)
    return;

  if (own) {
    if (notch) {
      r.notchMark[slot] = n;
      w.lastNotchSlot = static_cast<int16_t>(slot);
    } else {
      r.cornerMark[entry] = n;
    }
    EntryOwnerWrite(n, kOwnerCodeSeam, RecordNumberOfWork(), n);
    return;
  }
  EntryKeys m;
  if (EntryKeysRead(master, m)) EntryGroupWrite(n, m.group);
  EntryOwnerWrite(n, kOwnerCodeSeam, 0, master);
}

void MarksRefresh(int16_t size, int16_t entry, SeamCopyIndex* copies) {
  SeamWorkRecord& w = SeamWork();
  SeamAllowanceRecord& r = w.record;
  if (r.cornerMark[entry] != 0 && MarkRefresh(size, entry, r.cornerMark[entry], copies))
    r.cornerMark[entry] = 0;
  for (int k = 0; k < kSeamNotchSlots; ++k) {
    const int16_t base = r.notchMark[k];
    if (base == 0 || MarkRead(base) != kSeamMarkKind) continue;
    const SeamMarkBlock& b = w.currentMark;
    if (b.markType != kMarkTypeNotch || b.entry != entry) continue;
    if (MarkRefresh(size, entry, base, copies)) r.notchMark[k] = 0;
  }
}

}  // namespace

int16_t SeamMarkStroke(int16_t type, ValueHandle guide, ValueHandle target, ValueHandle corner,
                       PointF out[2]) {
  out[0] = out[1] = PointF{};
  const SeamMarkBlock& block = SeamWork().currentMark;
  ValueHandle s, r;
  if (type == kMarkTypeNotch) {
    const ValueHandle middle = Empty(corner) ? corner : geometry::ElementMidPoint(corner);
    r = Crossing(corner, guide, middle);
    s = Crossing(corner, target, r);
  } else {
    r = corner;
    if (type == 3) {
      if (!Empty(target) && !Empty(corner)) s = geometry::ElementPointAlong(target, 0.0f, corner);
    } else if (!Empty(guide) && !Empty(corner)) {
      const float step = std::min(geometry::ValueLength(guide) / 10.0f, kGuideStepMax);
      const ValueHandle a = geometry::ElementPointAlong(guide, step, corner);
      if (!Empty(a)) s = Crossing(geometry::LineValueFromPoints(a, corner), target, corner);
    }
  }
  PointF rp, sp;
  if (!geometry::ValuePointGet(r, rp)) return 0;
  if (!geometry::ValuePointGet(s, sp)) {
    out[0] = out[1] = rp;
    return 0;
  }
  const float d = geometry::PointDistance(sp, rp);
  if (d < kLengthUnset) {
    out[0] = out[1] = sp;
    return 0;
  }
  float length = block.length;
  if (length < kLengthUnset || length > d) length = d;
  const ValueHandle way = geometry::LineValueFromCoords(sp.x, sp.y, rp.x, rp.y);
  const ValueHandle from = PointValue(sp);
  geometry::ValuePointGet(geometry::ElementPointAlong(way, block.offset, from), out[0]);
  geometry::ValuePointGet(geometry::ElementPointAlong(way, length, from), out[1]);
  return 0;
}

int16_t SeamEntryMarkCompute(int16_t size, int16_t entry, SeamCopyIndex* copies) {
  SeamWorkRecord& w = SeamWork();
  SeamMarkBlock& block = w.currentMark;
  const SeamAllowanceRecord& r = w.record;
  const int16_t type = block.markType;
  if ((block.form1 == 0 && block.form2 == 0) || type < 1 || type > kMarkTypeNotch) return 1;
  if (r.EntryOf(entry) < 0) return 1;
  // A notch mark names the entry it stands at; one naming no entry of the
  // record stands nowhere.
  if (type == kMarkTypeNotch && r.EntryOf(block.entry) < 0) return 1;
  HeapDrop drop;

  SeamNeighbours nb;
  SeamEntryNeighbours(size, entry, kNeighboursFind, nb, nullptr, copies);
  const ValueHandle e0 = nb.previousEdgeValue, e1 = nb.edgeValue;
  const ValueHandle s0 = nb.previousSeamLineValue, s1 = nb.seamLineValue;
  const ValueHandle c = nb.cornerLineValue;

  // The reference point on the seam and the pattern corner near it; no
  // seam line in the size, no mark.
  const ValueHandle ref = !Empty(s1) ? StartOf(s1) : EndOf(s0);
  if (Empty(ref)) return 1;
  ValueHandle x =
      Empty(e0) || Empty(e1) ? store::ValueEmpty() : geometry::ElementIntersectionPick(e0, e1, ref);
  if (Empty(x)) {
    PointF rp, a, b;
    if (!geometry::ValuePointGet(ref, rp) || !Ends(e1, a, b)) return 1;
    x = PointValue(geometry::PointDistance(b, rp) <= geometry::PointDistance(a, rp) ? b : a);
  }

  enum class CornerLine { kNone, kMatching, kOther };
  const CornerLine state = Empty(c)                             ? CornerLine::kNone
                           : block.side == r.corner[entry].side ? CornerLine::kMatching
                                                                : CornerLine::kOther;
  PointF stroke1[2] = {}, stroke2[2] = {};

  // Notch mark: the stroke on the side of the entry it stands at.
  auto notchStrokes = [&]() -> bool {
    const ValueHandle v = NotchCrossingElement(size, block.element);
    if (Empty(v)) return false;
    if (entry == block.entry)
      SeamMarkStroke(type, e1, !Empty(s1) ? s1 : c, v, stroke2);
    else
      SeamMarkStroke(type, e0, !Empty(s0) ? s0 : c, v, stroke1);
    if (entry == block.entry)
      std::copy(stroke2, stroke2 + 2, stroke1);
    else
      std::copy(stroke1, stroke1 + 2, stroke2);
    PointF a, b;
    if (!Ends(v, a, b)) return false;
    return geometry::PointDistance(stroke1[1], a) <= kNotchReach ||
           geometry::PointDistance(stroke1[1], b) <= kNotchReach;
  };

  if (block.form1 != 0) {
    if (type == kMarkTypeNotch) {
      if (!notchStrokes()) return 1;
    } else if (type == 3) {
      if (!Empty(s0))
        SeamMarkStroke(type, e0, s0, x, stroke1);
      else
        SeamMarkStroke(type, e1, s1, x, stroke1);
      std::copy(stroke1, stroke1 + 2, stroke2);
    } else {
      if (state != CornerLine::kMatching || block.entry == kGuideAlongEdge) {
        const ValueHandle target = !Empty(c) && CrossingOnCornerLine(c, e1, x) ? c : s0;
        SeamMarkStroke(type, e1, target, x, stroke1);
      } else {
        const ValueHandle y = Crossing(c, s0, x);
        const ValueHandle p = !Empty(s1) ? StartOf(s1) : FartherEnd(c, y);
        SeamMarkStroke(type, MovedLine(y, p, p, x), s0, x, stroke1);
      }
      if (type == 2) std::copy(stroke1, stroke1 + 2, stroke2);
    }
  }
  if (block.form2 != 0) {
    if (type == kMarkTypeNotch) {
      if (!notchStrokes()) return 1;
    } else if (type == 3) {
      if (!Empty(s1))
        SeamMarkStroke(type, e1, s1, x, stroke2);
      else
        SeamMarkStroke(type, e0, s0, x, stroke2);
      std::copy(stroke2, stroke2 + 2, stroke1);
    } else {
      if (state != CornerLine::kMatching || block.element == kGuideAlongEdge) {
        const ValueHandle target = !Empty(c) && CrossingOnCornerLine(c, e0, x) ? c : s1;
        SeamMarkStroke(type, e0, target, x, stroke2);
      } else {
        const ValueHandle p = StartOf(s1);
        const ValueHandle y = !Empty(s0) ? Crossing(c, s0, x) : FartherEnd(c, p);
        SeamMarkStroke(type, MovedLine(y, p, y, x), s1, x, stroke2);
      }
      if (type == 2) std::copy(stroke2, stroke2 + 2, stroke1);
    }
  }
  if (StrokeLength(stroke1) < kMarkStrokeMin && StrokeLength(stroke2) < kMarkStrokeMin) return 1;
  std::copy(stroke1, stroke1 + 2, block.stroke1);
  std::copy(stroke2, stroke2 + 2, block.stroke2);
  return 0;
}

int16_t SeamEntryWrite(int16_t mode, int16_t size, int16_t entry, SeamCopyIndex* copies) {
  SeamAllowanceRecord& r = SeamWork().record;
  if (r.EntryOf(entry) < 0) return 0;
  // The caller sets the record's colour; whatever runs here leaves the
  // drawing colour as it found it.
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  if (mode == kEntryMake)
    MarkMake(size, entry, copies);
  else
    MarksRefresh(size, entry, copies);
  attrs.colour = colour;
  return 0;
}

}  // namespace seams
