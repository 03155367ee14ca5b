// Lengths, distances and angles of values; free copies; geometry written
// back into the pattern store.
#include "geometry/values/value_measure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/outlines/outline.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_geom_lease.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "store/values/heap_slot_modes.h"

namespace geometry {

namespace {

using store::ValueHandle;

constexpr double kPiChord =
    3.14159263;  // the chord angle has always been converted with this value
constexpr float kAlongMatch = 0.01f;
constexpr float kAlongMargin = 0.0001f;
constexpr int16_t kHeapSlotReplace = 15;
constexpr float kReverseLow = 90.0f;
constexpr float kReverseHigh = 270.0f;

float PolylineLength(const ValueGeom& g, int n) {
  double sum = 0;
  for (int k = 1; k < n; ++k) sum += PointDistance(g.point(k - 1), g.point(k));
  return static_cast<float>(sum);
}

// Number of floats a stored element of the kind takes from a geometry buffer.
int GeometryFloats(int16_t kind, const int16_t* counts) {
  switch (kind) {
    case store::kKindPoint: return 2;
    case store::kKindLine: return 4;
    case store::kKindArc: return 5;
    case store::kKindCurve: return 2 * std::clamp<int>(counts[0], 0, store::kCurveMaxPoints) + 2;
    case store::kKindPolyline: return 2 * std::clamp<int>(counts[0], 0, store::kPolylineMaxPoints);
    case store::kKindNotchMark: return 10;
    case store::kKindCompositeMark: return 16;
    default: return store::kElementRecFloats;
  }
}

// Buffers of the largest element record for the store's writes. Clearing
// the whole record for every write was a sixth of the seam-line generation
// (a line needs 16 of its 12,000 bytes), so the buffers are kept between
// writes, zero beyond what the last write filled, and each write clears
// only that part: what the store reads past the kind's data is zero as
// before. A write made while another holds the buffers (from a listener of
// the store) takes buffers of its own.
class WriteBuffers {
 public:
  WriteBuffers() {
    if (Pool().busy) {
      own_ = std::make_unique<Kept>();
      kept_ = own_.get();
    } else {
      kept_ = &Pool();
      kept_->busy = true;
    }
  }
  ~WriteBuffers() {
    if (!own_) kept_->busy = false;
  }
  WriteBuffers(const WriteBuffers&) = delete;
  WriteBuffers& operator=(const WriteBuffers&) = delete;

  // Cleared up to what was filled last, then `floats` and `shorts` marked
  // as filled now.
  void Clear() {
    std::fill_n(kept_->rec.begin(), kept_->recUsed, 0.0f);
    std::fill_n(kept_->aux.begin(), kept_->auxUsed, int16_t{0});
    kept_->recUsed = kept_->auxUsed = 0;
  }
  void Filled(int floats, int shorts) {
    kept_->recUsed = std::max(kept_->recUsed, std::clamp(floats, 0, store::kElementRecFloats));
    kept_->auxUsed = std::max(kept_->auxUsed, std::clamp(shorts, 0, store::kElementAuxShorts));
  }
  float* rec() { return kept_->rec.data(); }
  int16_t* aux() { return kept_->aux.data(); }

