// Reading values back: the decoding of any value into the coordinates and
// counts the element store delivers, so that commands handle a picked element
// and a computed value alike; and the resolution of a list into
// free-standing geometry.
#include "geometry/values/value_decode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/values/element_geom_keep.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/records.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/values/value_lists.h"
#include "store/values/value_record_modes.h"

namespace geometry {

using namespace store;

namespace {

constexpr float kCoincident = 0.0001f;
constexpr int kMaxGeometryPoints = (kValueGeometryFloats - 2) / 2;

ValueHandle FirstItem(ValueHandle v) { return ValueListItems(v, 1, 1); }

// Records i..i+n-1 of a value into out (room for n); false when they
// cannot be read.
bool RecordsRead(ValueHandle v, int i, int n, uint8_t* out) {
  if (n <= 0) return true;
  uint16_t first = v.first;
  return ValueRecordIo(store::kRecordsRead, first, i, out, n) == 0;
}

bool Records(ValueHandle v, int i, int n, std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(std::max(n, 0)) * kValueRecordBytes, 0);
  return RecordsRead(v, i, n, out.data());
}

PointF PointOfValue(ValueHandle point) {
  PointF p;
  ValueRecord r{};
  if (RecordsRead(point, 1, 1, r.data())) ValueRecordToPoint(r.data(), p.x, p.y);
  return p;
}

// The points of the point values whose handles are records i..i+n-1, into
// out (n of them); false, out untouched, when the records cannot be read.
// The handles are read into a buffer kept between decodes: a line or an arc
// is decoded at nearly every geometric step.
bool HeldPoints(ValueHandle v, int i, int n, PointF* out) {
  if (n <= 0) return true;
  static std::vector<uint8_t> recs;
  recs.resize(static_cast<size_t>(n) * kValueRecordBytes);
  if (!RecordsRead(v, i, n, recs.data())) return false;
  for (int k = 0; k < n; ++k) out[k] = PointOfValue(ValueRecordToHandle(recs.data() + 8 * k));
  return true;
}

void PutPoints(const std::vector<PointF>& points, float* coords) {
  for (size_t k = 0; k < points.size(); ++k) {
    coords[2 * k] = points[k].x;
    coords[2 * k + 1] = points[k].y;
  }
}

void PutPoint(PointF p, float* coords) {
  coords[0] = p.x;
  coords[1] = p.y;
}

void PutLineRec(const LineRec& l, float* coords) {
  coords[0] = l.x;
  coords[1] = l.y;
  coords[2] = l.ux;
  coords[3] = l.uy;
  coords[4] = l.length;
}

void DecodeArc(ValueHandle v, float* coords) {
  PointF p[3];
  if (!HeldPoints(v, 1, 3, p)) return;
  ArcRec a;
  if (PointDistance(p[0], p[1]) < kCoincident) {
    a.cx = p[2].x;
    a.cy = p[2].y;
    a.radius = PointDistance(p[0], p[2]);
  } else {
    // Stored as start, end, between: the arc runs from the start through
    // the third point to the end.
    ArcRecThrough3(p[0], p[2], p[1], a);
  }
  coords[0] = a.cx;
  coords[1] = a.cy;
  coords[2] = a.radius;
  coords[3] = a.start;
  coords[4] = a.end;
}

void DecodePicture(ValueHandle v, int16_t* info, float* coords) {
  std::vector<uint8_t> recs;
  if (!Records(v, 1, 3, recs)) return;
  PutPoints({PointOfValue(ValueRecordToHandle(recs.data())),
             PointOfValue(ValueRecordToHandle(recs.data() + 8))},
            coords);
  char name[256] = {};
  int16_t length = 0;
  ValueStringGet(ValueRecordToHandle(recs.data() + 16), name, length);
  info[4] = length;
  std::memcpy(reinterpret_cast<uint8_t*>(info) + 10, name, static_cast<size_t>(length));
}

void DecodeText(ValueHandle v, int16_t* info, float* coords) {
  const int blockRecords = ((v.count + 10) >> 3) + 1;
  std::vector<uint8_t> recs;
  if (v.count < 0 || !Records(v, 1, 5 + blockRecords, recs)) return;
  const PointF anchor = PointOfValue(ValueRecordToHandle(recs.data()));
  coords[0] = anchor.x;
  coords[1] = anchor.y;
  for (int k = 0; k < 8; ++k) coords[2 + k] = LeFloatGet(recs.data() + 8 + 4 * k);
  const uint8_t* block = recs.data() + 40;
  for (int k = 0; k < 5; ++k) info[k] = LeShortGet(block + 2 * k);
  const size_t room = static_cast<size_t>(kValueGeometryInfoShorts) * 2 - 10;
  const size_t textBytes =
      std::min({static_cast<size_t>(v.count), static_cast<size_t>(blockRecords) * 8 - 10, room});
  std::memcpy(reinterpret_cast<uint8_t*>(info) + 10, block + 10, textBytes);
}

// Outline header: n points, m fields, the fields, e, then e + 2 bytes when e
// is above 0; the points follow in whole records.
void DecodeOutline(ValueHandle v, int16_t* info, float* coords) {
  std::vector<uint8_t> head;
  if (!Records(v, 1, 1, head)) return;
  const int16_t n = LeShortGet(head.data());
  const int16_t m = LeShortGet(head.data() + 2);
  if (n < 0 || n > kOutlineMaxPoints || m < 0 || m > kOutlineMaxEntries) return;
  std::vector<uint8_t> recs;
  const int fieldsRecords = (2 * m + 6 + 7) / 8 + 1;
  if (!Records(v, 1, fieldsRecords, recs)) return;
  const int16_t e = LeShortGet(recs.data() + 2 * (m + 2));
  if (e > 2 * kOutlineMaxEntries) return;
  const int length = e <= 0 ? 2 * m + 6 : 2 * m + 8 + e;
  const int headRecords = (length + 7) / 8;
  if (!Records(v, 1, headRecords, recs)) return;
  for (int k = 0; k < length / 2; ++k) info[k] = LeShortGet(recs.data() + 2 * k);
  if (length % 2)
    reinterpret_cast<uint8_t*>(info)[length - 1] = recs[static_cast<size_t>(length - 1)];
  if (!Records(v, headRecords + 1, n, recs)) return;
  for (int k = 0; k < n; ++k)
    ValueRecordToPoint(recs.data() + 8 * k, coords[2 * k], coords[2 * k + 1]);
}

void DecodeElementRef(ValueHandle v, int16_t& kind, int16_t* info, float* coords) {
  int16_t workFile = 0, element = 0;
  if (ValueElementRef(v, workFile, element) != 0) {
    kind = -1;
    return;
  }
  int16_t attrs[kAttrCount] = {};
  float extent[4] = {};
  ElementGet(workFile, element, &kind, attrs, extent, coords, info);
  if (kind == kKindLine) {
    LineRec l;
    LineRecMake({coords[0], coords[1]}, {coords[2], coords[3]}, l);
    PutLineRec(l, coords);
  }
}

}  // namespace

