// The fixture of the mark tests: a result stage that stores with the
// current drawing attributes, as the command system's does, lines stored as
// references, and the parts stored from an element number on with their
// owner codes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/tests/display_test_support.h"
#include "geometry/primitives.h"
#include "geometry/tests/stored_element.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace marktest {

using geometry::PointF;
using store::ValueHandle;

// Stores every item with the current drawing attributes; the references.
inline ValueHandle StageStore(ValueHandle value) {
  return geometry::testing::StoredWithCurrentAttributes(value);
}

struct Part {
  int16_t kind = 0;
  PointF a, b;
  float radius = 0;
  int16_t owner = 0, record = 0;
  std::vector<PointF> through;  // a curve's through-points
  float length() const { return geometry::PointDistance(a, b); }
};

class Grain : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    store::ResultStageSet({&StageStore, {}});
  }
  void TearDown() override {
    store::ResultStageSet({});
    WorkValueTest::TearDown();
  }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Line(float x1, float y1, float x2, float y2) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    const float rec[4] = {x1, y1, x2, y2};
    std::copy(rec, rec + 4, sc.rec);
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return geometry::ElementRefValueMake(1, 0, n, x1, y1);
  }
  // Every live line, arc and curve from element `from` on (an arc: a = its centre,
  // radius).
  static std::vector<Part> Parts(int16_t from = 1) {
    std::vector<Part> out;
    store::ElementScratchBuffers sc;
    for (int16_t n = from; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve))
        continue;
      Part p;
      p.kind = kind;
      p.a = {sc.rec[0], sc.rec[1]};
      p.b = {sc.rec[2], sc.rec[3]};
      p.radius = sc.rec[2];
      if (kind == store::kKindCurve)
        for (int i = 0; i < sc.aux[0]; ++i) p.through.push_back({sc.rec[2 * i], sc.rec[2 * i + 1]});
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &p.owner);
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwner, &p.record);
      out.push_back(p);
    }
    return out;
  }
};

}  // namespace marktest