 private:
  struct Kept {
    std::vector<float> rec = std::vector<float>(store::kElementRecFloats, 0.0f);
    std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts, 0);
    int recUsed = 0, auxUsed = 0;
    bool busy = false;
  };
  static Kept& Pool() {
    static Kept kept;
    return kept;
  }
  Kept* kept_ = nullptr;
  std::unique_ptr<Kept> own_;
};

// The geometry as the element store takes it: a line's LineRec becomes its
// two end points. The store may compact a curve's points within what is
// filled; it writes nothing past it.
void StoreBuffers(int16_t kind, const int16_t* counts, const float* geometry, WriteBuffers& b) {
  b.Clear();
  if (kind <= 0) return;  // nothing decoded: nothing to take
  float* rec = b.rec();
  int16_t* aux = b.aux();
  // Points, lines, arcs and marks have no counts, curves and polylines one;
  // their decoded buffers may be no larger than that.
  int countShorts = store::kValueGeometryInfoShorts;
  if (kind == store::kKindCurve || kind == store::kKindPolyline) countShorts = 1;
  if (kind == store::kKindPoint || kind == store::kKindLine || kind == store::kKindArc ||
      kind == store::kKindNotchMark || kind == store::kKindCompositeMark)
    countShorts = 0;
  if (counts) std::copy(counts, counts + countShorts, aux);
  if (kind == store::kKindLine) {
    const LineRec l = LineRecFromGeom(reinterpret_cast<const PointF*>(geometry));
    const PointF a{l.x, l.y};
    const PointF e = LineRecPointAt(l, a, l.length);
    rec[0] = a.x;
    rec[1] = a.y;
    rec[2] = e.x;
    rec[3] = e.y;
    b.Filled(4, countShorts);
    return;
  }
  const int n = GeometryFloats(kind, aux);
  std::copy(geometry, geometry + n, rec);
  b.Filled(n, countShorts);
}

// The kind and attributes of an element; its geometry, which is not used,
// goes into buffers of the call's own, left uncleared (not the store's own
// scratch, which a caller may be walking elements with).
int16_t ElementAttrsRead(int16_t workFile, int16_t element, int16_t* attrs) {
  float extent[4];
  float rec[store::kElementRecFloats];
  int16_t aux[store::kElementAuxShorts];
  aux[0] = 0;
  int16_t kind = 0;
  store::ElementGet(workFile, element, &kind, attrs, extent, rec, aux);
  return kind;
}

void ReverseCurve(ValueGeom& g) {
  const int n = g.count();
  PointF* p = g.points();
  const float s = p[n].x, e = p[n].y;
  PointArrayReverse(p, n);
  if (s == 0.0f && e == 0.0f) return;
  p[n] = PointF{0.0f, 0.0f};
  float length = 0.0f;
  CurveSmoothLevelSet(3);
  CurveMeasure(kMeasureTotal, p, n, PointF{}, &length, 1, nullptr);
  p[n] = PointF{length - e, length - s};
}

}  // namespace

ValueHandle ElementRefValueMake(int16_t workFile, int16_t view, int16_t element, float x, float y) {
  const store::ValueRecord head =
      store::ValueRecordFromShorts(store::kValueElementRef, 0, 0, element);
  const store::ValueRecord where = store::ValueRecordFromPoint(x, y);
  uint8_t recs[16];
  std::memcpy(recs, head.data(), 8);
  std::memcpy(recs + 8, where.data(), 8);
  return store::ValueAppend(store::kValueElementRef, workFile, view, recs, 2);
}

float ValueLength(ValueHandle v) {
  const ValueGeom g = ValueGeomGet(v);
  switch (g.kind) {
    case store::kValueLine: return g.line().length;
    case store::kValueArc: return ArcRecLength(g.arc());
    case store::kValueCurve: {
      float length = 0.0f;
      CurveSmoothLevelSet(3);
      CurveMeasure(kMeasureTotal, g.points(), g.count(), PointF{}, &length, 1, nullptr);
      return length;
    }
    case 4:
    case store::kValuePolyline: return PolylineLength(g, g.count());
    case store::kValueNotchMark: return PolylineLength(g, 2);
    case store::kValueOutline:
    case store::kValueOutline + 1:
    case store::kValueOutlineHatched: return OutlineLength(g.info.data(), g.points());
    default: return 0.0f;
  }
}

float ValueAngleMeasure(int16_t mode, ValueHandle p1, ValueHandle p2, ValueHandle p3, float x) {
  PointF a, b, c;
  if (!ValuePointGet(p1, a) || !ValuePointGet(p2, b)) return 0.0f;
  switch (mode) {
    case 1: {
      if (!ValuePointGet(p3, c)) return 0.0f;
      float a1 = 0, a2 = 0;
      if (PointAngleDeg(a, b, a1) != 0 || PointAngleDeg(a, c, a2) != 0) return 0.0f;
      if (a2 < a1) a2 += 360.0f;
      return a2 - a1;
    }
    case 2: {
      LineRec l;
      if (LineRecMake(a, b, l) != 0) return 0.0f;
      const double s = (x / 2.0) / l.length;
      if (std::fabs(s) > 1.0) return 0.0f;
      double angle = 2.0 * std::asin(s) * 180.0 / kPiChord;
      if (ValuePointGet(p3, c) && LineRecPointSide(l, c) < 0) angle = -angle;
      return static_cast<float>(angle);
    }
    case 3: {
      float angle = 0;
      PointAngleDeg(a, b, angle);
      return angle;
    }
    default: return 0.0f;
  }
}

