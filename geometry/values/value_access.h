// Small shared helpers of the value-level geometry: the decoded geometry of
// a value held in owned buffers, point values read as plain points, and
// the handles stored in a value's records. Nothing here keeps state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "geometry/values/value_decode.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace geometry {

// The geometry of a value (through its first item) as ValueGeometryGet
// delivers it. Default-made buffers have the decoder's full size plus one
// slot, so that a curve's trim pair always has room; ValueGeomGet sizes
// them to the value when its kind bounds what the decoder writes (points,
// lines, arcs, curves, polylines, marks), with the same slack.
struct ValueGeom {
  int16_t kind = 0;
  std::vector<int16_t> info = std::vector<int16_t>(store::kValueGeometryInfoShorts + 2);
  std::vector<float> coords = std::vector<float>(store::kValueGeometryFloats + 4);

  ValueGeom() = default;
  ValueGeom(int infoShorts, int floats)
      : info(static_cast<std::size_t>(infoShorts)), coords(static_cast<std::size_t>(floats)) {}

  PointF* points() { return reinterpret_cast<PointF*>(coords.data()); }
  const PointF* points() const { return reinterpret_cast<const PointF*>(coords.data()); }
  PointF point(int k) const { return PointF{coords[2 * k], coords[2 * k + 1]}; }
  int count() const { return info[0]; }
  LineRec line() const { return LineRecFromGeom(points()); }
  ArcRec arc() const { return ArcRecFromGeom(points()); }
};

ValueGeom ValueGeomGet(store::ValueHandle v);
// What ValueGeomGet gives for a reference to an element whose kind, record
// and aux shorts store::ElementGet has just read, without reading it again.
// false (g untouched) for the kinds whose decoding reads the element at full
// size. g's buffers are reused where they are large enough.
bool ElementRecordGeom(int16_t kind, const float* rec, const int16_t* aux, ValueGeom& g);
// What ValueGeomGet gives for a reference to element `number` of work file
// 1, without making the reference value: points, lines and notch marks read
// straight from their records.
ValueGeom ElementGeomGet(int16_t number);
// The same into g, its buffers reused where they are large enough.
void ElementGeomGet(int16_t number, ValueGeom& g);

// The point of a value that decodes as a point (a point value, a screen
// pick, a reference to a point element); false for anything else.
inline bool ValuePointGet(store::ValueHandle v, PointF& p) {
  if (store::ValueIsEmpty(v)) return false;
  // A point value or a screen pick is its one record: read it without
  // decoding into the full-size buffers, the commonest read of all.
  if (v.kind == store::kValuePoint || v.kind == store::kValueScreenPick) {
    store::ValueRecord r{};
    store::ValueRecordRead(v, 1, r.data(), 1);
    store::ValueRecordToPoint(r.data(), p.x, p.y);
    return true;
  }
  const ValueGeom g = ValueGeomGet(v);
  if (g.kind != store::kValuePoint) return false;
  p = g.point(0);
  return true;
}

// The handle kept in record i (1-based) of a value: the point values of a
// line, arc, curve or polyline.
inline store::ValueHandle ValueHeldHandle(store::ValueHandle v, int i) {
  store::ValueRecord r{};
  if (store::ValueRecordRead(v, i, r.data(), 1) != 0) return store::ValueEmpty();
  return store::ValueRecordToHandle(r.data());
}

// Overwrites the coordinates of a point value in the heap, so that every
// value that holds it sees the change.
inline void PointValueWrite(store::ValueHandle point, PointF p) {
  store::ValueRecordWrite(point, 1, store::ValueRecordFromPoint(p.x, p.y));
}

}  // namespace geometry
