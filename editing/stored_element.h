// One element of the pattern work file read as it is stored, changed by an
// editing operation and written back under its number.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/line_eq.h"
#include "geometry/records.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "geometry/transform_kinds.h"

namespace editing {

struct StoredElement {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats + 2);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);

  geometry::PointF* points() { return reinterpret_cast<geometry::PointF*>(rec.data()); }
  // Through-points of a curve; 0 for other kinds.
  int count() const { return kind == store::kKindCurve ? aux[0] : 0; }
};

// Reads the live element of work file 1 that the value's first item refers
// to; false for anything else.
inline bool StoredElementRead(store::ValueHandle ref, StoredElement& s) {
  int16_t workFile = 0;
  const store::ValueHandle item = store::ValueListItems(ref, 1, 1);
  if (item.kind != store::kValueElementRef ||
      store::ValueElementRef(item, workFile, s.number) != 0 || workFile != 1 || s.number < 1)
    return false;
  float extent[4] = {};
  store::ElementGet(1, s.number, &s.kind, s.attrs, extent, s.rec.data(), s.aux.data());
  return s.kind > 0 && s.kind < 90;
}

// Rewrites the element's geometry under its number; false when refused.
inline bool StoredElementRewrite(StoredElement& s) {
  int16_t number = s.number;
  return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, s.rec.data(),
                              s.aux.data()) == 0;
}

// Stretches the element of work file 1 (line, arc, curve, polyline) so that
// its point `from` goes to `to` while `stay` stays, its shape kept; false
// when it cannot be read, stretched or written.
inline bool StoredElementStretch(int16_t number, geometry::PointF from, geometry::PointF stay,
                                 geometry::PointF to) {
  StoredElement s;
  s.number = number;
  float extent[4] = {};
  if (number < 1 ||
      store::ElementGet(1, number, &s.kind, s.attrs, extent, s.rec.data(), s.aux.data()) != 0 ||
      s.kind < 1 || s.kind >= 90)
    return false;
  const int count = s.kind == store::kKindCurve || s.kind == store::kKindPolyline ? s.aux[0] : 0;
  if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, from,
                                       stay, to, stay, s.kind, s.points(), count) != 0)
    return false;
  return StoredElementRewrite(s);
}

}  // namespace editing