int16_t ValuePointAlongTest(ValueHandle v, ValueHandle q) {
  PointF pq;
  if (!ValuePointGet(q, pq)) return 0;
  ValueHandle sv, ev;
  PointF s, e;
  ValueEndPoints(v, sv, ev, s, e);
  const float dist = PointDistance(s, pq);
  auto matches = [&](ValueHandle at) {
    PointF p;
    return ValuePointGet(at, p) && std::fabs(p.x - pq.x) < kAlongMatch &&
           std::fabs(p.y - pq.y) < kAlongMatch;
  };
  if (matches(geometry::ElementPointAlong(v, dist, sv)))
    return ValueLength(v) - dist > -kAlongMargin ? 1 : 2;
  return matches(geometry::ElementPointAlong(v, -dist, sv)) ? 2 : 0;
}

int16_t ValueElementInfoGet(ValueHandle v, int16_t& kind, int16_t& size, int16_t& colour,
                            int16_t& lineKind) {
  kind = size = colour = lineKind = 0;
  const ValueHandle item = store::ValueListItems(v, 1, 1);
  if (item.kind != store::kValueElementRef) {
    kind = item.kind;
    return 0;
  }
  int16_t workFile = 0, element = 0;
  if (store::ValueElementRef(item, workFile, element) != 0 || workFile != 1) return 0;
  int16_t attrs[store::kAttrCount] = {};
  int16_t page = 0, offset = 0, bytes = 0, number = element;
  if (store::ElementEntryLocate(1, store::kEntryRead, &kind, attrs, &page, &offset, &bytes,
                                &number) != 0) {
    kind = 0;
    return 0;
  }
  size = attrs[store::kAttrSize];
  colour = attrs[store::kAttrColour];
  lineKind = kind == store::kKindPoint ? attrs[store::kAttrPenKind] : attrs[store::kAttrLineKind];
  return 0;
}

ValueHandle ValueResolve(ValueHandle v) {
  const ValueGeomLease lease(v);
  const ValueGeom& g = *lease;
  if (g.kind <= 0 || (g.kind >= 4 && g.kind <= 6)) return store::ValueEmpty();
  if (g.kind > store::kValueArc) return geometry::ValueFromArrays(g.kind, g.info[0], g.points());
  const ValueHandle copy = geometry::ValueFromGeometry(g.kind, g.coords.data());
  // A free arc keeps the sense it runs in: its copy starts where it starts.
  if (g.kind == store::kValueArc && copy.kind == store::kValueArc && ArcValueOrientation(v) < 0) {
    store::ValueRecord first{}, second{};
    store::ValueRecordRead(copy, 1, first.data(), 1);
    store::ValueRecordRead(copy, 2, second.data(), 1);
    store::ValueRecordWrite(copy, 1, second);
    store::ValueRecordWrite(copy, 2, first);
  }
  return copy;
}

ValueHandle ValueGeometryStore(int16_t mode, ValueHandle ref, int16_t kind, const int16_t* counts,
                               const float* geometry) {
  WriteBuffers b;
  StoreBuffers(kind, counts, geometry, b);
  float* rec = b.rec();
  int16_t* aux = b.aux();
  int16_t workFile = 0, element = 0;
  const bool isRef = store::ValueListItems(ref, 1, 1).kind == store::kValueElementRef &&
                     store::ValueElementRef(ref, workFile, element) == 0 && element > 0;
  if (mode == 0 && isRef && workFile == 1) {
    int16_t number = element;
    if (store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, rec, aux) != 0)
      return store::ValueEmpty();
    return ref;
  }
  int16_t attrs[store::kAttrCount] = {};
  if (isRef) {
    ElementAttrsRead(workFile, element, attrs);
  } else {
    attrs[store::kAttrSize] = store::DrawAttrsCurrent().size;
  }
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, rec, aux, &number) != 0 || number == 0)
    return store::ValueEmpty();
  if (isRef) store::ElementLinkRenumber(0, workFile, element, 1, number);
  return ElementRefValueMake(1, 0, number, 0.0f, 0.0f);
}