int16_t ValueGeometryGet(ValueHandle v, int16_t& kind, int16_t* info, float* coords) {
  const ValueHandle item = FirstItem(v);
  kind = item.kind;
  switch (item.kind) {
    case kValuePoint: PutPoint(PointOfValue(item), coords); break;
    case kValueLine: {
      PointF p[2];
      if (HeldPoints(item, 1, 2, p)) {
        LineRec l;
        LineRecMake(p[0], p[1], l);
        PutLineRec(l, coords);
      }
      break;
    }
    case kValueArc: DecodeArc(item, coords); break;
    case kValueCurve:
    case kValuePolyline: {
      const int n = std::clamp<int>(item.count, 0, kMaxGeometryPoints);
      // The points go straight into the coordinates, two floats each.
      HeldPoints(item, 1, n, reinterpret_cast<PointF*>(coords));
      info[0] = static_cast<int16_t>(n);
      if (item.kind == kValueCurve) {
        ValueRecord trim{};
        if (RecordsRead(item, n + 1, 1, trim.data()))
          ValueRecordToPoint(trim.data(), coords[2 * n], coords[2 * n + 1]);
      }
      break;
    }
    case kValueNotchMark:
    case kValueCompositeMark: {
      const int n = std::clamp<int>(item.count, 0, kMaxGeometryPoints);
      std::vector<uint8_t> recs;
      if (Records(item, 1, n, recs))
        for (int k = 0; k < n; ++k)
          ValueRecordToPoint(recs.data() + 8 * k, coords[2 * k], coords[2 * k + 1]);
      break;
    }
    case kValueText: DecodeText(item, info, coords); break;
    case kValueElementRef: DecodeElementRef(item, kind, info, coords); break;
    case kValueScreenPick: {
      PutPoint(PointOfValue(item), coords);
      kind = kValuePoint;
      break;
    }
    default:
      if (item.kind >= kValuePictureBmp && item.kind <= kValuePictureWmf)
        DecodePicture(item, info, coords);
      else if (item.kind >= kValueOutline && item.kind <= kValueOutlineHatched)
        DecodeOutline(item, info, coords);
      break;
  }
  return 0;
}

