// The joint neighbours through the registered finder.
#include "geometry/values/value_joints.h"

#include <utility>

namespace geometry {

namespace {

// Holds one process-wide finder, created empty on first use, which registration replaces and the
// sort calls.
JointNeighboursFinder& Finder() {
  static JointNeighboursFinder finder;
  return finder;
}

}  // namespace

store::ValueHandle JointNeighboursSort(store::ValueHandle element, store::ValueHandle joint,
                                       int16_t n) {
  return Finder() ? Finder()(element, joint, n) : store::ValueEmpty();
}

// A later call replaces the earlier finder; an empty function makes sorts give the empty value
// again.
void JointNeighboursFinderSet(JointNeighboursFinder finder) { Finder() = std::move(finder); }

}  // namespace geometry
