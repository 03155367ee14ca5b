// Lines stored, read and picked by the tests of the graded and reference
// edits: a line of a grading size (linked to a master when asked), its two
// ends read back, and a box pick that hands over every live element (the
// operations keep those of the size they want).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace gradedtest {

struct Seg {
  float x1, y1, x2, y2;
};

// master: 0 none, -1 the line is its own master, else the master's number.
inline int16_t LineStore(Seg s, int16_t size = 1, int16_t master = 0) {
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  std::fill(sc.rec, sc.rec + 10, 0.0f);
  sc.rec[0] = s.x1;
  sc.rec[1] = s.y1;
  sc.rec[2] = s.x2;
  sc.rec[3] = s.y2;
  sc.aux[0] = 0;
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  int16_t link = master < 0 ? n : master;
  if (master != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
  return n;
}

// A curve through the points in a grading size, linked as LineStore does.
inline int16_t CurveStore(const std::vector<geometry::PointF>& through, int16_t size = 1,
                          int16_t master = 0) {
  store::ElementScratchBuffers sc;
  std::fill(sc.rec, sc.rec + 2 * through.size() + 2, 0.0f);
  for (size_t i = 0; i < through.size(); ++i) {
    sc.rec[2 * i] = through[i].x;
    sc.rec[2 * i + 1] = through[i].y;
  }
  sc.aux[0] = static_cast<int16_t>(through.size());
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &n), 0);
  int16_t link = master < 0 ? n : master;
  if (master != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
  return n;
}

inline Seg LineRead(int16_t n) {
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
  return Seg{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
}

inline void LineExpect(int16_t n, Seg want, const std::string& what) {
  const Seg got = LineRead(n);
  EXPECT_NEAR(got.x1, want.x1, 1e-3f) << what;
  EXPECT_NEAR(got.y1, want.y1, 1e-3f) << what;
  EXPECT_NEAR(got.x2, want.x2, 1e-3f) << what;
  EXPECT_NEAR(got.y2, want.y2, 1e-3f) << what;
}

inline store::ValueHandle EveryElement(int16_t, store::ValueHandle, store::ValueHandle) {
  store::ValueHandle all = store::ValueEmpty();
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) == 0)
      all = store::ValueListAppend(all, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  }
  return all;
}

}  // namespace gradedtest