namespace {

// Sized decoding. Most values decoded are points, lines, arcs and curves of a
// few points, read many times over in every pass; the full-size buffers
// (kilobytes, zero-filled) cost far more than the decoding itself.
constexpr int kSmallInfoShorts = 8;
constexpr int kSmallMinFloats = 12;
constexpr int kSlackFloats = 4;

// Floats the decoding of a value of this kind writes, -1 when its kind does
// not bound them.
int ValueKindFloats(const ValueHandle& item) {
  const int n = std::clamp<int>(item.count, 0, kMaxGeometryPoints);
  switch (item.kind) {
    case kValuePoint:
    case kValueScreenPick: return 2;
    case kValueLine:
    case kValueArc: return 5;
    case kValueCurve: return 2 * n + 2;
    case kValuePolyline:
    case kValueNotchMark:
    case kValueCompositeMark: return 2 * n;
    default: return -1;
  }
}

// The same for an element as the element store delivers it (aux[0] holds
// the points of a curve or polyline); a line becomes its LineRec.
int ElementKindFloats(int16_t kind, const int16_t* aux) {
  switch (kind) {
    case kKindPoint: return 2;
    case kKindLine:
    case kKindArc: return 5;
    case kKindCurve: return 2 * std::clamp<int>(aux[0], 0, kCurveMaxPoints) + 2;
    case kKindPolyline: return 2 * std::clamp<int>(aux[0], 0, kPolylineMaxPoints);
    case kKindNotchMark: return 10;
    case kKindCompositeMark: return 16;
    default: return -1;
  }
}

// g sized for a decoding that writes `floats` floats (with the slack
// above), or as a default-made ValueGeom for -1, every slot zero; its
// buffers are reused.
void GeomSize(int floats, ValueGeom& g) {
  if (floats < 0) {
    g.info.assign(static_cast<size_t>(kValueGeometryInfoShorts) + 2, 0);
    g.coords.assign(static_cast<size_t>(kValueGeometryFloats) + 4, 0.0f);
    return;
  }
  g.info.assign(static_cast<size_t>(kSmallInfoShorts) + 2, 0);
  g.coords.assign(static_cast<size_t>(std::max(floats, kSmallMinFloats) + kSlackFloats), 0.0f);
}

// The decoded geometry of work-file-1 elements kept while a keep is open,
// by element number (sized kinds only; see ElementGeomKeepOpen).
struct GeomKeep {
  int depth = 0;
  std::vector<ValueGeom> at;
  std::vector<uint8_t> known;
};
GeomKeep& Keep() {
  static GeomKeep keep;
  return keep;
}

void ElementGeomReadInto(int16_t workFile, int16_t element, ValueGeom& g);

// Element `element` of a work file into g, from the keep when it holds it.
// A kept element is copied into g's own buffers: the generation asks for
// the same elements tens of thousands of times a run.
void ElementGeomOfInto(int16_t workFile, int16_t element, ValueGeom& g) {
  GeomKeep& keep = Keep();
  if (keep.depth == 0 || workFile != 1 || element < 1) {
    ElementGeomReadInto(workFile, element, g);
    return;
  }
  const auto at = static_cast<size_t>(element);
  if (at < keep.known.size() && keep.known[at] != 0) {
    g = keep.at[at];  // a vector's copy reuses the room it has
    return;
  }
  ElementGeomReadInto(workFile, element, g);
  // Only the sized decodings are kept: the full-size ones (texts,
  // outlines, pictures) are rare here and large.
  if (g.kind < 1 || g.coords.size() >= static_cast<size_t>(kValueGeometryFloats)) return;
  if (at >= keep.known.size()) {
    keep.known.resize(at + 1, 0);
    keep.at.resize(at + 1, ValueGeom(0, 0));
  }
  keep.at[at] = g;
  keep.known[at] = 1;
}

// Element `element` of a work file into g: read once into full-size
// buffers kept for the purpose, and what its kind defines is copied out.
// The buffers need no clearing between reads, as only what the read wrote
// is copied.
void ElementGeomReadInto(int16_t workFile, int16_t element, ValueGeom& g) {
  // Points, lines and notch marks, the commonest, straight from their
  // records without the record codec: the same floats ElementGet gives.
  float points[10];
  int16_t kind = -1;
  const int16_t none[1] = {0};
  if (store::ElementPointsGet(workFile, element, &kind, points) == 0 &&
      ElementRecordGeom(kind, points, none, g))
    return;
  thread_local std::vector<float> rec(kValueGeometryFloats + 4);
  thread_local std::vector<int16_t> aux(kValueGeometryInfoShorts + 2);
  int16_t attrs[kAttrCount] = {};
  float extent[4] = {};
  kind = -1;
  aux[0] = 0;
  ElementGet(workFile, element, &kind, attrs, extent, rec.data(), aux.data());
  if (ElementRecordGeom(kind, rec.data(), aux.data(), g)) return;
  GeomSize(-1, g);
  if (kind > 0) ElementGet(workFile, element, &kind, attrs, extent, g.coords.data(), g.info.data());
  g.kind = kind;
}

// An element reference, as the element it names, into g.
void ElementRefGeomInto(ValueHandle item, ValueGeom& g) {
  int16_t workFile = 0, element = 0;
  if (ValueElementRef(item, workFile, element) != 0) {
    GeomSize(0, g);
    g.kind = -1;
    return;
  }
  ElementGeomOfInto(workFile, element, g);
}

struct LeaseList {
  std::vector<std::unique_ptr<ValueGeom>> free;
};
LeaseList& Leases() {
  thread_local LeaseList list;
  return list;
}

}  // namespace

