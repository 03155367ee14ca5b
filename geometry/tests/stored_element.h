// Elements stored in work file 1 by the tests that pick them in a view, and
// the element numbers of the references those tests get back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"

namespace geometry::testing {

// Stores an element of the kind (grading size 43, colour 7) with the
// geometry as the store's record holds it; its number.
inline int16_t StoredElement(int16_t kind, const std::vector<float>& geometry) {
  store::ElementScratchBuffers s;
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

// The result stage of the command system as far as storing goes: in store
// mode every item is stored in work file 1 with the current drawing
// attributes (a line by its two ends); the references come back. In any
// other mode the value passes unchanged.
inline store::ValueHandle StoredWithCurrentAttributes(store::ValueHandle value) {
  if (store::HighlightModeGet() != store::kHighlightStore) return value;
  store::ValueHandle refs = store::ValueEmpty();
  for (int i = 1; i <= store::ValueCount(value); ++i) {
    geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(value, i, i));
    if (g.kind == store::kKindLine) {
      const geometry::LineRec l = g.line();
      g.coords[0] = l.x;
      g.coords[1] = l.y;
      g.coords[2] = l.x + l.ux * l.length;
      g.coords[3] = l.y + l.uy * l.length;
    }
    const store::DrawAttrs& a = store::DrawAttrsCurrent();
    const int16_t attrs[store::kAttrCount] = {a.size, a.colour, a.penKind, a.lineStyle, a.width, 0};
    int16_t n = 0;
    if (store::ElementStore(1, g.kind, attrs, g.coords.data(), g.info.data(), &n) != 0) continue;
    refs = store::ValueListAppend(refs, geometry::ElementRefValueMake(1, 0, n, 0, 0));
  }
  return refs;
}

// The stage's deletion: every listed element reference deleted.
inline store::ValueHandle ListedElementsDeleted(store::ValueHandle list, int16_t, int16_t) {
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
    if (element != 0) store::ElementDelete(file, element);
  }
  return store::ValueEmpty();
}

}  // namespace geometry::testing
