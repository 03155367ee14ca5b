// ValueResolve until the value-level geometry is built: the copy is made
// from the decoded geometry; kinds the constructors do not build (texts,
// pictures, outlines, composite marks) give the empty value.
#include "geometry/value_resolve_standin.h"

#include <vector>

#include "store/value_constructors.h"
#include "store/value_lists.h"

namespace geometry {

store::ValueHandle ValueResolve(store::ValueHandle v) {
  int16_t kind = 0;
  std::vector<int16_t> info(store::kValueGeometryInfoShorts);
  std::vector<float> coords(store::kValueGeometryFloats + 2);
  store::ValueGeometryGet(v, kind, info.data(), coords.data());
  if (kind <= 0 || (kind >= 4 && kind <= 6)) return store::ValueEmpty();
  if (kind <= 3) return store::ValueFromGeometry(kind, coords.data());
  return store::ValueFromArrays(kind, info[0], reinterpret_cast<const PointF*>(coords.data()));
}

}  // namespace geometry
