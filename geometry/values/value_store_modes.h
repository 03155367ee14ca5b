// The modes of ValueGeometryStore.
#pragma once

#include <cstdint>

namespace geometry {

enum ValueStoreMode : int16_t {
  kStoreOverReference = 0,  // rewrites the element the reference names (work file 1)
  kStoreAsNew = 1,          // stores a new element and gives a reference to it
};

}  // namespace geometry
