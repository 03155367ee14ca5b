// Elements stored in work file 1 by the tests that pick them in a view.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "store/element_ops.h"

namespace geometry::testing {

// Stores an element of the kind (grading size 43, colour 7) with the
// geometry as the store's record holds it; its number.
inline int16_t StoredElement(int16_t kind, const std::vector<float>& geometry)
{
  store::ElementScratchBuffers& s = store::ElementScratch();
  std::copy(geometry.begin(), geometry.end(), s.rec);
  s.aux[0] = 0;
  const int16_t attrs[6] = {43, 7, 1, 1, 0, 0};
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, kind, attrs, s.rec, s.aux, &n), 0);
  return n;
}

}  // namespace geometry::testing