ValueHandle ElementGeometryReplace(int16_t /*macroFlag*/, ValueHandle refs, ValueHandle geometry) {
  const ValueHandle item = store::ValueListItems(refs, 1, 1);
  int16_t workFile = 0, element = 0;
  if (item.kind != store::kValueElementRef ||
      store::ValueElementRef(item, workFile, element) != 0 || workFile != 1 || element < 1)
    return store::ValueEmpty();
  int16_t attrs[store::kAttrCount] = {};
  const int16_t oldKind = ElementAttrsRead(1, element, attrs);
  if (oldKind <= 0) return store::ValueEmpty();
  ValueGeom g = ValueGeomGet(geometry);
  if (g.kind <= 0) return store::ValueEmpty();

  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotReplace);
  auto lineLike = [](int16_t k) {
    return k == store::kValueLine || k == store::kValueArc || k == store::kValueCurve;
  };
  if (lineLike(oldKind) && lineLike(g.kind)) {
    // The element keeps its running direction whatever the new shape. An
    // element whose ends meet has none: the new shape is taken as given
    // rather than turned against the direction of angle 0.
    ValueHandle s, e;
    PointF os, oe, ns, ne;
    ValueEndPoints(item, s, e, os, oe);
    ValueEndPoints(geometry, s, e, ns, ne);
    float oldAngle = 0, newAngle = 0;
    const bool oldRuns = PointAngleDeg(os, oe, oldAngle) == 0;
    PointAngleDeg(ns, ne, newAngle);
    const float diff = AngleNormalize360(newAngle - oldAngle);
    if (oldRuns && diff >= kReverseLow && diff <= kReverseHigh) {
      if (g.kind == store::kValueLine) {
        LineRec l = g.line();
        const PointF end = LineRecPointAt(l, PointF{l.x, l.y}, l.length);
        LineRecMake(end, PointF{l.x, l.y}, l);
        LineRecToGeom(l, g.points());
      } else if (g.kind == store::kValueCurve) {
        ReverseCurve(g);
      }
    }
  }

  // The extra listed elements go before the replacement.
  const int n = store::ValueCount(refs);
  for (int i = 2; i <= n; ++i) {
    int16_t wf = 0, other = 0;
    if (store::ValueElementRef(store::ValueListItems(refs, i, i), wf, other) == 0 && wf == 1 &&
        other > 0 && other != element)
      store::ElementDelete(1, other);
  }

  WriteBuffers b;
  StoreBuffers(g.kind, g.info.data(), g.coords.data(), b);
  float* rec = b.rec();
  int16_t* aux = b.aux();
  ValueHandle result = item;
  int16_t number = element;
  if (g.kind == oldKind) {
    if (store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, rec, aux) != 0)
      result = store::ValueEmpty();
  } else {
    // Another kind: store the new shape and exchange index entries, so
    // that it takes over the old number with its name, group and owner.
    uint8_t links[18] = {};
    store::JournalSuppressStateSet(2);
    store::ElementInfoIo(1, store::kInfoRead, element, store::kInfoLinks, links);
    store::ElementDelete(1, element);
    int16_t stored = 0;
    if (store::ElementStore(1, g.kind, attrs, rec, aux, &stored) != 0 || stored == 0) {
      store::JournalSuppressStateSet(0);
      store::ElementRetire(2, 0, element);
      result = store::ValueEmpty();
    } else {
      store::ElementInfoIo(1, store::kInfoWrite, stored, store::kInfoLinks, links);
      store::ElementRetire(3, element, stored);
      store::JournalSuppressStateSet(0);
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotReplace);
  return result;
}

int16_t ElementListAttributeSet(int16_t ownerCode, int16_t ownerRecord, ValueHandle list) {
  const int n = store::ValueCount(list);
  if (n < 1) return 1;
  for (int i = 1; i <= n; ++i) {
    int16_t wf = 0, element = 0;
    if (store::ValueElementRef(store::ValueListItems(list, i, i), wf, element) != 0 || element < 1)
      continue;
    int16_t code = ownerCode, record = ownerRecord;
    store::ElementInfoIo(wf, store::kInfoWrite, element, store::kInfoOwnerCode, &code);
    store::ElementInfoIo(wf, store::kInfoWrite, element, store::kInfoOwner, &record);
  }
  return 0;
}

}  // namespace geometry