bool ElementRecordGeom(int16_t kind, const float* rec, const int16_t* aux, ValueGeom& g) {
  const int floats = ElementKindFloats(kind, aux);
  if (floats < 0) return false;
  // Sized in g's own buffers: a caller that decodes many elements into one
  // ValueGeom allocates nothing after the first.
  GeomSize(floats, g);
  g.kind = kind;
  if (kind == kKindCurve || kind == kKindPolyline) g.info[0] = aux[0];
  if (kind == kKindLine) {
    LineRec l;
    LineRecMake({rec[0], rec[1]}, {rec[2], rec[3]}, l);
    PutLineRec(l, g.coords.data());
  } else {
    std::copy(rec, rec + floats, g.coords.begin());
  }
  return true;
}

void ElementGeomKeepOpen() {
  GeomKeep& keep = Keep();
  if (keep.depth++ == 0) ElementGeomKeepForget(0);
}

void ElementGeomKeepClose() {
  GeomKeep& keep = Keep();
  if (keep.depth > 0 && --keep.depth == 0) {
    keep.at.clear();
    keep.known.clear();
  }
}

void ElementGeomKeepForget(int16_t number) {
  GeomKeep& keep = Keep();
  if (number <= 0) {
    std::fill(keep.known.begin(), keep.known.end(), uint8_t{0});
    return;
  }
  const auto at = static_cast<size_t>(number);
  if (at < keep.known.size()) keep.known[at] = 0;
}

void ElementGeomGet(int16_t number, ValueGeom& g) {
  if (Keep().depth > 0) {
    ElementGeomOfInto(1, number, g);
    return;
  }
  float rec[10];
  int16_t kind = -1;
  const int16_t aux[1] = {0};
  if (store::ElementPointsGet(1, number, &kind, rec) == 0 && ElementRecordGeom(kind, rec, aux, g))
    return;
  ElementGeomOfInto(1, number, g);
}

ValueGeom ElementGeomGet(int16_t number) {
  ValueGeom g(0, 0);
  ElementGeomGet(number, g);
  return g;
}

ValueGeom ValueGeomGet(ValueHandle v) {
  ValueGeom g(0, 0);
  ValueGeomGetInto(v, g);
  return g;
}

void ValueGeomGetInto(ValueHandle v, ValueGeom& g) {
  if (ValueIsEmpty(v)) {
    GeomSize(-1, g);
    g.kind = 0;
    return;
  }
  const ValueHandle item = FirstItem(v);
  if (item.kind == kValueElementRef) {
    ElementRefGeomInto(item, g);
    return;
  }
  GeomSize(ValueKindFloats(item), g);
  ValueGeometryGet(item, g.kind, g.info.data(), g.coords.data());
}

ValueGeomLease::ValueGeomLease() {
  std::vector<std::unique_ptr<ValueGeom>>& free = Leases().free;
  if (free.empty()) {
    g_ = new ValueGeom(0, 0);
    return;
  }
  g_ = free.back().release();
  free.pop_back();
}

ValueGeomLease::ValueGeomLease(ValueHandle v) : ValueGeomLease() { ValueGeomGetInto(v, *g_); }

ValueGeomLease::~ValueGeomLease() { Leases().free.emplace_back(g_); }

ValueHandle ValueListResolve(ValueHandle list) {
  ValueHandle result;
  const int n = ValueCount(list);
  for (int i = 1; i <= n; ++i)
    result = ValueListAppend(result, geometry::ValueResolve(ValueListItems(list, i, i)));
  return result;
}

}  // namespace geometry
