// Decoded geometry in buffers that outlive one decode. A run that decodes
// values over and over (the seam-line generation decodes tens of thousands
// of them) reuses two vectors instead of allocating and freeing a pair for
// every decode.
#pragma once

#include "geometry/values/value_access.h"
#include "store/values/value_heap.h"

namespace geometry {

// What ValueGeomGet(v) gives, written into g: the same kind, the same
// sizes and the same contents. g's buffers are reused where they are large
// enough.
void ValueGeomGetInto(store::ValueHandle v, ValueGeom& g);

// A ValueGeom lent for the length of a scope from a list kept per thread,
// and handed back with its buffers when the scope ends. Leases nest, so a
// call that holds one may call anything that takes another. Its contents
// on loan are whatever the last borrower left: fill it before reading.
class ValueGeomLease {
 public:
  ValueGeomLease();
  // Lent holding ValueGeomGet(v).
  explicit ValueGeomLease(store::ValueHandle v);
  ~ValueGeomLease();
  ValueGeomLease(const ValueGeomLease&) = delete;
  ValueGeomLease& operator=(const ValueGeomLease&) = delete;

  ValueGeom& operator*() { return *g_; }
  const ValueGeom& operator*() const { return *g_; }
  ValueGeom* operator->() { return g_; }
  const ValueGeom* operator->() const { return g_; }

 private:
  ValueGeom* g_;
};

}  // namespace geometry
