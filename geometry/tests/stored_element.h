// Elements stored in work file 1 by the tests that pick them in a view, and
// the element numbers of the references those tests get back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "store/element_ops.h"
#include "store/value_lists.h"

namespace geometry::testing {

// Stores an element of the kind (grading size 43, colour 7) with the
// geometry as the store's record holds it; its number.
inline int16_t StoredElement(int16_t kind, const std::vector<float>& geometry) {
  store::ElementScratchBuffers& s = store::ElementScratch();
  std::copy(geometry.begin(), geometry.end(), s.rec);
  s.aux[0] = 0;
  const int16_t attrs[6] = {43, 7, 1, 1, 0, 0};
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, kind, attrs, s.rec, s.aux, &n), 0);
  return n;
}

// The element numbers of a list of element references, all of work file 1.
inline std::vector<int16_t> ElementNumbers(store::ValueHandle list) {
  std::vector<int16_t> out;
  for (int16_t i = 1; i <= store::ValueCount(list); ++i) {
    int16_t file = 0, element = 0;
    EXPECT_EQ(store::ValueElementRef(store::ValueListItems(list, i, i), file, element), 0);
    EXPECT_EQ(file, 1);
    out.push_back(element);
  }
  return out;
}

}  // namespace geometry::testing
